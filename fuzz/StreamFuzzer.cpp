// The converter of dravon_converter.h on arbitrary data directories and
// arbitrary input in arbitrary pieces.  Whatever the files hold, opening
// either fails with a code naming a data file or gives a converter; and
// any converter gives the same bytes, findings and counts for the input
// in any pieces as at once, which for well-formed data are the model's: a
// plain reading of the encodings' structure with phrases matched longest
// first, or the library's scan for --by-char.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ConverterModel.h"
#include "FuzzSupport.h"
#include "dravon_converter.h"

using namespace dravon;
using namespace dravon::fuzz;

namespace {

using model::Encoding;

struct Conversion {
    const char *from;
    const char *to;
    Encoding modelFrom;
    Encoding modelTo;
    uint32_t flags;
    const char *table;
    int32_t records;
};

constexpr Conversion kConversions[] = {
    {"gbk", "big5", Encoding::Gbk, Encoding::Big5, 0, "gbk-to-big5.cod", 23940},
    {"gb2312", "big5", Encoding::Gb2312, Encoding::Big5, 0, "gbk-to-big5.cod", 23940},
    {"big5", "gbk", Encoding::Big5, Encoding::Gbk, 0, "big5-to-gbk.cod", 19782},
    {"big5", "gb2312", Encoding::Big5, Encoding::Gb2312, 0, "dravonbg.cod", 14758},
    {"gbk", "gb2312", Encoding::Gbk, Encoding::Gb2312, 0, "gbk-to-big5.cod", 23940},
    {"gb2312", "gb2312", Encoding::Gb2312, Encoding::Gb2312, 0, "gbk-to-big5.cod", 23940},
    {"big5", "big5", Encoding::Big5, Encoding::Big5, 0, "big5-to-gbk.cod", 19782},
    {"gb2312", "big5", Encoding::Gb2312, Encoding::Big5, DRAVON_BY_CHAR, "dravongb.cod",
     29999},
    {"big5", "gb2312", Encoding::Big5, Encoding::Gb2312, DRAVON_BY_CHAR, "dravonbg.cod",
     29999},
    {"big5", "big5", Encoding::Big5, Encoding::Big5, DRAVON_BY_CHAR, nullptr, 0},
};

std::string gDir;  // this process's data directory
Bytes gIndex[2];   // the fixture's phrase index, gb-big5 and big5-gb
Bytes gNotes;
const model::PhraseSet *gPhrases;

Bytes ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &name, const Bytes &bytes)
{
    std::ofstream out(gDir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// What a file of the directory holds: nothing (absent), the case's good
// data, that data with bytes changed, or bytes of the input.
enum class Content { Absent, Good, Changed, Arbitrary };

Content ConsumeContent(FuzzedDataProvider &input)
{
    switch (input.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return Content::Absent;
    case 1: return Content::Changed;
    case 2: return Content::Arbitrary;
    default: return Content::Good;
    }
}

// A file of the data directory: its name, and what it holds as content
// says (good is the well-formed data).
struct File {
    std::string name;
    Content content;
    Bytes bytes;

    bool operator==(const File &o) const
    {
        return name == o.name && content == o.content && bytes == o.bytes;
    }
};

File MakeFile(FuzzedDataProvider &input, const std::string &name, Content content,
              Bytes good)
{
    if (content == Content::Arbitrary)
        good = input.ConsumeBytes<unsigned char>(
            input.ConsumeIntegralInRange<size_t>(0, 256));
    if (content == Content::Changed && !good.empty()) {
        for (int k = input.ConsumeIntegralInRange<int>(1, 4); k > 0; --k)
            good[input.ConsumeIntegralInRange<size_t>(0, good.size() - 1)] ^=
                input.ConsumeIntegralInRange<unsigned char>(1, 255);
    }
    return File{name, content, content == Content::Absent ? Bytes{} : good};
}

void WriteData(const File &file)
{
    std::error_code error;
    std::filesystem::remove(gDir + "/" + file.name, error);
    if (file.content != Content::Absent)
        WriteFile(file.name, file.bytes);
}

// The converter of the last input, kept while the data stays the same:
// opening reads the table and builds the code map, which would otherwise
// dominate each run.
struct Opened {
    const Conversion *conversion = nullptr;
    std::vector<File> files;
    dravon_converter *converter = nullptr;
    int32_t code = DRAVON_OK;
} gOpened;

struct Converted {
    Bytes output;
    std::vector<model::Finding> findings;
    dravon_counts counts;
};

void DRAVON_CALL Record(void *context, const dravon_finding *f)
{
    static_cast<std::vector<model::Finding> *>(context)->push_back(model::Finding{
        f->kind, f->line, f->column, f->offset, Bytes(f->input, f->input + f->input_size),
        Bytes(f->output, f->output + f->output_size), f->note != nullptr ? f->note : ""});
}

// text through converter in pieces ending at cuts (sorted, each at most
// text's size), each piece and its output in blocks of exactly their size.
Converted InPieces(dravon_converter *converter, const Bytes &text,
                   const std::vector<size_t> &cuts)
{
    Converted result{};
    dravon_set_findings(converter, ~0u, Record, &result.findings);
    size_t from = 0;
    auto step = [&](size_t to, bool end) {
        const size_t n = to - from;
        const size_t room = dravon_max_output(converter, n);
        const Placed piece = Place(text.data() + from, n, 0);
        const Placed out = Place(nullptr, room, 0);
        unsigned char *o = out.bytes;
        size_t left = room;
        if (end) {
            Check(dravon_finish(converter, &o, &left) == DRAVON_OK,
                  "dravon_finish failed");
        } else {
            const unsigned char *in = piece.bytes;
            size_t inLeft = n;
            Check(dravon_convert(converter, &in, &inLeft, &o, &left) == DRAVON_OK &&
                      inLeft == 0,
                  "dravon_convert did not read a piece its room holds");
        }
        result.output.insert(result.output.end(), out.bytes, o);
        from = to;
    };
    for (size_t cut : cuts)
        step(cut, false);
    step(text.size(), false);
    step(text.size(), true);
    dravon_get_counts(converter, &result.counts);
    return result;
}

bool Same(const Converted &a, const Converted &b)
{
    return a.output == b.output && a.findings == b.findings &&
           std::memcmp(&a.counts, &b.counts, sizeof a.counts) == 0;
}

Converted FromModel(const model::Converted &m)
{
    Converted result{m.output, m.findings, {}};
    result.counts.bytes = m.output.size();
    result.counts.characters = m.characters;
    for (const model::Finding &f : m.findings)
        ++result.counts.findings[f.kind];
    return result;
}

// The text of a run with phrases: each input byte picks one of the
// fixture's letters, an ASCII letter, a line feed, a byte that is no
// character, or stands for itself.
Bytes PhraseText(const Bytes &from)
{
    static const unsigned char kTrails[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA8,
                                            0xAC, 0xAF, 0xB0, 0xB7};
    Bytes text;
    for (const unsigned char b : from) {
        switch (b % 12) {
        case 9: text.push_back('x'); break;
        case 10: text.push_back('\n'); break;
        case 11: text.push_back(b < 128 ? 0xFF : b); break;
        default: text.push_back(0xB0); text.push_back(kTrails[b % 9]);
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char pattern[] = "/tmp/dravon-fuzz-stream-XXXXXX";
    Check(mkdtemp(pattern) != nullptr, "no temporary directory");
    gDir = pattern;
    std::atexit([] {
        dravon_close(&gOpened.converter);
        std::filesystem::remove_all(gDir);
    });
    gIndex[0] = ReadFile(std::string(DRAVON_FIXTURE_DATA) + "/phrases-gb-big5.idx");
    gIndex[1] = ReadFile(std::string(DRAVON_FIXTURE_DATA) + "/phrases-big5-gb.idx");
    gNotes = ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/doubtful.txt");
    static const model::PhraseSet set = model::ReadPhraseSet(
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/phrases.txt"), gNotes);
    gPhrases = &set;
    Check(!gIndex[0].empty() && !gNotes.empty(), "no fixture phrases");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const Conversion &c = kConversions[input.ConsumeIntegralInRange<size_t>(
        0, std::size(kConversions) - 1)];
    const bool byChar = (c.flags & DRAVON_BY_CHAR) != 0;
    const bool between = (c.modelFrom == Encoding::Big5) != (c.modelTo == Encoding::Big5);
    const bool phrases = between && !byChar && input.ConsumeBool();

    // The data directory: the table as a pattern of entries, the phrase
    // index and its notes of the fixture, each also absent or damaged.
    static CharTbl pattern;
    FillTable(input, pattern);
    const Content tableContent =
        c.table != nullptr ? ConsumeContent(input) : Content::Absent;
    Bytes table(3 * static_cast<size_t>(c.records));
    for (size_t r = 0; r < table.size() / 3; ++r) {
        table[3 * r] = pattern.entry[r + 1][0];
        table[3 * r + 1] = pattern.entry[r + 1][1];
        table[3 * r + 2] = '\n';
    }
    if (phrases) {
        // The fixture's letters are characters, whatever the pattern.
        for (unsigned trail = 0xA1; trail <= 0xDA; ++trail) {
            const auto r =
                static_cast<size_t>(model::RecordOf(0xB0, trail, c.modelFrom, c.modelTo));
            table[3 * r] = 0xC1;
            table[3 * r + 1] = static_cast<unsigned char>(trail);
        }
    }
    std::vector<File> files;
    if (c.table != nullptr)
        files.push_back(MakeFile(input, c.table, tableContent, table));
    const bool gbInput = c.modelFrom != Encoding::Big5;
    const std::string direction = gbInput ? "gb-big5" : "big5-gb";
    const Content indexContent = phrases ? ConsumeContent(input) : Content::Absent;
    const Content notesContent = phrases ? ConsumeContent(input) : Content::Absent;
    files.push_back(MakeFile(input, "phrases-" + direction + ".idx", indexContent,
                             gIndex[gbInput ? 0 : 1]));
    files.push_back(
        MakeFile(input, "doubtful-" + direction + ".txt", notesContent, gNotes));

    std::vector<size_t> cuts(input.ConsumeIntegralInRange<size_t>(0, 16));
    for (size_t &cut : cuts)
        cut = input.ConsumeIntegral<uint16_t>();
    const auto split = input.ConsumeIntegral<uint16_t>();
    const Bytes raw = input.ConsumeRemainingBytes<unsigned char>();
    const Bytes text = phrases ? PhraseText(raw) : raw;
    const size_t n = text.size();
    for (size_t &cut : cuts)
        cut %= n + 1;
    std::sort(cuts.begin(), cuts.end());

    if (gOpened.conversion != &c || !(gOpened.files == files)) {
        dravon_close(&gOpened.converter);
        for (const File &file : files)
            WriteData(file);
        gOpened.code =
            dravon_open(&gOpened.converter, c.from, c.to, gDir.c_str(), c.flags);
        gOpened.conversion = &c;
        gOpened.files = files;
    }
    dravon_converter *const converter = gOpened.converter;
    const int32_t code = gOpened.code;
    if (code != DRAVON_OK) {
        Check(code == DRAVON_ERROR_DATA_MISSING || code == DRAVON_ERROR_DATA_READ ||
                  code == DRAVON_ERROR_DATA_DAMAGED,
              "opening failed for another reason than a data file");
        Check(*dravon_error_path(converter) != '\0', "a data error names no file");
        const unsigned char *in = text.data();
        size_t inLeft = n, left = 0;
        unsigned char *out = nullptr;
        Check(dravon_convert(converter, &in, &inLeft, &out, &left) == code,
              "a converter that failed to open converts");
        return 0;
    }

    const Converted whole = InPieces(converter, text, {});
    Check(whole.output.size() == n, "the output differs in length from the input");
    Check(Same(InPieces(converter, text, cuts), whole),
          "the converter in pieces differs from the whole");
    if (n <= 128) {
        for (size_t cut = 0; cut <= n; ++cut)
            Check(Same(InPieces(converter, text, {cut}), whole),
                  "the converter differs with a piece's end");
        std::vector<size_t> bytes;
        for (size_t k = 1; k < n; ++k)
            bytes.push_back(k);
        Check(Same(InPieces(converter, text, bytes), whole),
              "the converter differs a byte at a time");
    }

    // Well-formed data: the model's conversion.  (Damaged data that still
    // opens only has to hold to the rules above.)
    const bool wellFormed =
        tableContent != Content::Arbitrary && tableContent != Content::Changed &&
        (indexContent == Content::Good || indexContent == Content::Absent) &&
        notesContent != Content::Changed && notesContent != Content::Arbitrary;
    if (wellFormed) {
        // As the loader reads the file, kept while the file stays the same.
        static CharTbl loaded;
        static Bytes loadedFrom;
        if (loadedFrom != table) {
            loaded = CharTbl{};
            model::Load(table, loaded);
            loadedFrom = table;
        }
        const Converted want =
            byChar ? FromModel(model::ByChar(
                         text, gbInput ? Direction::GbToBig5 : Direction::Big5ToGb,
                         c.table != nullptr ? &loaded : nullptr))
                   : FromModel(model::DefaultMode(
                         text, c.modelFrom, c.modelTo, loaded,
                         indexContent == Content::Good ? gPhrases : nullptr));
        Check(Same(whole, want), "the converter differs from the model");
    }

    // A byte that is never part of a character, put anywhere, leaves what
    // comes before and after it as they were read alone.
    if (!byChar) {
        const size_t at = split % (n + 1);
        const Bytes before(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at));
        const Bytes after(text.begin() + static_cast<std::ptrdiff_t>(at), text.end());
        Bytes joined = before;
        joined.push_back(0xFF);
        joined.insert(joined.end(), after.begin(), after.end());
        Bytes expected = InPieces(converter, before, {}).output;
        expected.push_back(0xFF);
        const Bytes rest = InPieces(converter, after, {}).output;
        expected.insert(expected.end(), rest.begin(), rest.end());
        Check(InPieces(converter, joined, {}).output == expected,
              "a byte 0xFF shifts what follows");
    }
    return 0;
}
