#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "convert/PairMap.h"
#include "dravon.h"
#include "frame/IsGbSystem.h"

namespace dravon::fuzz {

Placed Place(const unsigned char *bytes, size_t n, size_t offset)
{
    Placed placed{std::unique_ptr<unsigned char[]>(new unsigned char[offset + n]), nullptr};
    placed.bytes = placed.block.get() + offset;
    if (n != 0 && bytes != nullptr)
        std::memcpy(placed.bytes, bytes, n);
    return placed;
}

void Check(bool ok, const char *what)
{
    if (ok)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void FillTable(FuzzedDataProvider &input, CharTbl &table)
{
    const Bytes pattern =
        input.ConsumeBytes<unsigned char>(input.ConsumeIntegralInRange<size_t>(0, 64));
    if (pattern.empty()) {
        std::memset(&table, 0, sizeof table);
    } else {
        // The pattern once, then the filled part doubled until the table is
        // full.
        unsigned char *bytes = &table.entry[0][0];
        size_t filled = std::min(pattern.size(), sizeof table);
        std::memcpy(bytes, pattern.data(), filled);
        while (filled < sizeof table) {
            const size_t more = std::min(filled, sizeof table - filled);
            std::memcpy(bytes + filled, bytes, more);
            filled += more;
        }
    }
    // Written behind the loader's back: the library's pair maps follow.
    RefreshPairMaps(table);
}

int32_t ModelIndex(Side side, unsigned lead, unsigned trail)
{
    const int32_t row = static_cast<int32_t>(lead) - 0xA1;
    const int32_t t = static_cast<int32_t>(trail);
    if (side == Side::kGb)
        return row * 94 + (t - 0xA1);
    return row * 157 + (t <= 0xA0 ? t - 0x40 : t - 0xA1 + 63);
}

size_t ModelSpan(const unsigned char *in, size_t n, unsigned char *out,
                 const CharTbl &table, Side side)
{
    size_t i = 0;
    while (i < n) {
        const unsigned lead = in[i];
        if (lead < 0xA0) {
            out[i++] = static_cast<unsigned char>(lead);
            continue;
        }
        if (i + 1 == n) {
            out[i] = static_cast<unsigned char>(lead);
            return n - 1;
        }
        const unsigned trail = in[i + 1];
        if (trail == 0) {
            out[i++] = static_cast<unsigned char>(lead);
            continue;
        }
        out[i] = static_cast<unsigned char>(lead);
        out[i + 1] = static_cast<unsigned char>(trail);
        const int32_t e = ModelIndex(side, lead, trail) + 1;
        if (e >= 0 && e < kCharTblEntries) {
            const unsigned char c0 = table.entry[e][0];
            const unsigned char c1 = table.entry[e][1];
            if (c0 != 0x20 && c0 != 0 && c1 != 0) {
                out[i] = c0;
                out[i + 1] = c1;
            }
        }
        i += 2;
    }
    return n;
}

namespace {

// The invariants that hold whatever the table: the output has the input's
// length, single bytes below 0xA0 keep their place, and a pair is either
// kept or replaced by its entry, which is kept when it cannot be written.
void CheckInvariants(const unsigned char *in, const unsigned char *out, size_t n,
                     const CharTbl &table, Side side)
{
    Check(std::strlen(reinterpret_cast<const char *>(out)) == n,
          "output length differs from input length");
    for (size_t i = 0; i < n;) {
        if (in[i] < 0xA0 || i + 1 == n) {
            Check(out[i] == in[i], "single byte or lone lead byte changed");
            ++i;
            continue;
        }
        const int32_t e = ModelIndex(side, in[i], in[i + 1]) + 1;
        const bool outside = e < 0 || e >= kCharTblEntries;
        const unsigned char *c = outside ? nullptr : table.entry[e];
        if (outside || c[0] == 0x20 || c[0] == 0 || c[1] == 0) {
            Check(out[i] == in[i] && out[i + 1] == in[i + 1],
                  "pair without a usable entry changed");
        } else {
            Check(out[i] == c[0] && out[i + 1] == c[1], "pair not replaced by its entry");
        }
        i += 2;
    }
}

}  // namespace

void CheckStringConversions(const Bytes &text, Side side, int32_t textLen,
                            unsigned char alignment)
{
    const CharTbl &table = side == Side::kGb ? LocalCharTbl : UniCharTbl;
    auto convert = side == Side::kGb ? Local2UniChar : Uni2LocalChar;
    auto convertInPlace = side == Side::kGb ? Local2UniChar2 : Uni2LocalChar2;

    // The string ends at the first NUL; the buffer goes on past it.
    Bytes buffer = text;
    buffer.push_back(0);
    const size_t n = std::strlen(reinterpret_cast<const char *>(buffer.data()));
    const Placed placedIn = Place(buffer.data(), n + 1, alignment & 15u);
    const Placed placedOut = Place(buffer.data(), n + 1, alignment >> 4);
    unsigned char *in = placedIn.bytes;
    unsigned char *out = placedOut.bytes;
    std::memset(out, '#', n + 1);

    IsGbSystem = 1;
    convert(reinterpret_cast<const char *>(in), reinterpret_cast<char *>(out));
    Check(std::memcmp(in, buffer.data(), n + 1) == 0, "input changed");
    Check(out[n] == 0, "no terminator at the input's length");
    CheckInvariants(in, out, n, table, side);
    Bytes model(n + 1, 0);
    ModelSpan(in, n, model.data(), table, side);
    Check(std::memcmp(out, model.data(), n + 1) == 0, "conversion differs from the model");

    const Placed placedInPlace = Place(buffer.data(), buffer.size(), alignment >> 4);
    unsigned char *inPlace = placedInPlace.bytes;
    convertInPlace(reinterpret_cast<char *>(inPlace), textLen);
    const bool admitted = textLen >= 1 && textLen <= 4096 && n <= 4095;
    if (admitted) {
        Check(std::memcmp(inPlace, out, n + 1) == 0,
              "in-place result differs from the separate buffer's");
        Check(std::memcmp(inPlace + n, buffer.data() + n, buffer.size() - n) == 0,
              "in-place conversion wrote past the terminator");
    } else {
        Check(std::memcmp(inPlace, buffer.data(), buffer.size()) == 0,
              "refused in-place call changed the string");
    }

    // Any flag but 1: a copy, and the in-place pair leaves the string alone.
    IsGbSystem = 2;
    convert(reinterpret_cast<const char *>(in), reinterpret_cast<char *>(out));
    Check(std::memcmp(out, in, n + 1) == 0, "copy path changed the string");
    std::memcpy(inPlace, buffer.data(), buffer.size());
    convertInPlace(reinterpret_cast<char *>(inPlace), 4096);
    Check(std::memcmp(inPlace, buffer.data(), buffer.size()) == 0,
          "in-place call changed the string with the flag not 1");
    IsGbSystem = 1;
}

}  // namespace dravon::fuzz
