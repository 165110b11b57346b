// The converter's interface as a caller meets it: names, opening and its
// errors, output room, streams ended and started again, and the words for
// each code.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "Support.h"

namespace dravon::test {
namespace {

// A small default-mode table: GBK D6D0 is Big5 A4A4, C3B8 has no Big5
// counterpart (the square), AAA1 is no character.
Bytes SmallTable()
{
    // The table is static, so the fresh CharTbl assigned next clears what an earlier call put in
    // it.
    static CharTbl table;
    table = CharTbl{};
    const auto put = [](unsigned lead, unsigned trail, unsigned char a, unsigned char b) {
        const int32_t r =
            model::RecordOf(lead, trail, model::Encoding::Gbk, model::Encoding::Big5);
        // An entry sits one place after the record number RecordOf gives, so both bytes are stored
        // at r + 1.
        table.entry[r + 1][0] = a;
        table.entry[r + 1][1] = b;
    };
    // Two spaces stand for a code without a character. The fill covers every entry, so it has to
    // come before the puts below; AAA1 is never put and stays blank.
    for (auto &entry : table.entry)
        entry[0] = entry[1] = 0x20;
    put(0xD6, 0xD0, 0xA4, 0xA4);
    put(0xC3, 0xB8, 0xA1, 0xBC);
    // These 58 codes keep their trail byte and change only the lead, B0 to C1. The Traditional
    // input test relies on this when it works out its expected bytes.
    for (unsigned trail = 0xA1; trail <= 0xDA; ++trail)
        put(0xB0, trail, 0xC1, static_cast<unsigned char>(trail));
    return model::TableFile(table, 23940);
}

// Under this name the table is found for GB2312 as well as GBK input to Big5 in the default mode,
// so tests of both can share it.
void WriteSmallTable(const DataDir &dir)
{
    dir.Write("gbk-to-big5.cod", SmallTable());
}

TEST(Converter, NamesEncodingsAndTheirTables)
{
    std::vector<std::string> names;
    // The list has no stated length: the first index past its end gives null, which stops the
    // loop.
    for (size_t k = 0; dravon_encoding_names(k) != nullptr; ++k)
        names.push_back(dravon_encoding_names(k));
    // Each string holds all the names of one encoding, separated by spaces. The order is checked
    // too, as the index is the only way to reach an entry.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "gb2312 euc-cn gb zh_CN.GB2312", "gbk cp936 zh_CN.GBK",
                         "big5 big-5 cp950 zh_TW.Big5", "zh_CN.UTF-8 zh_CN.utf8 zh-Hans",
                         "zh_TW.UTF-8 zh_TW.utf8 zh-Hant"}));
    // Names match whatever their case, and GB2312 and GBK input share a table by default but not
    // under DRAVON_BY_CHAR, which has no table for GBK. A whole entry of the names list, such as
    // "gb2312 gbk", is not a name, and a flag value of 4 gives null even with a good pair.
    const struct {
        const char *from, *to;
        uint32_t flags;
        const char *table;
    } cases[] = {
        {"GB2312", "big5", 0, "gbk-to-big5.cod"},
        {"euc-cn", "GBK", 0, "gbk-to-big5.cod"},
        {"big5", "gb2312", 0, "dravonbg.cod"},
        {"Big-5", "cp936", 0, "big5-to-gbk.cod"},
        {"cp950", "big5", 0, "big5-to-gbk.cod"},
        {"gb", "big5", DRAVON_BY_CHAR, "dravongb.cod"},
        {"big5", "gb", DRAVON_BY_CHAR | DRAVON_NO_PHRASES, "dravonbg.cod"},
        {"big5", "big5", DRAVON_BY_CHAR, nullptr},
        {"gbk", "big5", DRAVON_BY_CHAR, nullptr},
        {"utf-8", "big5", 0, nullptr},
        {"gb2312 gbk", "big5", 0, nullptr},
        {"", "big5", 0, nullptr},
        {"gb2312", "big5", 4, nullptr},
    };
    for (const auto &c : cases) {
        // Null is turned into an empty string on both sides, because a std::string must not be
        // built from a null pointer.
        const char *table = dravon_table_file(c.from, c.to, c.flags);
        EXPECT_EQ(table == nullptr ? "" : std::string(table),
                  c.table == nullptr ? "" : c.table)
            << c.from << " to " << c.to << " " << c.flags;
    }
    EXPECT_EQ(dravon_table_file(nullptr, "big5", 0), nullptr);
}

// Takes its bytes by value, so the caller's copy stays whole. Flipping one bit always gives a
// different byte and keeps the size, so a checksum can fail where a size check would not. The
// position must lie inside the bytes.
Bytes Changed(Bytes bytes, size_t at)
{
    bytes[at] ^= 1;
    return bytes;
}

TEST(Converter, OpeningRefusesWrongArguments)
{
    const struct {
        const char *from, *to;
        uint32_t flags;
        int32_t code;
    } cases[] = {
        {"utf-8", "big5", 0, DRAVON_ERROR_ENCODING},
        {"gbk", "big5", DRAVON_BY_CHAR, DRAVON_ERROR_PAIR},
        {"gbk", "big5", 8, DRAVON_ERROR_ARGUMENT},
        {"zh_CN.UTF-8", "gbk", 0, DRAVON_ERROR_PAIR},  // an encoding change
        {"zh-Hant", "zh_TW.UTF-8", 0, DRAVON_ERROR_PAIR},
        {"zh_TW.UTF-8", "gb2312", DRAVON_BY_CHAR, DRAVON_ERROR_PAIR},
    };
    // A good table is in place, so a refusal comes from the arguments and not from a missing file.
    // The expected path and reason are empty for the same cause: no data file is to blame.
    DataDir dir;
    WriteSmallTable(dir);
    for (const auto &c : cases)
        ExpectOpening(dir, c.from, c.to, c.flags, c.code, "", "");
}

// Each data file absent, damaged or cut short, beside good ones: the code,
// the file and what is wrong with it, and a converter that converts
// nothing; or, for what the library's loader reads as the same table, a
// converter.
TEST(Converter, OpeningSaysWhatIsMissingOrDamaged)
{
    const Bytes table = SmallTable();
    // Keeps the first bytes of the good table and appends others. Keep must not exceed the table's
    // size; with 0 the result is just the appended bytes, which one of the notes cases uses.
    const auto edited = [&](size_t keep, const Bytes &more) {
        Bytes bytes(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(keep));
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    // The same records with CR LF for each line feed and a closing 0x1A, a form the loader has to
    // accept as the same table.
    Bytes crlf;
    for (const unsigned char b : table) {
        if (b == '\n')
            crlf.push_back('\r');
        crlf.push_back(b);
    }
    crlf.push_back(0x1A);
    Bytes noSeparator = table;
    // Records are three bytes, two of character and a separator. Offset 3 * 100 + 2 = 302 is
    // therefore the separator of the 101st record, which the message, counting from 1, calls
    // record 101.
    noSeparator[3 * 100 + 2] = ' ';
    const Bytes index =
        ReadFile(std::string(DRAVON_FIXTURE_DATA) + "/phrases-gb-big5.idx");
    const Bytes notes = ReadFile(std::string(DRAVON_FIXTURE_TEXT) + "/doubtful.txt");
    const std::string text(notes.begin(), notes.end());
    const auto notesOf = [](const std::string &lines) {
        return Bytes(lines.begin(), lines.end());
    };
    // Cuts the notes just before their closing count line. The cases use the result as it is, or
    // with a wrong count added to it.
    const std::string withoutEnd = text.substr(0, text.rfind("# end"));
    // 23,940 records of three bytes make 71,820, so a 0x1A appended to the whole table is byte
    // 71,821 counted from 1, as the message has it.
    const size_t n = table.size();
    const std::string T = "gbk-to-big5.cod", I = "phrases-gb-big5.idx",
                      N = "doubtful-gb-big5.txt";
    const std::string needs = " where its layout needs 23,940";
    // Only whole records count. Cutting two bytes leaves one byte of the last record, so 23,939
    // are reported, while cutting one byte loses just the final separator and the table still
    // opens. In the 0x1A case 3,000 bytes are 1,000 records, which puts the 0x1A at byte 3,001. An
    // empty path and reason go with DRAVON_OK.
    const struct {
        const char *description;
        std::vector<std::pair<std::string, Bytes>> files;
        int32_t code;
        std::string path;  // in the directory
        std::string reason;
    } cases[] = {
        {"no table", {}, DRAVON_ERROR_DATA_MISSING, T, "No such file or directory"},
        {"an empty table",
         {{T, {}}},
         DRAVON_ERROR_DATA_DAMAGED,
         T,
         "holds no records" + needs},
        {"a table cut by a record",
         {{T, edited(n - 3, {})}},
         DRAVON_ERROR_DATA_DAMAGED,
         T,
         "holds 23,939 records" + needs},
        {"a table cut in a record",
         {{T, edited(n - 2, {})}},
         DRAVON_ERROR_DATA_DAMAGED,
         T,
         "holds 23,939 records" + needs},
        {"a record too many",
         {{T, edited(n, {' ', ' ', '\n'})}},
         DRAVON_ERROR_DATA_DAMAGED,
         T,
         "holds 23,941 records" + needs},
        {"a table ending before its first record",
         {{T, {0x1A, 0xD6, 0xD0, '\n'}}},
         DRAVON_ERROR_DATA_DAMAGED,
         T,
         "holds no records before a 0x1A at byte 1" + needs},
        {"a 0x1A in a record",
         {{T, edited(3000, {0x1A, ' ', '\n'})}},
         DRAVON_ERROR_DATA_DAMAGED,
         T,
         "holds 1,000 records before a 0x1A at byte 3,001" + needs},
        {"bytes after the 0x1A",
         {{T, edited(n, {0x1A, '\n'})}},
         DRAVON_ERROR_DATA_DAMAGED,
         T,
         "holds bytes after the 0x1A at byte 71,821 that ends its records"},
        {"a separator that is no line feed",
         {{T, noSeparator}},
         DRAVON_ERROR_DATA_DAMAGED,
         T,
         "record 101 does not end in a line feed"},
        {"CR LF and a final 0x1A", {{T, crlf}}, DRAVON_OK, "", ""},
        {"no last separator", {{T, edited(n - 1, {})}}, DRAVON_OK, "", ""},
        {"an index without its notes",
         {{T, table}, {I, index}},
         DRAVON_ERROR_DATA_MISSING,
         N,
         "No such file or directory"},
        {"an index cut short",
         {{T, table}, {I, Bytes(index.begin(), index.end() - 1)}, {N, notes}},
         DRAVON_ERROR_DATA_DAMAGED,
         I,
         "a phrase index of the wrong size"},
        {"an index with a byte changed",
         {{T, table}, {I, Changed(index, index.size() / 2)}, {N, notes}},
         DRAVON_ERROR_DATA_DAMAGED,
         I,
         "block 1 of 1 (bytes 80 to " + std::to_string(index.size() - 1) +
             ") does not match its checksum"},
        {"empty notes",
         {{T, table}, {I, index}, {N, {}}},
         DRAVON_ERROR_DATA_DAMAGED,
         N,
         "empty"},
        {"notes cut after a line",
         {{T, table}, {I, index}, {N, notesOf(withoutEnd)}},
         DRAVON_ERROR_DATA_DAMAGED,
         N,
         "no last line \"# end: N notes\": cut short"},
        {"notes cut in a line",
         {{T, table}, {I, index}, {N, edited(0, notesOf("#"))}},
         DRAVON_ERROR_DATA_DAMAGED,
         N,
         "line 1: no line feed at the end"},
        {"notes counted wrong",
         {{T, table}, {I, index}, {N, notesOf(withoutEnd + "# end: 4 notes\n")}},
         DRAVON_ERROR_DATA_DAMAGED,
         N,
         "line 6: says 4 notes where the file holds 3"},
        {"damaged notes",
         {{T, table}, {I, index}, {N, notesOf("XY\n")}},
         DRAVON_ERROR_DATA_DAMAGED,
         N,
         "line 1: expected CODE, a tab and a note"},
        {"a note on no doubtful character",
         {{T, table}, {I, index}, {N, notesOf("D6D0\tx\n# end: 1 notes\n")}},
         DRAVON_ERROR_DATA_DAMAGED,
         N,
         "line 1: not a doubtful character of the phrase index"},
        {"the other direction's index is not read",
         {{T, table}, {"phrases-big5-gb.idx", {'x'}}},
         DRAVON_OK,
         "",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        // A new directory for every case, so no file of one case can hide what the next leaves
        // out.
        DataDir dir;
        for (const auto &[name, bytes] : c.files)
            dir.Write(name, bytes);
        ExpectOpening(dir, "gbk", "big5", 0, c.code, c.path, c.reason);
    }
    // A directory where the table should be cannot be read.
    DataDir dir;
    // Something is there under the right name, so the error must be DRAVON_ERROR_DATA_READ and not
    // the one for a missing file.
    std::filesystem::create_directory(dir.PathOf(T));
    ExpectOpening(dir, "gbk", "big5", 0, DRAVON_ERROR_DATA_READ, T, "not a regular file");
}

// A block of the phrase index far from its header, damaged before the
// converter opens it, or cut or changed while it is open: the first call
// whose text reaches it fails, naming the file and the block, and
// consumes and writes nothing; every later call fails the same.  The
// block is that of 中 (D6D0) in the characters' table, which the notice of
// Traditional input reads; 啊 (B0A1) lies in another.
TEST(Converter, ABlockOfTheIndexDamagedFailsTheCallThatReachesIt)
{
    const std::string shipped = DRAVON_SHIPPED_DATA;
    const std::string T = "gbk-to-big5.cod", I = "phrases-gb-big5.idx",
                      N = "doubtful-gb-big5.txt";
    const Bytes index = ReadFile(shipped + "/" + I);
    // Reads a four-byte number of the index file, lowest byte first.
    const auto u32 = [&](size_t at) {
        return static_cast<size_t>(index[at] | index[at + 1] << 8 | index[at + 2] << 16 |
                                   index[at + 3] << 24);
    };
    // By data/README.md's layout.
    const size_t blocks = u32(68), bodyAt = 72 + 8 * blocks;
    // Finds the two-byte entry of D6D0, counted from the start of the blocks. The first three
    // terms step over the sections ahead of the characters' table, sized by the header's numbers;
    // the last goes two bytes for each code after the table's first code, which the header keeps
    // at byte 56.
    const size_t entry = 12 * u32(32) + (size_t{1} << u32(48)) / 8 + 8 * u32(36) +
                         2 * (0xD6D0 - u32(56));
    // Blocks are 4,096 bytes and numbered from 0 here; from is where this one starts in the whole
    // file.
    const size_t block = entry / 4096, from = bodyAt + 4096 * block;
    // At least nine blocks, 36,864 bytes, must lie before this one. Nearer the front, the case
    // would no longer show damage far from the header.
    ASSERT_GT(block, 8u);
    // The message numbers blocks from 1 but bytes from 0, with the last byte included, hence block
    // + 1 and from + 4095. It therefore expects a full block, not a shorter one at the end of the
    // file.
    const std::string where = "block " + std::to_string(block + 1) + " of " +
                              std::to_string(blocks) + " (bytes " + std::to_string(from) +
                              " to " + std::to_string(from + 4095) + ")";
    Bytes changed = index;
    changed[bodyAt + entry] ^= 1;
    // The file ends exactly where the block begins, so none of it is left to compare with a
    // checksum.
    const Bytes cut(index.begin(), index.begin() + static_cast<std::ptrdiff_t>(from));
    const struct {
        const char *description;
        bool whileOpen;
        // Refers to the buffers above instead of copying them, so those must outlive the cases.
        const Bytes &file;
        std::string reason;
    } cases[] = {
        {"damaged before opening", false, changed, where + " does not match its checksum"},
        {"changed while open", true, changed, where + " does not match its checksum"},
        {"cut while open", true, cut, where + " is not there: the file was cut short"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        DataDir dir;
        dir.Write(T, ReadFile(shipped + "/" + T));
        dir.Write(N, ReadFile(shipped + "/" + N));
        // A case that damages the file while it is open starts from the good index and replaces it
        // only after dravon_open has returned.
        dir.Write(I, c.whileOpen ? index : c.file);
        dravon_converter *converter = nullptr;
        // Opening must succeed even with the block already damaged: a block is checked when text
        // first needs it, not when the file is opened.
        ASSERT_EQ(dravon_open(&converter, "gbk", "big5", dir.Path().c_str(), 0), DRAVON_OK);
        if (c.whileOpen)
            dir.Write(I, c.file);
        unsigned char room[64];
        unsigned char *out = room;
        size_t outSize = sizeof room;
        const Bytes good = {0xB0, 0xA1}, bad = {0xD6, 0xD0};
        const unsigned char *in = good.data();
        size_t inSize = good.size();
        // 啊 goes through first, to show that the converter works until a text needs the damaged
        // block.
        EXPECT_EQ(dravon_convert(converter, &in, &inSize, &out, &outSize), DRAVON_OK);
        EXPECT_EQ(inSize, 0u);
        // Taken after the good call, so that what this call may have written is not put down to
        // the failing one.
        const unsigned char *const outBefore = out;
        in = bad.data();
        inSize = bad.size();
        EXPECT_EQ(dravon_convert(converter, &in, &inSize, &out, &outSize),
                  DRAVON_ERROR_DATA_DAMAGED);
        EXPECT_EQ(in, bad.data());
        EXPECT_EQ(inSize, bad.size());
        EXPECT_EQ(out, outBefore);
        EXPECT_EQ(dravon_error_path(converter), dir.PathOf(I));
        EXPECT_EQ(dravon_error_reason(converter), c.reason);
        // Ending the stream fails with the same code although it brings no new text: the error
        // stays with the converter.
        EXPECT_EQ(dravon_finish(converter, &out, &outSize), DRAVON_ERROR_DATA_DAMAGED);
        EXPECT_EQ(out, outBefore);
        dravon_close(&converter);
    }
}

// The Unicode sides of the small table: D6D0 is 中, C3B8 酶 (itself in
// UTF-8 output), the letters B0A1 to B0DA and their Big5 C1A1 to C1DA the
// characters from U+4E00 on.
void WriteSmallSides(const DataDir &dir)
{
    // Each line is a code, a tab and its character in hex. C3B8 has a third column, what UTF-8
    // output writes, because the table gives it the square; without that column the file counts as
    // damaged.
    std::string gbk = "D6D0\t4E2D\nC3B8\t9176\t9176\n", big5 = "A4A4\t4E2D\n";
    char line[32];
    // The trail byte less A1 is the distance from U+4E00, so B0A3 and C1A3 both become U+4E02 and
    // the last pair, at DA, U+4E39. With the same character on both sides, the Unicode files agree
    // with the table.
    for (unsigned trail = 0xA1; trail <= 0xDA; ++trail) {
        std::snprintf(line, sizeof line, "B0%02X\t%04X\n", trail, 0x4E00 + trail - 0xA1);
        gbk += line;
        std::snprintf(line, sizeof line, "C1%02X\t%04X\n", trail, 0x4E00 + trail - 0xA1);
        big5 += line;
    }
    dir.Write("unicode-gbk.txt", Bytes(gbk.begin(), gbk.end()));
    dir.Write("unicode-cp950.txt", Bytes(big5.begin(), big5.end()));
}

// UTF-8 reads the Unicode sides beside the table, and says what is wrong
// with them.
TEST(Converter, OpeningUtf8SaysWhatIsWrongWithTheUnicodeSides)
{
    const auto bytesOf = [](const std::string &text) {
        return Bytes(text.begin(), text.end());
    };
    const std::string U = "unicode-gbk.txt";
    // All rows but the first give one faulty line, so the line number expected is 1. AAA1 is blank
    // in the small table, and C3B8 has the square there, which is what makes the third and fourth
    // rows wrong.
    const struct {
        const char *description;
        const char *from, *to;
        std::string sides;  // unicode-gbk.txt, none when empty
        int32_t code;
        std::string path, reason;
    } cases[] = {
        {"no Unicode side", "zh-Hans", "zh-Hant", "", DRAVON_ERROR_DATA_MISSING, U,
         "No such file or directory"},
        {"a malformed line", "zh-Hans", "big5", "D6D0 4E\n", DRAVON_ERROR_DATA_DAMAGED, U,
         "line 1: expected CODE<TAB>CHARACTER[<TAB>CHARACTER] in hex"},
        {"a code the table holds no character at", "zh-Hans", "big5", "AAA1\t4E\n",
         DRAVON_ERROR_DATA_DAMAGED, U,
         "line 1: a code that is no character of the table"},
        {"a square without what UTF-8 writes", "gbk", "zh-Hant", "C3B8\t9176\n",
         DRAVON_ERROR_DATA_DAMAGED, U,
         "line 1: no third column where the table has the square"},
        {"a last line without its line feed", "zh-Hans", "big5", "D6D0\t4E2D",
         DRAVON_ERROR_DATA_DAMAGED, U, "line 1: no line feed at the end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        DataDir dir;
        WriteSmallTable(dir);
        // No text means no file at all. An empty file would test something else than a missing
        // one.
        if (!c.sides.empty())
            dir.Write(U, bytesOf(c.sides));
        ExpectOpening(dir, c.from, c.to, 0, c.code, c.path, c.reason);
    }
}

// Which it was: phrases from the index, none because it is absent, or
// none looked for.
TEST(Converter, SaysWhetherItMatchesPhrases)
{
    // One directory serves all the rows, and their order matters: the phrases added for the second
    // are still there for the third, where DRAVON_NO_PHRASES must give 0 with the index present.
    DataDir dir;
    WriteSmallTable(dir);
    const struct {
        uint32_t flags;
        bool phrases;
        int32_t read;
        const char *path;
    } cases[] = {
        {0, false, 0, "phrases-gb-big5.idx"},
        {0, true, 1, "phrases-gb-big5.idx"},
        {DRAVON_NO_PHRASES, true, 0, ""},
    };
    for (const auto &c : cases) {
        if (c.phrases)
            dir.AddPhrases();
        dravon_converter *converter = nullptr;
        ASSERT_EQ(dravon_open(&converter, "gbk", "big5", dir.Path().c_str(), c.flags),
                  DRAVON_OK);
        const char *path = nullptr;
        EXPECT_EQ(dravon_phrase_index(converter, &path), c.read);
        // The path is given even when the index is absent, so a caller can name the file that was
        // looked for. It is empty only when none was wanted.
        EXPECT_EQ(path, *c.path == '\0' ? "" : dir.PathOf(c.path));
        dravon_close(&converter);
    }
    dravon_converter *converter = nullptr;
    EXPECT_EQ(dravon_phrase_index(converter, nullptr), DRAVON_ERROR_ARGUMENT);
    // The index is in the directory by now, but GBK to GBK does not use it. The call after this
    // also shows that the path may be left out by passing null.
    EXPECT_EQ(dravon_open(&converter, "gbk", "gbk", dir.Path().c_str(), 0), DRAVON_OK);
    EXPECT_EQ(dravon_phrase_index(converter, nullptr), 0);
    dravon_close(&converter);
}

TEST(Converter, NullArgumentsAndClosedConvertersAreErrors)
{
    EXPECT_EQ(dravon_open(nullptr, "gbk", "big5", ".", 0), DRAVON_ERROR_ARGUMENT);
    dravon_converter *converter = nullptr;
    EXPECT_EQ(dravon_open(&converter, nullptr, "big5", ".", 0), DRAVON_ERROR_ARGUMENT);
    // A failed opening can still leave a converter that holds the error, so the handle is closed
    // before it is used again.
    dravon_close(&converter);
    EXPECT_EQ(dravon_open(&converter, "gbk", "big5", nullptr, 0), DRAVON_ERROR_ARGUMENT);
    dravon_close(&converter);
    dravon_close(&converter);  // a closed one, again
    dravon_close(nullptr);

    DataDir dir;
    WriteSmallTable(dir);
    ASSERT_EQ(dravon_open(&converter, "gbk", "big5", dir.Path().c_str(), 0), DRAVON_OK);
    // The array also holds a terminating zero, so the size given below is 2 and not sizeof bytes.
    const unsigned char bytes[] = "ab";
    const unsigned char *in = bytes;
    unsigned char room[8];
    unsigned char *out = room;
    size_t inSize = 2, outSize = sizeof room;
    // A null input is refused while its size says there are bytes to read, but accepted with a
    // size of 0, as the last dravon_convert before the close shows.
    const unsigned char *noIn = nullptr;
    EXPECT_EQ(dravon_convert(converter, nullptr, &inSize, &out, &outSize),
              DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_convert(converter, &noIn, &inSize, &out, &outSize),
              DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_convert(converter, &in, &inSize, nullptr, &outSize),
              DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_finish(converter, &out, nullptr), DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_get_counts(converter, nullptr), DRAVON_ERROR_ARGUMENT);
    size_t none = 0;
    EXPECT_EQ(dravon_convert(converter, &noIn, &none, &out, &outSize), DRAVON_OK);
    dravon_close(&converter);
    // After dravon_close the handle is null, which every call refuses.
    dravon_counts counts;
    EXPECT_EQ(dravon_convert(converter, &in, &inSize, &out, &outSize),
              DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_finish(converter, &out, &outSize), DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_reset(converter), DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_get_counts(converter, &counts), DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_set_findings(converter, 0, nullptr, nullptr), DRAVON_ERROR_ARGUMENT);
    // This function returns a size and has no way to give an error code, so a null converter gets
    // 0. In the same way dravon_error_path gives an empty string, not null.
    EXPECT_EQ(dravon_max_output(converter, 5), 0u);
    EXPECT_STREQ(dravon_error_path(converter), "");
}

// With less room than dravon_max_output states, a call reads as much as
// the room surely holds, at least a byte when the room exceeds what is
// held, and says so; a caller that goes on gets the same output.
void LessRoom(const char *to)
{
    SCOPED_TRACE(to);
    DataDir dir;
    WriteSmallTable(dir);
    WriteSmallSides(dir);
    dir.AddPhrases();
    dravon_converter *converter = nullptr;
    ASSERT_EQ(dravon_open(&converter, "gbk", to, dir.Path().c_str(), 0), DRAVON_OK);
    Bytes text;
    for (int k = 0; k < 40; ++k) {
        const Bytes run = Letters("abcdhlopqrwxab");
        text.insert(text.end(), run.begin(), run.end());
        // Each of the 40 runs ends with a line feed, a character with a counterpart, a sequence
        // that is no character and a character without one, so calls with little room stop among
        // all of these.
        text.insert(text.end(), {'\n', 0xD6, 0xD0, 0xAA, 0xA1, 0xC3, 0xB8});
    }
    // The reference output comes from the same converter, whose stream must be ended before the
    // loop below starts its own.
    const model::Run whole = model::ConvertInPieces(converter, text, {});
    ASSERT_EQ(whole.code, DRAVON_OK);
    Bytes output;
    const unsigned char *in = text.data();
    size_t inSize = text.size();
    for (;;) {
        // What the converter holds changes from call to call, so the room is worked out anew each
        // time: enough for the held bytes and one more, the least for which progress is promised.
        const size_t held = dravon_max_output(converter, 0);
        Bytes room(held + 1);
        unsigned char *out = room.data();
        size_t outSize = held + 1;
        const size_t before = inSize;
        const int32_t code = dravon_convert(converter, &in, &inSize, &out, &outSize);
        ASSERT_EQ(code, inSize == 0 ? DRAVON_OK : DRAVON_ERROR_OUTPUT_ROOM);
        // Each call must read something. Without this check, a converter that made no progress
        // would keep the loop running for ever.
        ASSERT_LT(inSize, before);
        output.insert(output.end(), room.data(), out);
        if (inSize == 0)
            break;
    }
    // The spare byte keeps the buffer from being empty, so out is a real address even when nothing
    // is held.
    Bytes room(dravon_max_output(converter, 0) + 1);
    unsigned char *out = room.data();
    size_t outSize = 0;
    // With bytes held and no room, finishing must refuse without losing them: the second call,
    // given the room, has to complete the same output.
    if (dravon_max_output(converter, 0) > 0) {
        EXPECT_EQ(dravon_finish(converter, &out, &outSize), DRAVON_ERROR_OUTPUT_ROOM);
    }
    outSize = dravon_max_output(converter, 0);
    EXPECT_EQ(dravon_finish(converter, &out, &outSize), DRAVON_OK);
    output.insert(output.end(), room.data(), out);
    EXPECT_EQ(output, whole.output);
    dravon_close(&converter);
}

TEST(Converter, LessRoomReadsLessAndLosesNothing)
{
    for (const char *to : {"big5", "zh_TW.UTF-8"})
        LessRoom(to);
}

// GB input already Traditional (tests/fixtures/scripts.txt: r, s and t
// only Traditional text uses, u and v only Simplified text): held until
// its first 16 such characters within its first 65,536 bytes decide,
// then each character written as its same character (each letter as
// itself, but z) and told where it was decided.
TEST(Converter, TraditionalInputIsWrittenCharacterForCharacter)
{
    DataDir dir;
    WriteSmallTable(dir);
    dir.AddPhrases();
    dravon_converter *converter = nullptr;
    ASSERT_EQ(dravon_open(&converter, "gb2312", "big5", dir.Path().c_str(), 0),
              DRAVON_OK);
    // Two letters of two bytes each after these end exactly at byte 65,536, so both count, and the
    // second is at column 65,534. One more x puts the second letter past the limit and leaves one,
    // which is too few.
    const std::string ascii(65532, 'x');
    struct Case {
        const char *description;
        Bytes text;
        bool traditional;
        uint64_t column;  // of the finding, on line 1
    };
    auto join = [](const std::string &head, const std::string &letters) {
        Bytes text(head.begin(), head.end());
        const Bytes tail = Letters(letters);
        text.insert(text.end(), tail.begin(), tail.end());
        return text;
    };
    // At least two characters of the Traditional kind are needed, and four times as many as of the
    // other: 7 against 2 falls short of 8, while 8 against 2 is enough. The column is that of the
    // last character counted, so it is the second u in that case, and the s, not the z, in the
    // first.
    const Case cases[] = {
        {"two of the kind, none of the other", join("", "arhsz"), true, 4},
        {"one only", join("", "xrx"), false, 0},
        {"fewer than four times as many", join("", "rrrrrrruu"), false, 0},
        {"four times as many", join("", "rrrrrrrruu"), true, 10},
        {"decided by the 16th", join("", "rrrrrrrrrrrrrrrruuuu"), true, 16},
        {"within the first 65,536 bytes", join(ascii, "rs"), true, 65534},
        {"a character past them", join(ascii + "x", "rs"), false, 0},
    };
    for (const Case &c : cases) {
        // Halving the text spreads the decision over two calls, and in some cases, such as the
        // first with its 10 bytes, the cut falls inside a character.
        const model::Run run =
            model::ConvertInPieces(converter, c.text, {c.text.size() / 2});
        Bytes expected = c.text;
        // Starts from the input and changes only lead bytes. Ordinary text gets C1 for each B0;
        // Traditional text keeps B0 except before BA, the z. The loop steps by single bytes, so a
        // letter whose trail byte is B0 must not be put in a case.
        for (size_t i = 0; i + 1 < expected.size(); ++i)
            if (expected[i] == 0xB0 && (!c.traditional || expected[i + 1] == 0xBA))
                expected[i] = 0xC1;  // the table's counterpart
        EXPECT_EQ(run.output, expected) << c.description;
        const bool told = !run.findings.empty() &&
                          run.findings.back().kind == DRAVON_FINDING_TRADITIONAL;
        EXPECT_EQ(told, c.traditional) << c.description;
        if (told) {
            EXPECT_EQ(run.findings.back().column, c.column) << c.description;
        }
    }
    // Held until decided: the first piece writes nothing.
    const Bytes text = join("", "rrrrrrrrrrrrrrr");
    const unsigned char *in = text.data();
    size_t inSize = text.size();
    Bytes room(dravon_max_output(converter, inSize));
    unsigned char *out = room.data();
    size_t outSize = room.size();
    ASSERT_EQ(dravon_convert(converter, &in, &inSize, &out, &outSize), DRAVON_OK);
    EXPECT_EQ(out, room.data());
    EXPECT_EQ(dravon_max_output(converter, 0), text.size());
    dravon_close(&converter);
}

TEST(Converter, EachStreamStartsAfresh)
{
    DataDir dir;
    WriteSmallTable(dir);
    dravon_converter *converter = nullptr;
    ASSERT_EQ(dravon_open(&converter, "gb2312", "big5", dir.Path().c_str(), 0),
              DRAVON_OK);
    const Bytes text = {'a', '\n', 0xAA, 0xA1, 0xD6};
    const model::Run first = model::ConvertInPieces(converter, text, {});
    ASSERT_EQ(first.findings.size(), 2u);
    EXPECT_EQ(first.findings[1].line, 2u);
    EXPECT_EQ(first.findings[1].offset, 4u);
    // Counts stay those of the stream dravon_finish ended.
    dravon_counts counts;
    ASSERT_EQ(dravon_get_counts(converter, &counts), DRAVON_OK);
    EXPECT_EQ(counts.bytes, 5u);
    EXPECT_EQ(counts.findings[DRAVON_FINDING_NOT_CHAR], 2u);
    // The next stream is counted from line 1 again, and the lead byte it
    // ends with does not wait for a reset stream's bytes.
    const model::Run second = model::ConvertInPieces(converter, text, {});
    EXPECT_EQ(second.findings, first.findings);
    EXPECT_EQ(second.counts.bytes, 5u);
    unsigned char room[8];
    unsigned char *out = room;
    const unsigned char *in = text.data();
    size_t inSize = text.size(), outSize = sizeof room;
    // This stream is left open on purpose, so the D6 is still held when dravon_reset comes and
    // must be dropped with the counts.
    ASSERT_EQ(dravon_convert(converter, &in, &inSize, &out, &outSize), DRAVON_OK);
    EXPECT_EQ(dravon_max_output(converter, 0), 1u);  // D6 waits for its trail byte
    ASSERT_EQ(dravon_reset(converter), DRAVON_OK);
    EXPECT_EQ(dravon_max_output(converter, 0), 0u);
    ASSERT_EQ(dravon_get_counts(converter, &counts), DRAVON_OK);
    EXPECT_EQ(counts.bytes, 0u);
    dravon_close(&converter);
}

TEST(Converter, SaysEachCodeInWords)
{
    std::set<std::string> words;
    // Steps down through every number between the two codes. The set drops repeats, so a size of 9
    // proves that each code has words of its own; a code added below DRAVON_ERROR_OUTPUT_ROOM
    // needs both the loop's end and the 9 changed.
    for (int32_t code = DRAVON_OK; code >= DRAVON_ERROR_OUTPUT_ROOM; --code)
        words.insert(dravon_strerror(code));
    EXPECT_EQ(words.size(), 9u);
    EXPECT_STREQ(dravon_strerror(DRAVON_ERROR_DATA_DAMAGED), "a data file is damaged");
    EXPECT_STREQ(dravon_strerror(-100), "an unknown error code");
    EXPECT_STREQ(dravon_version(), DRAVON_TEST_VERSION);
}

}  // namespace
}  // namespace dravon::test
