// The converter through its public interface against the reference model,
// in both modes and every conversion, on random tables and text: the
// whole input at once, cut at every point, and a byte at a time, each
// giving the model's bytes, findings and counts.
#include <gtest/gtest.h>

#include <random>

#include "Support.h"
#include "Utf8Model.h"

namespace dravon::test {
namespace {

using model::Encoding;

// A number below n.
unsigned Pick(std::mt19937 &random, unsigned n)
{
    // The standard fixes the mt19937 sequence, so a plain remainder gives the same numbers with
    // every library, which a distribution would not promise. n must not be 0.
    return static_cast<unsigned>(random() % n);
}

// The explicit cast lets a computed value stand in a braced list of bytes, where narrowing is an
// error.
unsigned char Byte(unsigned value)
{
    return static_cast<unsigned char>(value);
}

// Entries of every kind: counterparts, the no-counterpart mark, zero
// entries and both squares; none with a byte the loader reads otherwise
// (CR, 0x1A).
void RandomTable(CharTbl &table, std::mt19937 &random)
{
    for (auto &entry : table.entry) {
        const unsigned r = Pick(random, 16);
        // Leads run from 81 to FE and trails from 40 to FE, clear of the bytes a text stream
        // changes. The pair is drawn before r is looked at, so each entry takes three numbers
        // whatever its kind; each of the four special kinds comes once in 16 entries.
        unsigned char pair[2] = {Byte(0x81 + Pick(random, 0x7E)),
                                 Byte(0x40 + Pick(random, 0xBF))};
        if (r == 0)
            pair[0] = pair[1] = 0x20;
        else if (r == 1)
            pair[0] = pair[1] = 0;
        else if (r == 2)
            pair[0] = 0xA1, pair[1] = 0xBC;
        else if (r == 3)
            pair[0] = 0xA1, pair[1] = 0xF5;
        entry[0] = pair[0];
        entry[1] = pair[1];
    }
}

// Text of every kind the reading tells apart, mostly the fixture's
// letters so that phrases apply and runs grow long.
Bytes RandomText(size_t tokens, std::mt19937 &random)
{
    // Thirteen letters, the bound given to Pick below; the two must change together.
    static const char kLetters[] = "abcdhlopqrwxy";
    Bytes text;
    for (size_t k = 0; k < tokens; ++k) {
        const unsigned r = Pick(random, 20);
        if (r < 9) {
            const Bytes letter = Letters(std::string(1, kLetters[Pick(random, 13)]));
            text.insert(text.end(), letter.begin(), letter.end());
        } else if (r == 9) {
            text.push_back('x');
        } else if (r == 10) {
            text.push_back('\n');
        } else if (r == 11 || r == 12) {
            text.push_back(Byte(0x81 + Pick(random, 0x7E)));
            text.push_back(Byte(0x40 + Pick(random, 0xBF)));
        } else if (r == 13) {
            // A lone high byte may become the lead of whatever token follows, so pairs also form
            // across tokens and shift the reading of the bytes after them.
            text.push_back(Byte(0x80 + Pick(random, 0x80)));
        } else if (r == 14) {
            // The shape of a GB18030 four-byte code: 81 and a digit, twice. Only the digits vary,
            // from 30 to 39.
            for (unsigned b : {0x81, 0x30, 0x81, 0x30})
                text.push_back(Byte(b + (b == 0x30 ? Pick(random, 10) : 0)));
        } else if (r == 15) {
            text.push_back(Byte(Pick(random, 0x80)));
        } else if (r == 16) {
            text.push_back(0xA1);
            text.push_back(Pick(random, 2) ? 0xBC : 0xF5);
        } else {
            text.push_back(Byte(Pick(random, 256)));
        }
    }
    return text;
}

// Checks one run in full. The code is held to DRAVON_OK rather than to want.code, so a run that
// stops with an error fails even if its output agrees.
void ExpectSame(const model::Run &got, const model::Run &want, const std::string &what)
{
    EXPECT_EQ(got.code, DRAVON_OK) << what;
    EXPECT_EQ(got.output, want.output) << what;
    // Must be an ASSERT: it leaves this function before the loop can index past the shorter list.
    // It does not end the calling test, which is why the callers ask HasFailure.
    ASSERT_EQ(got.findings.size(), want.findings.size()) << what;
    for (size_t k = 0; k < want.findings.size(); ++k)
        EXPECT_TRUE(got.findings[k] == want.findings[k])
            << what << ": finding " << k << " of kind " << got.findings[k].kind << " at "
            << got.findings[k].line << ":" << got.findings[k].column
            << ", the model's of kind " << want.findings[k].kind << " at "
            << want.findings[k].line << ":" << want.findings[k].column;
    EXPECT_EQ(got.counts.bytes, want.counts.bytes) << what;
    EXPECT_EQ(got.counts.characters, want.counts.characters) << what;
    for (size_t kind = 0; kind < DRAVON_FINDING_KINDS; ++kind)
        EXPECT_EQ(got.counts.findings[kind], want.counts.findings[kind])
            << what << ": kind " << kind;
}

// text whole, cut at every point, and a byte at a time, against want.
void ExpectEveryCut(dravon_converter *converter, const Bytes &text,
                    const model::Run &want, const std::string &what)
{
    // One converter serves every run, so state left over from one would show in the next. A text
    // of n bytes is converted n + 3 times: whole, at n + 1 cuts, and bytewise. The work thus grows
    // with the square of the length, which limits how long the texts can be.
    ExpectSame(model::ConvertInPieces(converter, text, {}), want, what + ", whole");
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        ExpectSame(model::ConvertInPieces(converter, text, {cut}), want,
                   what + ", cut at " + std::to_string(cut));
        // One fault tends to fail at many cuts, so the first failing cut ends the loop. A failure
        // of the whole run above also counts, and then only cut 0 is tried.
        if (::testing::Test::HasFailure())
            return;
    }
    // Three bytes give the cuts 1, 2, 3; an empty text gives none, the same as the whole run.
    std::vector<size_t> bytes;
    for (size_t k = 1; k <= text.size(); ++k)
        bytes.push_back(k);
    ExpectSame(model::ConvertInPieces(converter, text, bytes), want,
               what + ", a byte at a time");
}

// The fixture phrases and a random table keeping the fixture's letters
// in dir, the table also as the library's loader reads it into loaded.
void RandomData(const DataDir &dir, const char *file, int32_t records, Encoding from,
                Encoding to, std::mt19937 &random, CharTbl &loaded)
{
    // Static because 60000 bytes are much for a stack. RandomTable overwrites every entry, so
    // nothing carries over from an earlier case.
    static CharTbl table;
    dir.AddPhrases();
    RandomTable(table, random);
    // Has to follow RandomTable, which would overwrite the letters' entries.
    model::KeepLetters(table, from, to);
    dir.WriteTable(file, table, records);
    // The callers reuse loaded, and a file fills only as many entries as it has records. Without
    // the clearing, entries of an earlier, longer table would survive past the end of this one.
    // Reading the file back, rather than copying table, gives the model just the records the
    // converter can see.
    loaded = CharTbl{};
    model::Load(ReadFile(dir.PathOf(file)), loaded);
}

TEST(ConverterModel, DefaultModeIsTheModelsInAnyPieces)
{
    std::mt19937 random(20261225);
    static CharTbl loaded;
    for (size_t k = 0; k < model::kCaseCount; ++k) {
        const model::Case &c = model::kCases[k];
        if (c.flags != 0)
            continue;
        DataDir dir;
        RandomData(dir, c.table, c.records, c.modelFrom, c.modelTo, random, loaded);
        // Both settings open the same directory, phrases included, so the flag alone has to turn
        // them off; the model is told the same by a null phrase list.
        for (const uint32_t flags : {0u, DRAVON_NO_PHRASES}) {
            dravon_converter *converter = nullptr;
            ASSERT_EQ(dravon_open(&converter, c.from, c.to, dir.Path().c_str(), flags),
                      DRAVON_OK)
                << dravon_error_path(converter) << ": " << dravon_error_reason(converter);
            const std::string what = std::string(c.from) + " to " + c.to +
                                     (flags != 0 ? " without phrases" : "");
            // Short texts, and one long enough that a run outlasts what
            // the converter holds between pieces.
            for (size_t tokens : {0, 1, 3, 20, 60, 60, 90, 120, 400}) {
                const Bytes text = RandomText(tokens, random);
                const model::Run want = model::Expected(
                    model::DefaultMode(text, c.modelFrom, c.modelTo, loaded,
                                       flags == 0 ? &FixturePhrases() : nullptr));
                ExpectEveryCut(converter, text, want,
                               what + ", " + std::to_string(text.size()) + " bytes");
                // Leaves only the loop over texts, so the converter is still closed. HasFailure
                // looks at the test so far, so after a failure each later converter is tried on
                // the empty text alone.
                if (HasFailure())
                    break;
            }
            dravon_close(&converter);
        }
    }
}

TEST(ConverterModel, ByCharIsTheModelsInAnyPieces)
{
    std::mt19937 random(7);
    static CharTbl table, loaded;
    for (size_t k = 0; k < model::kCaseCount; ++k) {
        const model::Case &c = model::kCases[k];
        if (c.flags != DRAVON_BY_CHAR)
            continue;
        // The model takes a direction here, not two encodings; every input encoding but Big5
        // counts as GbToBig5.
        const Direction direction =
            c.modelFrom == Encoding::Big5 ? Direction::Big5ToGb : Direction::GbToBig5;
        DataDir dir;
        if (c.table != nullptr) {
            for (auto &entry : table.entry) {
                const unsigned r = Pick(random, 8);
                // The mark gets a random second byte, since the first byte alone makes it one.
                // Other bytes run from 21 to FF, wider than real codes but still clear of LF, CR
                // and 1A, so the file reads back as written.
                entry[0] = r == 0 ? 0x20 : r == 1 ? 0 : Byte(0x21 + Pick(random, 0xDF));
                entry[1] = r == 1 ? 0 : Byte(0x21 + Pick(random, 0xDF));
            }
            dir.WriteTable(c.table, table, c.records);
            loaded = CharTbl{};
            model::Load(ReadFile(dir.PathOf(c.table)), loaded);
        }
        dravon_converter *converter = nullptr;
        ASSERT_EQ(dravon_open(&converter, c.from, c.to, dir.Path().c_str(), c.flags),
                  DRAVON_OK);
        for (size_t n : {0, 1, 2, 3, 50, 200, 300}) {
            Bytes text(n);
            for (auto &b : text) {
                const unsigned r = Pick(random, 8);
                // NUL and line feed each take one byte in eight, as a NUL trail keeps its pair and
                // line feeds move the positions of findings. Half the bytes are drawn from the
                // full range, so about 3 in 16 are A0 or above and can lead a pair.
                b = r == 0   ? 0
                    : r == 1 ? '\n'
                    : r < 4  ? Byte(Pick(random, 0xA0))
                             : Byte(Pick(random, 256));
            }
            // Without a table, loaded may still hold that of an earlier case, so the model gets
            // null instead.
            const model::Run want = model::Expected(
                model::ByChar(text, direction, c.table != nullptr ? &loaded : nullptr));
            ExpectEveryCut(converter, text, want,
                           std::string(c.from) + " to " + c.to + ", " +
                               std::to_string(n) + " bytes");
            if (HasFailure())
                break;
        }
        dravon_close(&converter);
    }
}

// UTF-8 text of every kind its reading tells apart: characters the input
// side names (the fixture's letters most), others, ASCII, line feeds, a
// BOM, and what is no UTF-8.
Bytes RandomUtf8(size_t tokens, const std::vector<uint32_t> &named, std::mt19937 &random)
{
    // The last six are not UTF-8 by themselves: FF occurs in no character, C0 AF is overlong, ED
    // A0 80 encodes a surrogate, E5 and F0 9F are cut short, and 80 continues nothing. Neighbours
    // may still complete one, as E5 80 80 is a character.
    static const Bytes kPieces[] = {{'x'},
                                    {'\n'},
                                    {0xEF, 0xBB, 0xBF},
                                    {0xF0, 0x9F, 0x98, 0x80},
                                    {0xC3, 0xA9},
                                    {0xFF},
                                    {0xC0, 0xAF},
                                    {0xED, 0xA0, 0x80},
                                    {0xE5},
                                    {0xF0, 0x9F},
                                    {0x80}};
    Bytes text;
    for (size_t k = 0; k < tokens; ++k) {
        // Values 13 to 23 pick the eleven pieces, so the bound 24 must grow with kPieces. named
        // needs at least 13 characters, with the letters in front.
        const unsigned r = Pick(random, 24);
        Bytes piece;
        if (r < 10) {
            // A letter: the first named characters are the fixture's.
            piece = model::Utf8Of(named[Pick(random, 13)]);
        } else if (r < 13) {
            piece =
                model::Utf8Of(named[Pick(random, static_cast<unsigned>(named.size()))]);
        } else {
            piece = kPieces[r - 13];
        }
        text.insert(text.end(), piece.begin(), piece.end());
    }
    return text;
}

TEST(ConverterModel, Utf8IsTheModelsInAnyPieces)
{
    // Names starting with zh_ are the UTF-8 sides, and the test tells them by that prefix. records
    // is the length of the table file: 14758 is 94 rows of 157 columns, the full range of
    // UniCharIndex.
    const struct {
        const char *from, *to;
        Encoding modelFrom, modelTo;
        const char *table;
        int32_t records;
    } cases[] = {
        {"zh_CN.UTF-8", "zh_TW.UTF-8", Encoding::Gbk, Encoding::Big5, "gbk-to-big5.cod",
         23940},
        {"zh_CN.UTF-8", "big5", Encoding::Gbk, Encoding::Big5, "gbk-to-big5.cod", 23940},
        {"gbk", "zh_TW.UTF-8", Encoding::Gbk, Encoding::Big5, "gbk-to-big5.cod", 23940},
        {"zh_TW.UTF-8", "zh_CN.UTF-8", Encoding::Big5, Encoding::Gbk, "big5-to-gbk.cod",
         19782},
        {"zh_TW.UTF-8", "gb2312", Encoding::Big5, Encoding::Gb2312, "dravonbg.cod",
         14758},
        {"big5", "zh_CN.UTF-8", Encoding::Big5, Encoding::Gbk, "big5-to-gbk.cod", 19782},
    };
    std::mt19937 random(22);
    static CharTbl loaded;
    for (const auto &c : cases) {
        const bool utf8In = std::string(c.from).rfind("zh_", 0) == 0;
        const bool utf8Out = std::string(c.to).rfind("zh_", 0) == 0;
        const bool gbInput = c.modelFrom != Encoding::Big5;
        DataDir dir;
        RandomData(dir, c.table, c.records, c.modelFrom, c.modelTo, random, loaded);

        // The sides: each character of the table a character of its own
        // (the fixture's letters first), some of them another character
        // in UTF-8 output, the square always; most output codes a
        // character.
        model::UnicodeSides sides;
        std::vector<uint32_t> named;
        std::string input, output;
        const unsigned inSquare = gbInput ? 0xA1F5 : 0xA1BC;
        const unsigned outSquare = gbInput ? 0xA1BC : 0xA1F5;
        std::vector<unsigned> codes;
        // B0A1 to B0AD, the thirteen letters, go first so that they become the first characters of
        // named, where RandomUtf8 looks for them. The loop after this skips them, so no code is
        // listed twice.
        for (unsigned trail = 0xA1; trail <= 0xAD; ++trail)
            codes.push_back(0xB000 | trail);
        for (unsigned code = 0x8140; code <= 0xFEFE; ++code)
            if (code >> 8 != 0xB0 || (code & 0xFF) < 0xA1 || (code & 0xFF) > 0xAD)
                codes.push_back(code);
        char line[48];
        for (const unsigned code : codes) {
            // Drops bytes that are no trail. For Big5, 80 to A0 would land on columns 64 to 96 in
            // the arithmetic of UniCharIndex, which A2 to C2 already have, and give one record two
            // characters.
            const unsigned trail = code & 0xFF;
            if (trail < 0x40 || trail == 0x7F || trail == 0xFF ||
                (!gbInput && trail >= 0x80 && trail < 0xA1))
                continue;
            const int32_t r = model::RecordOf(code >> 8, trail, c.modelFrom, c.modelTo);
            if (r < 0)
                continue;
            const auto &entry = loaded.entry[r + 1];
            // The same three conditions under which CounterpartOf keeps a pair; such a code gets
            // no character, so texts also meet codes without a name.
            if (entry[0] == 0x20 || entry[0] == 0 || entry[1] == 0)
                continue;
            // At most 126 leads by 190 trails, 23940 codes, pass the filter, so the last character
            // is at most AB83: four digits, and short of the surrogates at D800.
            const uint32_t ch = 0x4E00 + static_cast<uint32_t>(named.size());
            named.push_back(ch);
            sides.input[code] = ch;
            // A code that turns into the output square without being the input square itself.
            const bool square =
                static_cast<unsigned>(entry[0] << 8 | entry[1]) == outSquare &&
                code != inSquare;
            const int n = std::snprintf(line, sizeof line, "%04X\t%04X", code, ch);
            input.append(line, static_cast<size_t>(n));
            if (square || Pick(random, 8) == 0) {
                // Five digits, 28140 to 2FEFE, apart from the other two ranges used here, so a
                // wrong choice of column shows in the output.
                sides.wide[code] = 0x20000 + code;
                std::snprintf(line, sizeof line, "\t%05X", 0x20000 + code);
                input += line;
            }
            input += '\n';
        }
        for (unsigned code = 0x8140; code <= 0xFEFE; ++code) {
            if (Pick(random, 16) == 0)
                continue;
            // Stays within 3400 to 4CFF, below the input characters: A440 leaves the remainder E40
            // and gives 4240. Codes 1900 (hex) apart share a character. Invalid trails are listed
            // too, and about one code in 16 is left without a character.
            sides.output[code] = 0x3400 + code % 0x1900;
            const int n = std::snprintf(line, sizeof line, "%04X\t%04X\n", code,
                                        0x3400 + code % 0x1900);
            output.append(line, static_cast<size_t>(n));
        }
        dir.Write(gbInput ? "unicode-gbk.txt" : "unicode-cp950.txt",
                  Bytes(input.begin(), input.end()));
        dir.Write(gbInput ? "unicode-cp950.txt" : "unicode-gbk.txt",
                  Bytes(output.begin(), output.end()));

        dravon_converter *converter = nullptr;
        ASSERT_EQ(dravon_open(&converter, c.from, c.to, dir.Path().c_str(), 0), DRAVON_OK)
            << dravon_error_path(converter) << ": " << dravon_error_reason(converter);
        const std::string what = std::string(c.from) + " to " + c.to;
        for (size_t tokens : {0, 1, 3, 20, 60, 120, 400}) {
            const Bytes text =
                utf8In ? RandomUtf8(tokens, named, random) : RandomText(tokens, random);
            model::Run want = model::Expected(
                model::Utf8Mode(text, utf8In, utf8Out, c.modelFrom, c.modelTo, loaded,
                                &FixturePhrases(), sides));
            // The converter has to count the bytes it was handed, UTF-8 or not, so the count comes
            // from text itself and not from the model's run.
            want.counts.bytes = text.size();
            ExpectEveryCut(converter, text, want,
                           what + ", " + std::to_string(text.size()) + " bytes");
            if (HasFailure())
                break;
        }
        dravon_close(&converter);
    }
}

}  // namespace
}  // namespace dravon::test
