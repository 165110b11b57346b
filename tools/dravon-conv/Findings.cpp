#include "Findings.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "Diagnostics.h"
#include "Utf8.h"

namespace dravon::conv {

namespace {

// How each side's input is read, for messages.
const char *ReadAs(const CodeMap &map)
{
    return IsGbSide(map.from) ? "GBK" : "Big5";
}

std::string Hex(const unsigned char *bytes, unsigned n)
{
    std::string text;
    char byte[4];
    for (unsigned i = 0; i < n; ++i) {
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += byte;
    }
    return text;
}

// The character in UTF-8 with its code, or the code alone.
std::string Shown(Encoding encoding, const unsigned char *bytes)
{
    char code[8];
    std::snprintf(code, sizeof code, "%02X%02X", bytes[0], bytes[1]);
    const std::string utf8 = Utf8Of(encoding, bytes[0], bytes[1]);
    return utf8.empty() ? code : utf8 + " (" + code + ")";
}

std::string Describe(const CodeMap &map, const Finding &finding)
{
    switch (finding.kind) {
    case FindingKind::NotChar:
        return Hex(finding.bytes, finding.n) + ": not a " + ReadAs(map) +
               " character, copied unchanged";
    case FindingKind::FourByte:
        return Hex(finding.bytes, finding.n) +
               ": a GB18030 four-byte sequence, not a GBK character, copied unchanged";
    case FindingKind::Square: {
        const uint16_t square = IsGbSide(map.to) ? kGbSquare : kBig5Square;
        const unsigned char squareBytes[2] = {static_cast<unsigned char>(square >> 8),
                                              static_cast<unsigned char>(square)};
        return Shown(map.from, finding.bytes) + ": no " + NameOf(map.to) +
               " counterpart, written as " + Shown(map.to, squareBytes);
    }
    case FindingKind::OutsideGb2312:
        return Shown(map.from, finding.bytes) + ": not in GB2312, copied unchanged";
    }
    return {};
}

bool Before(const Position &a, const Position &b)
{
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

constexpr auto Index(FindingKind kind)
{
    return static_cast<size_t>(kind);
}

bool CopiesIntoGb2312(const CodeMap &map)
{
    return map.copy && map.to == Encoding::Gb2312;
}

}  // namespace

void PrintFinding(const char *file, const CodeMap &map, const Finding &finding)
{
    std::fprintf(stderr, "%s:%" PRIu64 ":%" PRIu64 ": %s\n", file, finding.at.line,
                 finding.at.column, Describe(map, finding).c_str());
}

void PrintFault(const char *file, const CodeMap &map, const Finding &finding)
{
    std::fprintf(stderr, "%s: %s:%" PRIu64 ":%" PRIu64 ": %s (--strict)\n", kProgram,
                 file, finding.at.line, finding.at.column,
                 Describe(map, finding).c_str());
}

bool StrictFault(const CharStream &stream, Finding &first)
{
    bool found = false;
    for (FindingKind kind : {FindingKind::NotChar, FindingKind::FourByte,
                             FindingKind::Square, FindingKind::OutsideGb2312}) {
        if (!stream.seen[Index(kind)])
            continue;
        if (kind == FindingKind::OutsideGb2312 && !CopiesIntoGb2312(*stream.map))
            continue;
        const Finding &f = stream.first[Index(kind)];
        if (!found || Before(f.at, first.at))
            first = f;
        found = true;
    }
    return found;
}

void PrintSummary(const char *file, const CharStream &stream)
{
    const CodeMap &map = *stream.map;
    std::string parts;
    const uint64_t notChars = stream.count[Index(FindingKind::NotChar)] +
                              stream.count[Index(FindingKind::FourByte)];
    if (notChars > 0) {
        const Finding *first = &stream.first[Index(FindingKind::NotChar)];
        const Finding &four = stream.first[Index(FindingKind::FourByte)];
        if (!stream.seen[Index(FindingKind::NotChar)] ||
            (stream.seen[Index(FindingKind::FourByte)] && Before(four.at, first->at)))
            first = &four;
        char text[160];
        std::snprintf(text, sizeof text,
                      "not %s: %" PRIu64
                      " byte sequence%s copied unchanged, the first at line"
                      " %" PRIu64 ", column %" PRIu64,
                      ReadAs(map), notChars, notChars == 1 ? "" : "s", first->at.line,
                      first->at.column);
        parts = text;
    }
    const uint64_t outside = stream.count[Index(FindingKind::OutsideGb2312)];
    if (outside > 0) {
        char text[160];
        const char *kept = CopiesIntoGb2312(map) ? ", copied unchanged" : "";
        const char *verdict =
            map.from == Encoding::Gb2312 ? "the file is GBK" : "the output is GBK";
        std::snprintf(text, sizeof text, "%" PRIu64 " character%s outside GB2312%s: %s",
                      outside, outside == 1 ? "" : "s", kept, verdict);
        parts += (parts.empty() ? "" : "; ") + std::string(text);
    }
    if (!parts.empty())
        std::fprintf(stderr, "%s: %s: %s\n", kProgram, file, parts.c_str());
}

void AddTotals(Totals &totals, const CharStream &stream)
{
    totals.bytes += stream.bytes;
    totals.chars += stream.chars;
    totals.squares += stream.count[Index(FindingKind::Square)];
    totals.notChars += stream.count[Index(FindingKind::NotChar)] +
                       stream.count[Index(FindingKind::FourByte)];
}

void PrintTotals(const Totals &totals, const CodeMap &map)
{
    std::fprintf(stderr, "%s: read %" PRIu64 " bytes, %" PRIu64 " two-byte characters\n",
                 kProgram, totals.bytes, totals.chars);
    if (map.copy)
        std::fprintf(stderr, "%s: copied, nothing converted\n", kProgram);
    else
        std::fprintf(stderr,
                     "%s: converted %" PRIu64
                     "; no counterpart, written as the square: %" PRIu64 "\n",
                     kProgram, totals.chars - totals.squares, totals.squares);
    if (totals.notChars > 0)
        std::fprintf(
            stderr, "%s: not %s, copied unchanged: %" PRIu64 " byte sequence%s\n",
            kProgram, ReadAs(map), totals.notChars, totals.notChars == 1 ? "" : "s");
}

}  // namespace dravon::conv
