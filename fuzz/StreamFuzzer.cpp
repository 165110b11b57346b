// The converter of dravon_converter.h on arbitrary data directories and
// arbitrary input in arbitrary pieces.  Whatever the files hold, opening
// fails with the code, the file and the reason their state calls for, or
// gives a converter; and any converter gives the same bytes, findings and
// counts for the input in any pieces as at once, and on several threads
// with pieces of any size cut after line feeds as on one, its findings in
// the order of their places and so the same report, which for well-formed
// data are the model's: a plain reading of the encodings' structure with
// the word model's decisions, or the library's scan for --by-char.  UTF-8
// on either side is run with the shipped data, on text made of UTF-8 and
// of what is none: the same in any pieces, and valid UTF-8 whole in and
// out.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "ConverterDriver.h"
#include "FuzzSupport.h"
#include "converter/Converter.h"
#include "converter/PlainScan.h"
#include "dravon_converter.h"

using namespace dravon;
using namespace dravon::fuzz;

namespace {

using model::Encoding;
using model::Run;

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
// data, that data with bytes changed, or bytes of the input; or what
// stands under its name is no file: a FIFO without a writer, a directory,
// a symbolic link to nothing, a loop of links.
enum class Content { Absent, Good, Changed, Arbitrary, Fifo, Directory, Dangling, Loop };

Content ConsumeContent(FuzzedDataProvider &input)
{
    switch (input.ConsumeIntegralInRange<int>(0, 19)) {
    case 0: return Content::Absent;
    case 1:
    case 2: return Content::Changed;
    case 3: return Content::Arbitrary;
    case 4: return Content::Fifo;
    case 5: return Content::Directory;
    case 6: return Content::Dangling;
    case 7: return Content::Loop;
    default: return Content::Good;
    }
}

// Whether the converter takes file as a table of records records: as the
// library's loader reads it (CR LF as LF, a 0x1A ends it), exactly that
// many, each ending in a line feed but perhaps the last, and nothing after
// a 0x1A.
bool Fits(const Bytes &file, int32_t records)
{
    Bytes text;
    size_t i = 0;
    for (; i < file.size() && file[i] != 0x1A; ++i)
        if (file[i] != 0x0D || i + 1 == file.size() || file[i + 1] != 0x0A)
            text.push_back(file[i]);
    if (i + 1 < file.size())
        return false;
    const size_t n = text.size(), need = 3 * static_cast<size_t>(records);
    if (n != need && n != need - 1)
        return false;
    for (size_t k = 2; k < n; k += 3)
        if (text[k] != '\n')
            return false;
    return true;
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
    const std::string path = gDir + "/" + file.name;
    std::error_code error;
    std::filesystem::remove(path, error);
    std::filesystem::remove(path + ".loop", error);
    bool made = true;
    switch (file.content) {
    case Content::Absent: break;
    case Content::Fifo: made = mkfifo(path.c_str(), 0600) == 0; break;
    case Content::Directory: made = mkdir(path.c_str(), 0700) == 0; break;
    case Content::Dangling: made = symlink("nowhere", path.c_str()) == 0; break;
    case Content::Loop:
        made = symlink((file.name + ".loop").c_str(), path.c_str()) == 0 &&
               symlink(file.name.c_str(), (path + ".loop").c_str()) == 0;
        break;
    default: WriteFile(file.name, file.bytes);
    }
    Check(made, "the data directory could not be made");
}

// What opening the converter on the files may say: the code, the file's
// name and the reason (empty for any).
struct Opening {
    int32_t code;
    std::string name;
    std::string reason;
};
using Openings = std::vector<Opening>;

// What a file's state says of opening, when it decides it; false for a
// file that is good as far as the converter can see (fits: for a table,
// whether it holds its records).
bool Decides(const File &file, bool fits, Opening &opening)
{
    switch (file.content) {
    case Content::Absent:
        opening = {DRAVON_ERROR_DATA_MISSING, file.name, std::strerror(ENOENT)};
        return true;
    case Content::Fifo:
    case Content::Directory:
        opening = {DRAVON_ERROR_DATA_READ, file.name, "not a regular file"};
        return true;
    case Content::Dangling:
        opening = {DRAVON_ERROR_DATA_READ, file.name, "a symbolic link to nothing"};
        return true;
    case Content::Loop:
        opening = {DRAVON_ERROR_DATA_READ, file.name, std::strerror(ELOOP)};
        return true;
    case Content::Arbitrary:
        opening = {DRAVON_ERROR_DATA_DAMAGED, file.name, ""};
        return true;
    case Content::Good:
    case Content::Changed:
        // A table whose entries hold a 0x1A, or CR and LF, is damaged too.
        if (fits)
            return false;
        opening = {DRAVON_ERROR_DATA_DAMAGED, file.name, ""};
        return true;
    }
    return false;
}

// What opening may say, in the order the converter reads the files: the
// table, then (but by character) the phrase index and, only when the
// index is there, its notes.  Changed or arbitrary bytes may still read
// as an index or notes (an index, until it carries a check of its whole
// content, with other doubtful characters than its notes name).
Openings ExpectedOpenings(const model::Case &c, const std::vector<File> &files)
{
    Opening decided;
    size_t k = 0;
    if (c.table != nullptr &&
        Decides(files[k++], Fits(files[0].bytes, c.records), decided))
        return {decided};
    const Opening opened{DRAVON_OK, "", ""};
    if ((c.flags & DRAVON_BY_CHAR) != 0)
        return {opened};
    const File &index = files[k], &notes = files[k + 1];
    const auto readable = [](const File &file) {
        return file.content == Content::Changed || file.content == Content::Arbitrary;
    };
    Openings openings;
    if (index.content == Content::Absent)
        return {opened};
    if (readable(index)) {
        openings.push_back({DRAVON_ERROR_DATA_DAMAGED, index.name, ""});
        openings.push_back({DRAVON_ERROR_DATA_DAMAGED, notes.name, ""});
    } else if (Decides(index, true, decided)) {
        return {decided};
    }
    if (readable(notes)) {
        openings.push_back(opened);
        openings.push_back({DRAVON_ERROR_DATA_DAMAGED, notes.name, ""});
    } else {
        openings.push_back(Decides(notes, true, decided) ? decided : opened);
    }
    return openings;
}

// The findings as dravon-conv prints them, a line each: place, kind, bytes
// as read and as written, note.
std::string Report(const Run &run)
{
    std::string report;
    char line[64];
    for (const model::Finding &f : run.findings) {
        std::snprintf(line, sizeof line, "%" PRIu64 ":%" PRIu64 ": %d", f.line, f.column,
                      static_cast<int>(f.kind));
        report += line;
        for (const Bytes *bytes : {&f.input, &f.output}) {
            report += ' ';
            for (const unsigned char b : *bytes) {
                std::snprintf(line, sizeof line, "%02X", b);
                report += line;
            }
        }
        report += " " + f.note + "\n";
    }
    return report;
}

// Whether the findings come in the order of their places, at one place
// in the order of their kinds, each place after the one before.
bool InOrder(const Run &run)
{
    for (size_t k = 1; k < run.findings.size(); ++k) {
        const model::Finding &a = run.findings[k - 1], &b = run.findings[k];
        if (std::tie(a.offset, a.kind) >= std::tie(b.offset, b.kind) ||
            std::tie(a.line, a.column) > std::tie(b.line, b.column) ||
            (a.offset < b.offset) !=
                (std::tie(a.line, a.column) < std::tie(b.line, b.column)))
            return false;
    }
    return true;
}

// The converter of the last input, kept while the data stays the same:
// opening reads the table and builds the code map, which would otherwise
// dominate each run.
struct Opened {
    const model::Case *conversion = nullptr;
    std::vector<File> files;
    dravon_converter *converter = nullptr;
    int32_t code = DRAVON_OK;
} gOpened;

// The text of a run with phrases: each input byte picks one of the
// fixture's letters, an ASCII letter, a line feed, a byte that is no
// character, or stands for itself.
Bytes PhraseText(const Bytes &from)
{
    // a b c d h l o p w, the phrases' letters; r s t u x, characters only
    // one script uses and one of a lexicon word.
    static const unsigned char kTrails[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA8, 0xAC, 0xAF,
                                            0xB0, 0xB7, 0xB2, 0xB3, 0xB4, 0xB5, 0xB8};
    Bytes text;
    for (const unsigned char b : from) {
        switch (b % 12) {
        case 9: text.push_back('x'); break;
        case 10: text.push_back('\n'); break;
        case 11: text.push_back(b < 128 ? 0xFF : b); break;
        default: text.push_back(0xB0); text.push_back(kTrails[b % 14]);
        }
    }
    return text;
}

// The conversions with UTF-8, opened once with the shipped data.
struct Utf8Case {
    const char *from;
    const char *to;
    dravon_converter *converter;
} gUtf8[] = {
    {"zh_CN.UTF-8", "zh_TW.UTF-8", nullptr}, {"zh_TW.UTF-8", "zh_CN.UTF-8", nullptr},
    {"zh_CN.UTF-8", "big5", nullptr},        {"zh_TW.UTF-8", "gb2312", nullptr},
    {"zh_TW.UTF-8", "gbk", nullptr},         {"gbk", "zh_TW.UTF-8", nullptr},
    {"big5", "zh_CN.UTF-8", nullptr},
};

// Text of UTF-8 input: each input byte picks a character (ASCII, hanzi of
// several counterparts and of one, what the legacy side lacks, emoji, a
// BOM), a line feed, or bytes that are no UTF-8 (a stray byte, an
// overlong form, a surrogate, a lead without its continuation).
Bytes Utf8Text(const Bytes &from)
{
    static const char *const kPieces[] = {
        "a",        "\n",           "发",   "后",   "里",           "台",
        "头",       "系",           "统",   "现",   "說",           "發",
        "後",       "裡",           "臺",   "妳",   "酶",           "①",
        "é",        "の",           "😀",    "𠀀",   "\xEF\xBB\xBF", "\xFF",
        "\xC0\xAF", "\xED\xA0\x80", "\xE5", "\x80", "\xF0\x9F"};
    Bytes text;
    for (const unsigned char b : from) {
        const char *piece = kPieces[b % std::size(kPieces)];
        text.insert(text.end(), piece, piece + std::strlen(piece));
    }
    return text;
}

// Whether bytes are valid UTF-8, by the code points each sequence forms.
bool ValidUtf8(const Bytes &bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const unsigned b = bytes[i];
        const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (n == 0 || i + n > bytes.size())
            return false;
        uint32_t c = n == 1 ? b : b & (0x7Fu >> n);
        for (size_t k = 1; k < n; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            c = c << 6 | (bytes[i + k] & 0x3F);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

void FuzzUtf8(FuzzedDataProvider &input)
{
    Utf8Case &c = gUtf8[input.ConsumeIntegralInRange<size_t>(0, std::size(gUtf8) - 1)];
    if (c.converter == nullptr)
        Check(dravon_open(&c.converter, c.from, c.to, DRAVON_SHIPPED_DATA, 0) ==
                  DRAVON_OK,
              "a UTF-8 conversion does not open with the shipped data");
    std::vector<size_t> cuts(input.ConsumeIntegralInRange<size_t>(0, 16));
    for (size_t &cut : cuts)
        cut = input.ConsumeIntegral<uint16_t>();
    const Bytes raw = input.ConsumeRemainingBytes<unsigned char>();
    const bool utf8In = std::strncmp(c.from, "zh_", 3) == 0;
    const Bytes text = utf8In ? Utf8Text(raw) : raw;
    const size_t n = text.size();
    for (size_t &cut : cuts)
        cut %= n + 1;
    std::sort(cuts.begin(), cuts.end());

    const Run whole = model::ConvertInPieces(c.converter, text, {});
    Check(whole.code == DRAVON_OK, "the converter did not read what its room holds");
    Check(whole.counts.bytes == n, "the converter counts other bytes than it read");
    Check(model::ConvertInPieces(c.converter, text, cuts) == whole,
          "the converter in pieces differs from the whole");
    if (n <= 96) {
        for (size_t cut = 0; cut <= n; ++cut)
            Check(model::ConvertInPieces(c.converter, text, {cut}) == whole,
                  "the converter differs with a piece's end");
        std::vector<size_t> bytes;
        for (size_t k = 1; k < n; ++k)
            bytes.push_back(k);
        Check(model::ConvertInPieces(c.converter, text, bytes) == whole,
              "the converter differs a byte at a time");
    }
    const bool utf8Out = std::strncmp(c.to, "zh_", 3) == 0;
    if (utf8In && utf8Out && ValidUtf8(text))
        Check(ValidUtf8(whole.output), "valid UTF-8 gives invalid UTF-8");
    if (utf8In && utf8Out)
        Check(whole.counts.findings[DRAVON_FINDING_SQUARE] == 0,
              "UTF-8 output has a square");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char pattern[] = "/tmp/dravon-fuzz-stream-XXXXXX";
    Check(mkdtemp(pattern) != nullptr, "no temporary directory");
    gDir = pattern;
    std::atexit([] {
        dravon_close(&gOpened.converter);
        for (Utf8Case &c : gUtf8)
            dravon_close(&c.converter);
        std::filesystem::remove_all(gDir);
    });
    gIndex[0] = ReadFile(std::string(DRAVON_FIXTURE_DATA) + "/phrases-gb-big5.idx");
    gIndex[1] = ReadFile(std::string(DRAVON_FIXTURE_DATA) + "/phrases-big5-gb.idx");
    gNotes = ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/doubtful.txt");
    static const model::PhraseSet set = model::ReadPhraseSet(
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/phrases.txt"),
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/words.txt"),
        ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/scripts.txt"), gNotes);
    gPhrases = &set;
    Check(!gIndex[0].empty() && !gNotes.empty(), "no fixture phrases");
    return 0;
}

// Each plain scan the build has against the portable one, on the bytes as
// they come, with a map that leaves one pair in eight not plain.
void CheckPlainScans(const Bytes &text)
{
    static const std::vector<uint16_t> plain = [] {
        std::vector<uint16_t> map(0x10000);
        for (unsigned slot = 0x8100; slot < 0xFF00; ++slot)
            if ((slot * 2654435761u) >> 29 != 0)
                map[slot] = static_cast<uint16_t>(slot ^ 0x5A5A);
        return map;
    }();
    const size_t n = text.size();
    Bytes want(n), got(n);
    converter::Position wantAt{1, 1};
    const converter::PlainFound expected =
        converter::ScanPlainPortable(text.data(), n, want.data(), plain.data(), wantAt);
    const converter::PlainScanKinds kinds = converter::RunnablePlainScans();
    for (size_t k = 0; k < kinds.count; ++k) {
        converter::Position at{1, 1};
        const converter::PlainFound found =
            kinds.kinds[k].scan(text.data(), n, got.data(), plain.data(), at);
        Check(found.bytes == expected.bytes && found.runStart == expected.runStart &&
                  found.pairs == expected.pairs && at.line == wantAt.line &&
                  at.column == wantAt.column,
              "a plain scan stops elsewhere than the portable one");
        Check(std::equal(want.begin(), want.begin() + static_cast<ptrdiff_t>(found.bytes),
                         got.begin()),
              "a plain scan converts otherwise than the portable one");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeIntegralInRange<int>(0, 3) == 0) {
        FuzzUtf8(input);
        return 0;
    }
    const model::Case &c =
        model::kCases[input.ConsumeIntegralInRange<size_t>(0, model::kCaseCount - 1)];
    const bool byChar = (c.flags & DRAVON_BY_CHAR) != 0;
    const bool between = (c.modelFrom == Encoding::Big5) != (c.modelTo == Encoding::Big5);
    const bool phrases = between && !byChar && input.ConsumeBool();

    // The data directory: the table as a pattern of entries, the phrase
    // index and its notes of the fixture, each also absent or damaged.
    static CharTbl pattern;
    FillTable(input, pattern);
    const Content tableContent =
        c.table != nullptr ? ConsumeContent(input) : Content::Absent;
    // The fixture's letters are characters, whatever the pattern.
    if (phrases)
        model::KeepLetters(pattern, c.modelFrom, c.modelTo);
    const Bytes table = model::TableFile(pattern, c.records);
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
    const auto threads = input.ConsumeIntegralInRange<uint32_t>(2, 4);
    const auto piece = input.ConsumeIntegralInRange<size_t>(1, 96);
    const Bytes raw = input.ConsumeRemainingBytes<unsigned char>();
    const Bytes text = phrases ? PhraseText(raw) : raw;
    CheckPlainScans(raw);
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
    const std::string path = dravon_error_path(converter);
    const std::string reason = dravon_error_reason(converter);
    bool foreseen = false;
    for (const Opening &opening : ExpectedOpenings(c, files))
        foreseen |= code == opening.code &&
                    path == (opening.name.empty() ? "" : gDir + "/" + opening.name) &&
                    (opening.reason.empty() || reason == opening.reason);
    Check(foreseen, "opening gave another result than its data files call for");
    if (code != DRAVON_OK) {
        const unsigned char *in = text.data();
        size_t inLeft = n, left = 0;
        unsigned char *out = nullptr;
        Check(dravon_convert(converter, &in, &inLeft, &out, &left) == code,
              "a converter that failed to open converts");
        return 0;
    }

    const Run whole = model::ConvertInPieces(converter, text, {});
    Check(whole.code == DRAVON_OK, "the converter did not read what its room holds");
    Check(whole.output.size() == n, "the output differs in length from the input");
    Check(InOrder(whole), "the findings are out of the order of their places");
    const std::string report = Report(whole);
    const auto same = [&](const Run &run) {
        return run == whole && Report(run) == report;
    };
    Check(same(model::ConvertInPieces(converter, text, cuts)),
          "the converter in pieces differs from the whole");
    // The threads' pieces made small, so that short inputs are cut.
    converter->SetThreads(threads, piece);
    Check(same(model::ConvertInPieces(converter, text, cuts)),
          "the converter on several threads differs from one");
    converter->SetThreads(1);
    if (n <= 128) {
        for (size_t cut = 0; cut <= n; ++cut)
            Check(same(model::ConvertInPieces(converter, text, {cut})),
                  "the converter differs with a piece's end");
        std::vector<size_t> bytes;
        for (size_t k = 1; k < n; ++k)
            bytes.push_back(k);
        Check(same(model::ConvertInPieces(converter, text, bytes)),
              "the converter differs a byte at a time");
    }

    // Data that opens as it was written: the model's conversion of the
    // table as its file holds it.  (Damaged phrase data that still opens
    // only has to hold to the rules above.)
    const bool indexAbsent = indexContent == Content::Absent;
    const bool wellFormed =
        indexAbsent || (indexContent == Content::Good && notesContent == Content::Good);
    if (wellFormed) {
        // As the loader reads the file, kept while the file stays the same.
        static CharTbl loaded;
        static Bytes loadedFrom;
        const Bytes &file = c.table != nullptr ? files[0].bytes : table;
        if (loadedFrom != file) {
            loaded = CharTbl{};
            model::Load(file, loaded);
            loadedFrom = file;
        }
        const Run expected =
            byChar
                ? model::Expected(model::ByChar(
                      text, gbInput ? Direction::GbToBig5 : Direction::Big5ToGb,
                      c.table != nullptr ? &loaded : nullptr))
                : model::Expected(model::DefaultMode(text, c.modelFrom, c.modelTo, loaded,
                                                     indexAbsent ? nullptr : gPhrases));
        Check(whole == expected, "the converter differs from the model");
    }

    // A byte that is never part of a character, put anywhere, leaves what
    // comes before and after it as they were read alone (unless one of
    // them is taken for Traditional input, which the whole input decides).
    if (!byChar) {
        const size_t at = split % (n + 1);
        const Bytes before(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at));
        const Bytes after(text.begin() + static_cast<std::ptrdiff_t>(at), text.end());
        Bytes joined = before;
        joined.push_back(0xFF);
        joined.insert(joined.end(), after.begin(), after.end());
        const Run first = model::ConvertInPieces(converter, before, {});
        const Run rest = model::ConvertInPieces(converter, after, {});
        const Run all = model::ConvertInPieces(converter, joined, {});
        Bytes expected = first.output;
        expected.push_back(0xFF);
        expected.insert(expected.end(), rest.output.begin(), rest.output.end());
        const bool traditional = first.counts.findings[DRAVON_FINDING_TRADITIONAL] +
                                     rest.counts.findings[DRAVON_FINDING_TRADITIONAL] +
                                     all.counts.findings[DRAVON_FINDING_TRADITIONAL] >
                                 0;
        Check(traditional || all.output == expected, "a byte 0xFF shifts what follows");
    }
    return 0;
}
