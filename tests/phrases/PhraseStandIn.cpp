// Converts standard input to standard output as the default mode does,
// table and phrases, for GB2312 and Big5 text held in memory whole: the
// accuracy and speed scripts measure the phrase layer with it.
//   dravon-phrase-standin gb-big5|big5-gb DATADIR [--report NAME]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Doubtful.h"
#include "Phrases.h"
#include "convert/ConvertChars.h"
#include "tables/LoadCharTbl.h"

using namespace dravon;
using namespace dravon::conv;

namespace {

// Phrases::Convert hands this to Report as an untyped context. The offsets reported there count
// from the start of a run, so main sets run anew before each call, while text stays at the start
// of the whole input.
struct Where {
    const unsigned char *text;
    const unsigned char *run;
    const Doubtful *doubtful;
    const char *name;
    bool gb;
    // The line and column of the text scanned so far, and how far that is.
    size_t line = 1, column = 1, scanned = 0;
};

// True when two bytes at p form a code of the source charset. Leads are A1 to FE for both; Big5
// also takes trails 40 to 7E. A lone last byte is never a pair.
bool IsPair(bool gb, const unsigned char *p, const unsigned char *end)
{
    if (end - p < 2 || p[0] < 0xA1 || p[0] > 0xFE)
        return false;
    const unsigned char t = p[1];
    return gb ? (t >= 0xA1 && t <= 0xFE) : ((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE));
}

// Writes the message for the code at an offset, if the list has one. Counting resumes where the
// last call stopped, so a file is scanned once in all, but offsets must not go backwards: the line
// and column would stay at the farther place.
void Report(void *context, size_t offset)
{
    Where &w = *static_cast<Where *>(context);
    const size_t at = static_cast<size_t>(w.run - w.text) + offset;
    while (w.scanned < at) {
        const unsigned char c = w.text[w.scanned];
        if (c == '\n') {
            ++w.line;
            w.column = 1;
            ++w.scanned;
        } else {
            ++w.column;
            // A column is a character, not a byte: in D6D0 followed by 'a', the 'a' stands in
            // column 2.
            w.scanned += c >= 0xA1 ? 2 : 1;
        }
    }
    const std::string *message =
        w.doubtful->Message(static_cast<uint16_t>(w.text[at] << 8 | w.text[at + 1]));
    if (message != nullptr)
        std::fprintf(stderr, "%s:%zu:%zu: %s\n", w.name, w.line, w.column, message->c_str());
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--report") == 0)) {
        std::fputs("usage: dravon-phrase-standin gb-big5|big5-gb DATADIR [--report NAME]\n", stderr);
        return 2;
    }
    const std::string direction = argv[1], dir = argv[2];
    const bool gb = direction == "gb-big5";
    CharTbl &table = gb ? LocalCharTbl : UniCharTbl;
    const std::string tableFile = dir + (gb ? "/dravongb.cod" : "/dravonbg.cod");
    if (LoadCharTbl(tableFile.c_str(), table) == 0) {
        std::perror(tableFile.c_str());
        return 1;
    }
    Phrases phrases;
    Doubtful doubtful;
    std::string error;
    const std::string phraseFile = dir + "/phrases-" + direction + ".txt";
    if (!phrases.Load(phraseFile.c_str(), error)) {
        std::fprintf(stderr, "%s: %s\n", phraseFile.c_str(), error.c_str());
        return 1;
    }
    const std::string doubtfulFile = dir + "/doubtful-" + direction + ".txt";
    if (argc == 5 && !doubtful.Load(doubtfulFile.c_str(), error)) {
        std::fprintf(stderr, "%s: %s\n", doubtfulFile.c_str(), error.c_str());
        return 1;
    }
    std::vector<unsigned char> in;
    unsigned char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        in.insert(in.end(), buffer, buffer + got);
    std::vector<unsigned char> out(in.size() + 1);
    // The table converts everything first, and the phrases then overwrite their runs in out. In
    // the other order the table would undo them.
    ConvertSpan(in.data(), in.size(), out.data(), table, gb ? LocalCharIndex : UniCharIndex);
    Where where{in.data(), nullptr, &doubtful, argc == 5 ? argv[4] : "-", gb};
    const unsigned char *p = in.data(), *end = in.data() + in.size();
    while (p < end) {
        if (!IsPair(gb, p, end)) {
            // A high byte takes its follower along even where the two are no pair, so that the
            // follower is not read as a lead.
            p += *p >= 0xA1 && end - p >= 2 ? 2 : 1;
            continue;
        }
        const unsigned char *run = p;
        while (IsPair(gb, p, end))
            p += 2;
        where.run = run;
        // The source run is read from in, and its result goes to the same offset in out, since a
        // code has two bytes on either side.
        phrases.Convert(run, static_cast<size_t>(p - run), out.data() + (run - in.data()), false,
                        argc == 5 ? &Report : nullptr, &where);
    }
    std::fwrite(out.data(), 1, in.size(), stdout);
    return 0;
}
