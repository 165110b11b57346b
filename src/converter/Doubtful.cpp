/*
 * Reads the notes on doubtful characters, one line per code, and hands them out by code. The
 * reading is strict: each note must belong to a doubtful character of the phrase index, which
 * therefore has to be open first, and a closing line must state how many notes there are, so that
 * a file cut short is noticed. Any failure empties the notes, so a caller is never left with some
 * of them.
 */
#include "converter/Doubtful.h"

#include <cstring>

#include "converter/PhraseIndex.h"

namespace dravon::converter {

namespace {

int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The N of a line "# end: N notes", or -1 for another line.
long EndCount(const std::string &line)
{
    static const char kStart[] = "# end: ", kEnd[] = " notes";
    const size_t start = sizeof kStart - 1, end = line.size() - (sizeof kEnd - 1);
    // The length test comes first because for a shorter line end has wrapped around. It also
    // demands at least one digit: "# end: 3 notes" has 14 bytes, one more than the two fixed parts
    // together.
    if (line.size() <= start + sizeof kEnd - 1 || line.compare(0, start, kStart) != 0 ||
        line.compare(end, std::string::npos, kEnd) != 0)
        return -1;
    long n = 0;
    for (size_t k = start; k < end; ++k) {
        // Testing n before each step keeps it below 655360, so a long run of digits can't overflow
        // it.
        if (line[k] < '0' || line[k] > '9' || n > 0xFFFF)
            return -1;
        n = 10 * n + (line[k] - '0');
    }
    return n;
}

}  // namespace

bool Doubtful::Read(const std::vector<unsigned char> &bytes, const PhraseIndex &phrases,
                    std::string &reason)
{
    notes_.clear();
    const unsigned char *p = bytes.data();
    const unsigned char *const end = p + bytes.size();
    std::string last;
    size_t number = 0;
    auto fail = [&](const std::string &what) {
        reason = "line " + std::to_string(number) + ": " + what;
        notes_.clear();
        return false;
    };
    while (p < end) {
        ++number;
        const auto *lf = static_cast<const unsigned char *>(
            std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (lf == nullptr)
            return fail("no line feed at the end");
        const unsigned char *const line = p;
        p = lf + 1;
        if (line[0] == '#') {
            // Kept because this may be the closing line. A later note line clears it, so the count
            // is accepted only from the last line of the file.
            last.assign(line, lf);
            continue;
        }
        last.clear();
        unsigned code = 0;
        // Four digits, a tab and at least one byte of note make 6 bytes; this also keeps line[4]
        // within the line. Either case is read, so B0a1 gives 0xB0A1.
        bool hex = lf - line > 5;
        for (size_t k = 0; hex && k < 4; ++k) {
            const int digit = HexDigit(line[k]);
            hex = digit >= 0;
            code = code << 4 | static_cast<unsigned>(digit);
        }
        // Note returns a C string, which a zero byte would cut short, so a line holding one is
        // refused.
        if (!hex || line[4] != '\t' ||
            std::memchr(line, 0, static_cast<size_t>(lf - line)) != nullptr)
            return fail("expected CODE, a tab and a note");
        const unsigned char pair[2] = {static_cast<unsigned char>(code >> 8),
                                       static_cast<unsigned char>(code)};
        if (!phrases.Doubtful(pair))
            return fail("not a doubtful character of the phrase index");
        if (!notes_.emplace(static_cast<uint16_t>(code), std::string(line + 5, lf))
                 .second)
            return fail("a code given twice");
    }
    // The last line says how many notes there are.
    const long said = EndCount(last);
    // An empty file also ends here: the loop never ran, last is empty, and number is still 0.
    if (said < 0) {
        notes_.clear();
        reason = number == 0 ? "empty" : "no last line \"# end: N notes\": cut short";
        return false;
    }
    if (static_cast<size_t>(said) != notes_.size())
        return fail("says " + std::to_string(said) + " notes where the file holds " +
                    std::to_string(notes_.size()));
    return true;
}

const char *Doubtful::Note(uint16_t code) const
{
    // The pointer returned belongs to the stored note, so it must not be used after another Read,
    // which clears the notes.
    const auto it = notes_.find(code);
    return it == notes_.end() ? nullptr : it->second.c_str();
}

}  // namespace dravon::converter
