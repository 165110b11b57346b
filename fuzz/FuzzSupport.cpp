/*
 * Runs strings through the library's converters and aborts at the first result that departs from a
 * reference model or from rules that hold for any table. FillTable builds table content;
 * CheckStringConversions places copies of a string with Place, converts them between buffers and
 * in place, and passes the comparisons to Check. Library and model read the same tables, so
 * whatever was last written there decides both results. The conversions also depend on the global
 * IsGbSystem, which is left at 1.
 */
#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dravon.h"
#include "frame/IsGbSystem.h"

namespace dravon::fuzz {

Placed Place(const unsigned char *bytes, size_t n, size_t offset)
{
    Placed placed{std::unique_ptr<unsigned char[]>(new unsigned char[offset + n]),
                  nullptr};
    // Points into block, which keeps ownership; moving the block on return leaves the heap
    // address, and so this pointer, valid.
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
    // Static, so the last call's content is still here: both branches overwrite the whole table.
    static CharTbl filledTable;
    if (pattern.empty()) {
        std::memset(&filledTable, 0, sizeof filledTable);
    } else {
        // The pattern once, then the filled part doubled until the table is
        // full.
        unsigned char *bytes = &filledTable.entry[0][0];
        size_t filled = std::min(pattern.size(), sizeof filledTable);
        std::memcpy(bytes, pattern.data(), filled);
        while (filled < sizeof filledTable) {
            // A 3-byte pattern grows to 6, 12, 24 bytes, and the minimum cuts the last copy at the
            // table's end. Source and destination never overlap, as memcpy requires.
            const size_t more = std::min(filled, sizeof filledTable - filled);
            std::memcpy(bytes + filled, bytes, more);
            filled += more;
        }
    }
    WriteCharTbl(table, 0, filledTable.entry, kCharTblEntries);
}

Direction ConsumeDirection(FuzzedDataProvider &input)
{
    return input.ConsumeBool() ? Direction::GbToBig5 : Direction::Big5ToGb;
}

size_t ModelSpan(const unsigned char *in, size_t n, unsigned char *out,
                 Direction direction)
{
    return model::Span(in, n, out, TableOf(direction), model::LayoutOf(direction));
}

namespace {

// What holds whatever the table: the output has the input's length, and
// single bytes below 0xA0 and a lone last lead byte keep their place.
void CheckInvariants(const unsigned char *in, const unsigned char *out, size_t n)
{
    Check(std::strlen(reinterpret_cast<const char *>(out)) == n,
          "output length differs from input length");
    for (size_t i = 0; i < n;) {
        // For 41 B0 A1 B0, indexes 0 and 3 are single and must be unchanged; the pair at 1 is
        // skipped, since its result depends on the table.
        const bool single = in[i] < 0xA0 || i + 1 == n;
        Check(!single || out[i] == in[i], "single byte or lone lead byte changed");
        i += single ? 1 : 2;
    }
}

}  // namespace

void CheckStringConversions(const Bytes &text, Direction direction, int32_t textLen,
                            unsigned char alignment)
{
    const bool gb = direction == Direction::GbToBig5;
    auto convert = gb ? Local2UniChar : Uni2LocalChar;
    auto convertInPlace = gb ? Local2UniChar2 : Uni2LocalChar2;

    // The string ends at the first NUL; the buffer goes on past it.
    Bytes buffer = text;
    buffer.push_back(0);
    const size_t n = std::strlen(reinterpret_cast<const char *>(buffer.data()));
    const Placed placedIn = Place(buffer.data(), n + 1, alignment & 15u);
    const Placed placedOut = Place(buffer.data(), n + 1, alignment >> 4);
    unsigned char *in = placedIn.bytes;
    unsigned char *out = placedOut.bytes;
    // Place left a copy of the input here; overwriting it exposes bytes the conversion fails to
    // write, the terminator included.
    std::memset(out, '#', n + 1);

    IsGbSystem = 1;
    convert(reinterpret_cast<const char *>(in), reinterpret_cast<char *>(out));
    Check(std::memcmp(in, buffer.data(), n + 1) == 0, "input changed");
    // Must precede CheckInvariants, whose strlen relies on this terminator to stay inside the
    // block.
    Check(out[n] == 0, "no terminator at the input's length");
    CheckInvariants(in, out, n);
    const Bytes want = model::String(buffer, TableOf(direction), direction);
    Check(std::memcmp(out, want.data(), n + 1) == 0, "conversion differs from the model");

    const Placed placedInPlace = Place(buffer.data(), buffer.size(), alignment >> 4);
    unsigned char *inPlace = placedInPlace.bytes;
    convertInPlace(reinterpret_cast<char *>(inPlace), textLen);
    // textLen is tested by its own range, not against n: 1 still admits 4,095 bytes, while 0 or
    // 4,097 refuses any string.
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
    // An admitted call has converted this buffer, so the original is restored before the refusal
    // is tested.
    std::memcpy(inPlace, buffer.data(), buffer.size());
    convertInPlace(reinterpret_cast<char *>(inPlace), 4096);
    Check(std::memcmp(inPlace, buffer.data(), buffer.size()) == 0,
          "in-place call changed the string with the flag not 1");
    IsGbSystem = 1;
}

}  // namespace dravon::fuzz
