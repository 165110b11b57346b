/*
 * Turns the converter's findings and counts into the lines a user reads on standard error. A
 * single finding is worded by Describe according to its kind and then gets its file, line and
 * column in front, either as a report line or as the message of a --strict fault. The counts of
 * one input feed PrintSummary, and AddTotals adds them to the Totals that PrintTotals writes out.
 * The sides choose the wording: what the input was read as and what the output is called.
 * FindingLine and FaultMessage return their text; the Print functions send theirs on.
 */
#include "Findings.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "Diagnostics.h"
#include "Utf8.h"

namespace dravon::conv {

namespace {

// How each side's input is read, for messages.
const char *ReadAs(Sides sides)
{
    // GB2312 input is called GBK here, since the two are read alike.
    return IsUtf8(sides.from) ? "UTF-8" : IsGbSide(sides.from) ? "GBK" : "Big5";
}

std::string Hex(const unsigned char *bytes, uint32_t n)
{
    std::string text;
    // Room for a space, two digits and the null; the bytes 81 and 30 give "81 30".
    char byte[4];
    for (uint32_t i = 0; i < n; ++i) {
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += byte;
    }
    return text;
}

// The character in UTF-8 with its code, or the code alone; a character
// of UTF-8 as it is, with its bytes.
std::string Shown(Encoding encoding, const unsigned char *bytes, uint32_t size)
{
    if (IsUtf8(encoding))
        return std::string(reinterpret_cast<const char *>(bytes), size) + " (" +
               Hex(bytes, size) + ")";
    // Outside UTF-8 both bytes are read whatever size says, so the caller must supply two.
    char code[8];
    std::snprintf(code, sizeof code, "%02X%02X", bytes[0], bytes[1]);
    const std::string utf8 = Utf8Of(encoding, bytes[0], bytes[1]);
    return utf8.empty() ? code : utf8 + " (" + code + ")";
}

std::string Describe(Sides sides, const dravon_finding &f)
{
    switch (f.kind) {
    case DRAVON_FINDING_NOT_CHAR:
        return Hex(f.input, f.input_size) + ": not a " + ReadAs(sides) +
               " character, copied unchanged";
    case DRAVON_FINDING_FOUR_BYTE:
        return Hex(f.input, f.input_size) +
               ": a GB18030 four-byte sequence, not a GBK character, copied unchanged";
    case DRAVON_FINDING_SQUARE:
        return Shown(sides.from, f.input, f.input_size) + ": no " + NameOf(sides.to) +
               " counterpart, written as " + Shown(sides.to, f.output, f.output_size);
    case DRAVON_FINDING_KEPT_GBK:
        return Shown(sides.from, f.input, f.input_size) +
               ": not in GB2312, copied unchanged";
    // The words come ready in note; without a note the description is empty.
    case DRAVON_FINDING_DOUBT:
    case DRAVON_FINDING_TRADITIONAL: return f.note != nullptr ? f.note : "";
    }
    // A kind with no case above, such as DRAVON_FINDING_OUTSIDE_LABEL, has no words of its own;
    // PrintSummary tells of it by its count.
    return {};
}

uint64_t NotChars(const dravon_counts &counts)
{
    // The two kinds are described apart but counted as one, since both are sequences copied
    // because they are not characters of the input encoding.
    return counts.findings[DRAVON_FINDING_NOT_CHAR] +
           counts.findings[DRAVON_FINDING_FOUR_BYTE];
}

}  // namespace

bool IsFault(int32_t kind)
{
    // Each kind listed means a character or sequence that was copied unchanged or replaced by the
    // square. Doubts, Traditional notes and characters outside the label are not faults.
    return kind == DRAVON_FINDING_NOT_CHAR || kind == DRAVON_FINDING_FOUR_BYTE ||
           kind == DRAVON_FINDING_SQUARE || kind == DRAVON_FINDING_KEPT_GBK;
}

std::string FindingLine(const char *file, Sides sides, const dravon_finding &finding)
{
    return Format("%s:%" PRIu64 ":%" PRIu64 ": %s\n", file, finding.line, finding.column,
                  Describe(sides, finding).c_str());
}

void PrintFinding(const char *file, Sides sides, const dravon_finding &finding)
{
    Print(FindingLine(file, sides, finding));
}

std::string FaultMessage(const char *file, Sides sides, const dravon_finding &finding)
{
    // Two numbers of up to 20 digits with their colons, space and null take at most 45 bytes, so
    // the place is not cut short.
    char at[64];
    std::snprintf(at, sizeof at, ":%" PRIu64 ":%" PRIu64 ": ", finding.line,
                  finding.column);
    return std::string(kProgram) + ": " + file + at + Describe(sides, finding) +
           " (--strict)\n";
}

void PrintSummary(const char *file, Sides sides, const dravon_counts &counts,
                  uint64_t firstLine, uint64_t firstColumn)
{
    std::string parts;
    // firstLine and firstColumn are used only when this count is above zero, so they need no
    // meaning otherwise.
    const uint64_t notChars = NotChars(counts);
    if (notChars > 0) {
        char text[160];
        std::snprintf(
            text, sizeof text,
            "not %s: %" PRIu64 " byte sequence%s copied unchanged, the first at line"
            " %" PRIu64 ", column %" PRIu64,
            ReadAs(sides), notChars, notChars == 1 ? "" : "s", firstLine, firstColumn);
        parts = text;
    }
    const uint64_t kept = counts.findings[DRAVON_FINDING_KEPT_GBK];
    // Both kinds of character outside GB2312 add up here, and kept alone decides whether the text
    // says they were copied. With GB2312 input, 3 of the first kind and none kept, it reads "3
    // characters outside GB2312: the file is GBK".
    const uint64_t outside = counts.findings[DRAVON_FINDING_OUTSIDE_LABEL] + kept;
    if (outside > 0) {
        char text[160];
        const char *verdict =
            sides.from == Encoding::Gb2312 ? "the file is GBK" : "the output is GBK";
        std::snprintf(text, sizeof text, "%" PRIu64 " character%s outside GB2312%s: %s",
                      outside, outside == 1 ? "" : "s",
                      kept > 0 ? ", copied unchanged" : "", verdict);
        parts += (parts.empty() ? "" : "; ") + std::string(text);
    }
    // An input with nothing to tell gets no line; two parts share one line, joined by a semicolon.
    if (!parts.empty())
        Complain(file, parts);
}

void PrintTraditional(const char *file, uint64_t line, uint64_t column)
{
    Complain(file, Format("already Traditional Chinese (decided at line %" PRIu64
                          ", column %" PRIu64 "): written character for character",
                          line, column));
}

void AddTotals(Totals &totals, const dravon_counts &counts)
{
    totals.bytes += counts.bytes;
    // Characters outside GB2312 are left to each input's summary and have no total here.
    totals.chars += counts.characters;
    totals.squares += counts.findings[DRAVON_FINDING_SQUARE];
    totals.notChars += NotChars(counts);
    totals.doubts += counts.findings[DRAVON_FINDING_DOUBT];
}

void PrintTotals(const Totals &totals, Sides sides)
{
    // The lines are gathered in one text and printed by a single call, so a capturing thread keeps
    // them as one message.
    std::string text = Format("%s: read %" PRIu64 " bytes, %" PRIu64 " %s characters\n",
                              kProgram, totals.bytes, totals.chars,
                              IsUtf8(sides.from) ? "multi-byte" : "two-byte");
    // Squares must be counted among the characters too: 100 characters with 2 squares are reported
    // as 98 converted, and the unsigned difference would wrap if squares were the larger.
    if (IsGbSide(sides.from) == IsGbSide(sides.to))
        text += Format("%s: copied, nothing converted\n", kProgram);
    else
        text += Format("%s: converted %" PRIu64
                       "; no counterpart, written as the square: %" PRIu64 "\n",
                       kProgram, totals.chars - totals.squares, totals.squares);
    if (totals.notChars > 0)
        text += Format("%s: not %s, copied unchanged: %" PRIu64 " byte sequence%s\n",
                       kProgram, ReadAs(sides), totals.notChars,
                       totals.notChars == 1 ? "" : "s");
    if (totals.doubts > 0)
        text += Format("%s: with several counterparts that no phrase decided: %" PRIu64
                       " character%s\n",
                       kProgram, totals.doubts, totals.doubts == 1 ? "" : "s");
    Print(text);
}

}  // namespace dravon::conv
