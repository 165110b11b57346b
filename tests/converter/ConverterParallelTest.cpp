// A converter on several threads gives what it gives on one: the same
// bytes, findings (lines, columns, offsets, notes) and counts, with the
// shipped data, on random text cut into random pieces, across the places
// where it cannot cut (the notice of Traditional input, long lines,
// small inputs held until more comes).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "Support.h"

namespace dravon::test {
namespace {

using Result = model::Run;

struct Text {
    bool traditional;  // starts as Traditional GBK
    size_t longLine;   // bytes of a line with no line feed in the middle, or 0
};

// About size bytes of GBK or Big5 prose-like text: characters, among them
// ones with several counterparts and their phrases, ASCII, lines of all
// lengths, and sequences that are no character.
Bytes MakeText(std::mt19937 &random, bool gb, const Text &shape, size_t size)
{
    // 后 发 干 里 面 头发 皇后 in GBK; 後 發 乾 裡 麵 in Big5.
    static const std::vector<Bytes> kGbWords = {{0xBA, 0xF3},
                                                {0xB7, 0xA2},
                                                {0xB8, 0xC9},
                                                {0xC0, 0xEF},
                                                {0xC3, 0xE6},
                                                {0xCD, 0xB7, 0xB7, 0xA2},
                                                {0xBB, 0xCA, 0xBA, 0xF3}};
    static const std::vector<Bytes> kBig5Words = {
        {0xAB, 0xE1}, {0xB5, 0x6F}, {0xB0, 0xAE}, {0xB8, 0xCC}, {0xC4, 0xD1}};
    static const std::vector<Bytes> kOdd = {
        {0x80}, {0xFF}, {0xB0, '\n'}, {0x81, 0x30, 0x81, 0x30}, {0x81, 0x40}, {0xA1}};
    const std::vector<Bytes> &words = gb ? kGbWords : kBig5Words;
    Bytes text;
    if (shape.traditional) {  // 這裡說們國語學習 three times
        const Bytes line = {0xDF, 0x40, 0xD1, 0x65, 0xD5, 0x66, 0x82, 0x83,
                            0x87, 0xF8, 0xD5, 0x5A, 0x8C, 0x57, 0xC1, 0x95};
        for (int k = 0; k < 3; ++k)
            text.insert(text.end(), line.begin(), line.end());
    }
    size_t line = 0;
    size_t lineLength = random() % 200;
    while (text.size() < size) {
        if (shape.longLine > 0 && text.size() > size / 3 && text.size() < size / 2)
            lineLength = shape.longLine;
        const auto pick = static_cast<unsigned>(random() % 100);
        if (line >= lineLength) {
            text.push_back('\n');
            line = 0;
            lineLength = random() % 8 == 0 ? random() % 4000 : random() % 120;
            continue;
        }
        if (pick < 55) {
            text.push_back(static_cast<unsigned char>(gb ? 0xB0 + random() % 0x48
                                                         : 0xA4 + random() % 0x56));
            text.push_back(static_cast<unsigned char>(0xA1 + random() % 0x5E));
            line += 2;
        } else if (pick < 80) {
            const Bytes &w = words[random() % words.size()];
            text.insert(text.end(), w.begin(), w.end());
            line += w.size();
        } else if (pick < 98) {
            text.push_back(
                static_cast<unsigned char>(pick % 3 == 0 ? ' ' : 'a' + pick % 26));
            ++line;
        } else {
            const Bytes &o = kOdd[random() % kOdd.size()];
            text.insert(text.end(), o.begin(), o.end());
            line += o.size();
        }
    }
    return text;
}

// Cuts: many small pieces first, over the first bytes the notice reads,
// then pieces of any size up to a few megabytes.
std::vector<size_t> RandomCuts(std::mt19937 &random, size_t size)
{
    std::vector<size_t> cuts;
    size_t at = 0;
    while (true) {
        at += at < 100000 ? random() % 9000 : random() % (3u << 20);
        if (at >= size)
            return cuts;
        cuts.push_back(at);
    }
}

TEST(ConverterParallel, SameAsOneThread)
{
    const struct {
        const char *from, *to;
        Text shape;
        size_t size;
    } cases[] = {
        {"gbk", "big5", {false, 0}, 2u << 20},
        {"gb2312", "big5", {false, 600000}, 2u << 20},
        {"gbk", "big5", {true, 0}, 1u << 20},
        {"gbk", "gb2312", {false, 0}, 1u << 20},
        {"big5", "gbk", {false, 0}, 2u << 20},
        {"big5", "gb2312", {false, 300000}, 1u << 20},
        {"gbk", "big5", {false, 0}, 700000},
    };
    std::mt19937 random(23);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        const Bytes text =
            MakeText(random, std::string(c.from) != "big5", c.shape, c.size);
        dravon_converter *one = nullptr;
        dravon_converter *many = nullptr;
        ASSERT_EQ(dravon_open(&one, c.from, c.to, DRAVON_SHIPPED_DATA, 0), DRAVON_OK);
        ASSERT_EQ(dravon_open(&many, c.from, c.to, DRAVON_SHIPPED_DATA, 0), DRAVON_OK);
        const Result want = model::ConvertInPieces(one, text, {});
        if (c.shape.traditional) {
            EXPECT_EQ(want.counts.findings[DRAVON_FINDING_TRADITIONAL], 1u);
        }
        for (const uint32_t threads : {4u, 0u}) {
            SCOPED_TRACE(threads);
            ASSERT_EQ(dravon_set_threads(many, threads), DRAVON_OK);
            EXPECT_TRUE(model::ConvertInPieces(many, text, {}) == want);
            EXPECT_TRUE(model::ConvertInPieces(many, text,
                                               RandomCuts(random, text.size())) == want);
            // Findings not asked for are still counted.
            const Result quiet = model::ConvertInPieces(many, text, {}, 0);
            EXPECT_EQ(quiet.output, want.output);
            EXPECT_EQ(0, std::memcmp(&quiet.counts, &want.counts, sizeof want.counts));
        }
        dravon_close(&one);
        dravon_close(&many);
    }
}

// The threads can be changed between calls of one stream, and with
// DRAVON_BY_CHAR the call is accepted and converts on one.
TEST(ConverterParallel, ThreadsChangedMidStream)
{
    std::mt19937 random(5);
    const Bytes text = MakeText(random, true, {false, 0}, 2u << 20);
    dravon_converter *converter = nullptr;
    ASSERT_EQ(dravon_open(&converter, "gbk", "big5", DRAVON_SHIPPED_DATA, 0), DRAVON_OK);
    const Result want = model::ConvertInPieces(converter, text, {});
    Result got{DRAVON_OK, {}, {}, {}};
    const size_t cuts[] = {0, 700000, 1500000, text.size()};
    const uint32_t threads[] = {4, 1, 6};
    dravon_set_findings(converter, ~0u, nullptr, nullptr);
    for (size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(dravon_set_threads(converter, threads[k]), DRAVON_OK);
        const unsigned char *in = text.data() + cuts[k];
        size_t inSize = cuts[k + 1] - cuts[k];
        const size_t room = dravon_max_output(converter, inSize);
        Bytes out(room);
        unsigned char *o = out.data();
        size_t left = room;
        ASSERT_EQ(dravon_convert(converter, &in, &inSize, &o, &left), DRAVON_OK);
        got.output.insert(got.output.end(), out.data(), o);
    }
    Bytes end(dravon_max_output(converter, 0));
    unsigned char *o = end.data();
    size_t left = end.size();
    ASSERT_EQ(dravon_finish(converter, &o, &left), DRAVON_OK);
    got.output.insert(got.output.end(), end.data(), o);
    EXPECT_EQ(got.output, want.output);
    dravon_close(&converter);

    ASSERT_EQ(
        dravon_open(&converter, "gb2312", "big5", DRAVON_SHIPPED_DATA, DRAVON_BY_CHAR),
        DRAVON_OK);
    const Result byChar = model::ConvertInPieces(converter, text, {});
    ASSERT_EQ(dravon_set_threads(converter, 4), DRAVON_OK);
    EXPECT_TRUE(model::ConvertInPieces(converter, text, {}) == byChar);
    dravon_close(&converter);
    EXPECT_EQ(dravon_set_threads(nullptr, 2), DRAVON_ERROR_ARGUMENT);
}

}  // namespace
}  // namespace dravon::test
