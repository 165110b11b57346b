// The converter through its public interface against the reference model,
// in both modes and every conversion, on random tables and text: the
// whole input at once, cut at every point, and a byte at a time, each
// giving the model's bytes, findings and counts.
#include <gtest/gtest.h>

#include <random>

#include "Support.h"

namespace dravon::test {
namespace {

using model::Encoding;

struct Conversion {
    const char *from;
    const char *to;
    Encoding modelFrom;
    Encoding modelTo;
};

constexpr Conversion kConversions[] = {
    {"gb2312", "big5", Encoding::Gb2312, Encoding::Big5},
    {"gbk", "big5", Encoding::Gbk, Encoding::Big5},
    {"big5", "gbk", Encoding::Big5, Encoding::Gbk},
    {"big5", "gb2312", Encoding::Big5, Encoding::Gb2312},
    {"gbk", "gb2312", Encoding::Gbk, Encoding::Gb2312},
    {"gb2312", "gb2312", Encoding::Gb2312, Encoding::Gb2312},
    {"gb2312", "gbk", Encoding::Gb2312, Encoding::Gbk},
    {"gbk", "gbk", Encoding::Gbk, Encoding::Gbk},
    {"big5", "big5", Encoding::Big5, Encoding::Big5},
};

// A number below n.
unsigned Pick(std::mt19937 &random, unsigned n)
{
    return static_cast<unsigned>(random() % n);
}

unsigned char Byte(unsigned value)
{
    return static_cast<unsigned char>(value);
}

// The table a conversion reads, and its size in records.
const char *TableFile(const Conversion &c, int32_t &records)
{
    if (c.modelFrom != Encoding::Big5) {
        records = 23940;
        return "gbk-to-big5.cod";
    }
    if (c.modelTo == Encoding::Gb2312) {
        records = 14758;
        return "dravonbg.cod";
    }
    records = 19782;
    return "big5-to-gbk.cod";
}

// Entries of every kind: counterparts, the no-counterpart mark, zero
// entries and both squares; none with a byte the loader reads otherwise
// (CR, 0x1A).
void RandomTable(CharTbl &table, std::mt19937 &random)
{
    for (auto &entry : table.entry) {
        const unsigned r = Pick(random, 16);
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

// The fixture's letters are characters, whatever else the table holds.
void KeepLetters(CharTbl &table, const Conversion &c)
{
    for (unsigned trail = 0xA1; trail <= 0xDA; ++trail) {
        const int32_t record = model::RecordOf(0xB0, trail, c.modelFrom, c.modelTo);
        table.entry[record + 1][0] = 0xC1;
        table.entry[record + 1][1] = Byte(trail);
    }
}

// Text of every kind the reading tells apart, mostly the fixture's
// letters so that phrases apply and runs grow long.
Bytes RandomText(size_t tokens, std::mt19937 &random)
{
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
            text.push_back(Byte(0x80 + Pick(random, 0x80)));
        } else if (r == 14) {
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

void ExpectSame(const Converted &got, const Converted &want, const std::string &what)
{
    EXPECT_EQ(got.code, DRAVON_OK) << what;
    EXPECT_EQ(got.output, want.output) << what;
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
void ExpectEveryCut(dravon_converter *converter, const Bytes &text, const Converted &want,
                    const std::string &what)
{
    ExpectSame(ConvertInPieces(converter, text, {}), want, what + ", whole");
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        ExpectSame(ConvertInPieces(converter, text, {cut}), want,
                   what + ", cut at " + std::to_string(cut));
        if (::testing::Test::HasFailure())
            return;
    }
    std::vector<size_t> bytes;
    for (size_t k = 1; k <= text.size(); ++k)
        bytes.push_back(k);
    ExpectSame(ConvertInPieces(converter, text, bytes), want,
               what + ", a byte at a time");
}

TEST(ConverterModel, DefaultModeIsTheModelsInAnyPieces)
{
    std::mt19937 random(20261225);
    static CharTbl table, loaded;
    for (const Conversion &c : kConversions) {
        DataDir dir;
        dir.AddPhrases();
        int32_t records;
        const char *file = TableFile(c, records);
        RandomTable(table, random);
        KeepLetters(table, c);
        dir.WriteTable(file, table, records);
        loaded = CharTbl{};
        model::Load(ReadFile(dir.PathOf(file)), loaded);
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
                const Converted want = FromModel(
                    model::DefaultMode(text, c.modelFrom, c.modelTo, loaded,
                                       flags == 0 ? &FixturePhrases() : nullptr));
                ExpectEveryCut(converter, text, want,
                               what + ", " + std::to_string(text.size()) + " bytes");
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
    const struct {
        const char *from, *to;
        Direction direction;
        bool copy;
    } cases[] = {
        {"gb2312", "big5", Direction::GbToBig5, false},
        {"big5", "gb2312", Direction::Big5ToGb, false},
        {"big5", "big5", Direction::Big5ToGb, true},
    };
    for (const auto &c : cases) {
        DataDir dir;
        if (!c.copy) {
            for (auto &entry : table.entry) {
                const unsigned r = Pick(random, 8);
                entry[0] = r == 0 ? 0x20 : r == 1 ? 0 : Byte(0x21 + Pick(random, 0xDF));
                entry[1] = r == 1 ? 0 : Byte(0x21 + Pick(random, 0xDF));
            }
            dir.WriteTable(TableFileOf(c.direction), table, 29000);
            loaded = CharTbl{};
            model::Load(ReadFile(dir.PathOf(TableFileOf(c.direction))), loaded);
        }
        dravon_converter *converter = nullptr;
        ASSERT_EQ(
            dravon_open(&converter, c.from, c.to, dir.Path().c_str(), DRAVON_BY_CHAR),
            DRAVON_OK);
        for (size_t n : {0, 1, 2, 3, 50, 200, 300}) {
            Bytes text(n);
            for (auto &b : text) {
                const unsigned r = Pick(random, 8);
                b = r == 0   ? 0
                    : r == 1 ? '\n'
                    : r < 4  ? Byte(Pick(random, 0xA0))
                             : Byte(Pick(random, 256));
            }
            const Converted want =
                FromModel(model::ByChar(text, c.direction, c.copy ? nullptr : &loaded));
            ExpectEveryCut(converter, text, want,
                           std::string(c.from) + " to " + c.to + ", " +
                               std::to_string(n) + " bytes");
            if (HasFailure())
                break;
        }
        dravon_close(&converter);
    }
}

}  // namespace
}  // namespace dravon::test
