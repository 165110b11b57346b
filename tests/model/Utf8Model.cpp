#include "Utf8Model.h"

#include <algorithm>
#include <vector>

#include "dravon_converter.h"

namespace dravon::model {

namespace {

// A piece of the input: a byte below 0x80, a character, or a part that is
// no UTF-8; as read, and as the legacy text has it.
struct Unit {
    Bytes bytes;
    bool valid;
    uint32_t c;
    Bytes legacy;
};

}  // namespace

Bytes Utf8Of(uint32_t c)
{
    if (c < 0x80)
        return {static_cast<unsigned char>(c)};
    if (c < 0x800)
        return {static_cast<unsigned char>(0xC0 + c / 64),
                static_cast<unsigned char>(0x80 + c % 64)};
    if (c < 0x10000)
        return {static_cast<unsigned char>(0xE0 + c / 4096),
                static_cast<unsigned char>(0x80 + c / 64 % 64),
                static_cast<unsigned char>(0x80 + c % 64)};
    return {static_cast<unsigned char>(0xF0 + c / 262144),
            static_cast<unsigned char>(0x80 + c / 4096 % 64),
            static_cast<unsigned char>(0x80 + c / 64 % 64),
            static_cast<unsigned char>(0x80 + c % 64)};
}

namespace {

Bytes Utf8(uint32_t c)
{
    return Utf8Of(c);
}

// The k-th scalar value (the code points less the surrogates).
uint32_t Scalar(uint32_t k)
{
    return k < 0xD800 ? k : k + 0x800;
}
constexpr uint32_t kScalars = 0x110000 - 0x800;

// The units of UTF-8 text: at each place the longest run of bytes that
// begins the UTF-8 of some scalar value, a character where it is all of
// it, else a part that is no UTF-8 (at least a byte).  UTF-8 sorts as
// its scalar values do, so the first whose UTF-8 is not below the run is
// the one to look at.
std::vector<Unit> Read(const Bytes &in)
{
    std::vector<Unit> units;
    for (size_t i = 0; i < in.size();) {
        size_t best = 0;
        bool whole = false;
        uint32_t found = 0;
        for (size_t n = 1; n <= 4 && i + n <= in.size(); ++n) {
            const Bytes run(in.begin() + static_cast<std::ptrdiff_t>(i),
                            in.begin() + static_cast<std::ptrdiff_t>(i + n));
            uint32_t low = 0, high = kScalars;
            while (low < high) {
                const uint32_t mid = low + (high - low) / 2;
                if (Utf8(Scalar(mid)) < run)
                    low = mid + 1;
                else
                    high = mid;
            }
            if (low == kScalars)
                break;
            const Bytes u = Utf8(Scalar(low));
            if (!std::equal(run.begin(), run.end(), u.begin(),
                            u.begin() +
                                static_cast<std::ptrdiff_t>(std::min(n, u.size()))) ||
                u.size() < n)
                break;
            best = n;
            whole = u.size() == n;
            found = Scalar(low);
            if (whole)
                break;
        }
        if (best == 0)
            best = 1;
        units.push_back(Unit{Bytes(in.begin() + static_cast<std::ptrdiff_t>(i),
                                   in.begin() + static_cast<std::ptrdiff_t>(i + best)),
                             whole,
                             found,
                             {}});
        i += best;
    }
    return units;
}

}  // namespace

Converted Utf8Mode(const Bytes &in, bool utf8In, bool utf8Out, Encoding from, Encoding to,
                   const CharTbl &table, const PhraseSet *phrases,
                   const UnicodeSides &sides)
{
    std::map<uint32_t, unsigned> codeOf;
    for (const auto &[code, c] : sides.input)
        codeOf.emplace(c, code);  // the lowest code first
    // The legacy text: UTF-8 input unit by unit, the unit of each of its
    // bytes, and the input's offset of each unit.
    std::vector<Unit> units;
    Bytes legacy;
    std::vector<size_t> unitAt;
    std::vector<uint64_t> offsetOf{0};
    uint64_t characters = 0;
    if (utf8In) {
        units = Read(in);
        for (size_t k = 0; k < units.size(); ++k) {
            Unit &u = units[k];
            if (u.valid && u.c < 0x80) {
                u.legacy = {static_cast<unsigned char>(u.c)};
            } else if (u.valid && codeOf.count(u.c) != 0) {
                u.legacy = {static_cast<unsigned char>(codeOf[u.c] >> 8),
                            static_cast<unsigned char>(codeOf[u.c] & 0xFF)};
            } else {
                u.legacy = {0x80};
            }
            characters += u.valid && u.c >= 0x80;
            unitAt.insert(unitAt.end(), u.legacy.size(), k);
            legacy.insert(legacy.end(), u.legacy.begin(), u.legacy.end());
            offsetOf.push_back(offsetOf.back() + u.bytes.size());
        }
    } else {
        legacy = in;
    }
    const Converted inner = DefaultMode(legacy, from, to, table, phrases);
    if (!utf8In)
        characters = inner.characters;

    const Bytes square = to == Encoding::Big5 ? Bytes{0xA1, 0xBC} : Bytes{0xA1, 0xF5};
    // A character of the legacy text at p, written as o by the default
    // mode, as the output side writes it.
    auto pair = [&](const unsigned char *p, const unsigned char *o) {
        if (!utf8Out)
            return Bytes(o, o + 2);
        const int32_t record = RecordOf(p[0], p[1], from, to);
        const bool tableStands = record >= 0 && table.entry[record + 1][0] == o[0] &&
                                 table.entry[record + 1][1] == o[1];
        const auto wide = sides.wide.find(unsigned{p[0]} << 8 | p[1]);
        if (wide != sides.wide.end() && tableStands)
            return Utf8(wide->second);
        const auto c = sides.output.find(unsigned{o[0]} << 8 | o[1]);
        return c != sides.output.end() ? Utf8(c->second) : Bytes(o, o + 2);
    };
    // A unit that is no character of the legacy text: what is no UTF-8 as
    // it came; a character as it came to UTF-8, else the square; a BOM at
    // the start to legacy output, nothing.
    auto placeholder = [&](size_t k) {
        const Unit &u = units[k];
        if (u.valid && u.c == 0xFEFF && k == 0 && !utf8Out)
            return Bytes{};
        return !u.valid || utf8Out ? u.bytes : square;
    };
    // What the default mode copied as no character of the legacy text.
    std::vector<bool> copied(legacy.size(), false);
    for (const Finding &f : inner.findings)
        if (f.kind == DRAVON_FINDING_NOT_CHAR || f.kind == DRAVON_FINDING_FOUR_BYTE)
            std::fill(copied.begin() + static_cast<std::ptrdiff_t>(f.offset),
                      copied.begin() +
                          static_cast<std::ptrdiff_t>(f.offset + f.input.size()),
                      true);
    Converted result{{}, {}, characters};
    std::map<uint64_t, Bytes> writtenAt;  // by the legacy offset of a character
    for (size_t i = 0; i < legacy.size();) {
        Bytes o;
        if (utf8In && legacy[i] == 0x80) {
            o = placeholder(unitAt[i]);
            ++i;
        } else if (legacy[i] < 0x80 || copied[i]) {
            o = {inner.output[i]};
            ++i;
        } else {
            o = pair(&legacy[i], &inner.output[i]);
            writtenAt[i] = o;
            i += 2;
        }
        result.output.insert(result.output.end(), o.begin(), o.end());
    }

    for (const Finding &f : inner.findings) {
        Finding g = f;
        if (!utf8In) {
            if (writtenAt.count(f.offset) != 0)
                g.output = writtenAt[f.offset];
            if (f.kind == DRAVON_FINDING_SQUARE && utf8Out)
                continue;
            result.findings.push_back(g);
            continue;
        }
        const size_t k = unitAt[f.offset];
        const Unit &u = units[k];
        g.offset = offsetOf[k];
        g.input = u.bytes;
        if (legacy[f.offset] == 0x80) {
            if (u.valid && (utf8Out || (u.c == 0xFEFF && k == 0)))
                continue;
            g.kind = u.valid ? DRAVON_FINDING_SQUARE : DRAVON_FINDING_NOT_CHAR;
            g.output = placeholder(k);
        } else if (f.kind == DRAVON_FINDING_SQUARE && utf8Out) {
            continue;
        } else {
            g.output = writtenAt[f.offset];
        }
        result.findings.push_back(g);
    }
    return result;
}

}  // namespace dravon::model
