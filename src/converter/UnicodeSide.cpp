/*
 * Parses lines of a hex code, a tab and a hex character into tables indexed by code or by
 * character. ReadUnicodeSide sizes the tables the chosen side needs, then hands each line that is
 * no comment to ReadLine, which checks it and stores its values. The first bad line ends the
 * reading with its number in reason, and what earlier lines stored stays in side.
 */
#include "converter/UnicodeSide.h"

#include <cstring>

namespace dravon::converter {

namespace {

// Hex digits from p up to a tab or the line's end, at most eight; false
// for anything else.
bool ReadHex(const unsigned char *&p, const unsigned char *end, uint32_t &value)
{
    const unsigned char *const start = p;
    value = 0;
    for (; p < end && *p != '\t'; ++p) {
        const unsigned c = *p;
        // 16 marks whatever is no digit here, lowercase letters included.
        const unsigned digit = c >= '0' && c <= '9'   ? c - '0'
                               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : 16u;
        // The length is tested before the shift, so a ninth digit is refused and value cannot
        // overflow its 32 bits.
        if (digit == 16 || p - start == 8)
            return false;
        value = value << 4 | digit;
    }
    // An empty field is refused too.
    return p > start;
}

bool IsScalar(uint32_t c)
{
    return c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// One line that is no comment, q to its line feed lf: null, or what is
// wrong with it.
const char *ReadLine(const unsigned char *q, const unsigned char *lf, bool inputSide,
                     const CodeMap &map, UnicodeSide &side)
{
    uint32_t code, c, instead = 0;
    // A successful ReadHex leaves q at a tab or at lf, so each ++q steps over a tab. The second
    // field may end the line, but the third must, which refuses a fourth column and a trailing
    // tab.
    if (!ReadHex(q, lf, code) || q == lf || !ReadHex(++q, lf, c) ||
        (q < lf && (!ReadHex(++q, lf, instead) || q != lf)))
        return "expected CODE<TAB>CHARACTER[<TAB>CHARACTER] in hex";
    // c is an index into codeOf's 0x10000 entries, so it is held to FFFF, while instead is only
    // stored and may go up to 10FFFF. A third column of 0 counts as absent.
    if (code < 0x8140 || code > 0xFFFF || c > 0xFFFF || !IsScalar(c) ||
        (instead != 0 && !IsScalar(instead)))
        return "a code or character out of range";
    const unsigned char pair[2] = {static_cast<unsigned char>(code >> 8),
                                   static_cast<unsigned char>(code)};
    const uint8_t kind = map.kind[SlotOf(pair)];
    if (!inputSide) {
        side.charOf[code] = c;
        return nullptr;
    }
    if ((kind & kChar) == 0)
        return "a code that is no character of the table";
    // Where several codes share a character, the first line keeps it; inputChar still records each
    // code.
    if (side.codeOf[c] == 0)
        side.codeOf[c] = static_cast<uint16_t>(code);
    side.inputChar[code] = c;
    if (!side.wide.empty()) {
        // The table's square is never what UTF-8 writes.
        if (instead == 0 && (kind & kSquare) != 0)
            return "no third column where the table has the square";
        side.wide[code] = instead;
    }
    return nullptr;
}

}  // namespace

bool ReadUnicodeSide(const std::vector<unsigned char> &bytes, bool inputSide,
                     const Conversion &conversion, const CodeMap &map, UnicodeSide &side,
                     std::string &reason)
{
    if (inputSide) {
        side.codeOf.assign(0x10000, 0);
        side.inputChar.assign(0x10000, 0);
    } else {
        side.charOf.assign(0x10000, 0);
    }
    if (inputSide && conversion.utf8Out)
        side.wide.assign(0x10000, 0);
    const unsigned char *p = bytes.data();
    const unsigned char *const end = p + bytes.size();
    for (size_t number = 1; p < end; ++number) {
        const auto *lf = static_cast<const unsigned char *>(
            std::memchr(p, '\n', static_cast<size_t>(end - p)));
        // A last line without a line feed is refused even if it is a comment. An empty line goes
        // to ReadLine, which refuses it.
        const char *wrong = lf == nullptr ? "no line feed at the end"
                            : *p == '#'   ? nullptr
                                          : ReadLine(p, lf, inputSide, map, side);
        if (wrong != nullptr) {
            reason = "line " + std::to_string(number) + ": " + wrong;
            return false;
        }
        p = lf + 1;
    }
    return true;
}

}  // namespace dravon::converter
