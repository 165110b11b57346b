// Each plain scan this machine can run against the rule written out byte
// by byte, on random text of single bytes, pairs with trail bytes on
// either side of 0x80 and bytes that start no character, at every length
// to past a few vectors: what it converts, where it stops, where the run
// before the stop begins, and the position after it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "converter/CodeMap.h"
#include "converter/PlainScan.h"

namespace dravon::test {
namespace {

using converter::PlainFound;
using converter::Position;

struct Expected {
    PlainFound found;
    Position at;
    std::vector<unsigned char> out;
};

// The rule as PlainScan.h says it.
Expected Rule(const std::vector<unsigned char> &in, const uint16_t *plain, Position at)
{
    Expected e{{0, 0, 0}, at, {}};
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] < 0x80) {
            e.out.push_back(in[i]);
            if (in[i] == '\n')
                e.at = Position{e.at.line + 1, 1};
            else
                ++e.at.column;
            e.found.runStart = ++i;
            continue;
        }
        if (plain == nullptr || i + 1 == in.size())
            break;
        const uint16_t pair = plain[in[i] << 8 | in[i + 1]];
        if (pair == 0)
            break;
        unsigned char bytes[2];
        std::memcpy(bytes, &pair, 2);
        e.out.insert(e.out.end(), bytes, bytes + 2);
        ++e.found.pairs;
        ++e.at.column;
        i += 2;
    }
    e.found.bytes = i;
    return e;
}

// Mostly pairs of GB2312's range and runs of single bytes, as in prose,
// with now and then a pair that is not plain, a trail byte below 0x80 and
// a byte that no character starts with.
std::vector<unsigned char> RandomText(std::mt19937 &random, size_t n, unsigned rare)
{
    std::vector<unsigned char> text;
    auto pick = [&](unsigned a, unsigned b) {
        return static_cast<unsigned char>(
            std::uniform_int_distribution<unsigned>(a, b)(random));
    };
    while (text.size() < n) {
        const unsigned what = pick(0, 99);
        if (what < 60) {
            text.push_back(pick(0xB0, 0xB3));
            text.push_back(pick(0xA1, 0xA8));
        } else if (what < 80) {
            static const char kSingles[] = "a %\n\n1";
            text.push_back(static_cast<unsigned char>(kSingles[pick(0, 5)]));
        } else if (what < 80 + rare) {
            static const unsigned char kOdd[] = {0x80, 0xFF, 0x81, 0xB0};
            text.push_back(kOdd[pick(0, 3)]);
            text.push_back(pick(0, 1) != 0 ? pick(0x40, 0x7E) : pick(0xA1, 0xFE));
        } else {
            text.push_back(pick(0xB0, 0xB3));
            text.push_back(pick(0xA1, 0xA8));
        }
    }
    text.resize(n);
    return text;
}

TEST(PlainScanTest, EveryScanKeepsTheRule)
{
    // Plain: every pair led by 0x81 to 0xFE but those with a trail byte
    // from 0xA7 on and every eighth of the rest (written as the pair
    // swapped, so that its place shows).
    static uint16_t plain[0x10000];
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
            if (trail < 0xA7 && (lead + trail) % 8 != 0)
                plain[lead << 8 | trail] = static_cast<uint16_t>(trail << 8 | lead);
    std::mt19937 random(23);
    const converter::PlainScanKinds kinds = converter::RunnablePlainScans();
    for (size_t k = 0; k < kinds.count; ++k) {
        const converter::PlainScanKind &kind = kinds.kinds[k];
        for (size_t n = 0; n <= 80; ++n) {
            for (unsigned round = 0; round < 40; ++round) {
                // Rare odd pairs in most texts, so that some scans go far.
                const std::vector<unsigned char> text =
                    RandomText(random, n, round % 4 == 0 ? 20 : 1);
                for (const uint16_t *map : {static_cast<const uint16_t *>(plain),
                                            static_cast<const uint16_t *>(nullptr)}) {
                    const Position from{3, 5};
                    const Expected want = Rule(text, map, from);
                    // The input exactly its size, so that a sanitizer sees
                    // any read past it; guards around the output.
                    std::vector<unsigned char> in(text);
                    std::vector<unsigned char> out(n + 32, 0xEE);
                    Position at = from;
                    const PlainFound got =
                        kind.scan(in.data(), n, out.data() + 16, map, at);
                    SCOPED_TRACE(std::string(kind.name) + " length " + std::to_string(n) +
                                 " round " + std::to_string(round) +
                                 (map == nullptr ? " no plain pairs" : ""));
                    ASSERT_EQ(got.bytes, want.found.bytes);
                    ASSERT_EQ(got.runStart, want.found.runStart);
                    ASSERT_EQ(got.pairs, want.found.pairs);
                    ASSERT_EQ(at.line, want.at.line);
                    ASSERT_EQ(at.column, want.at.column);
                    ASSERT_TRUE(
                        std::equal(want.out.begin(), want.out.end(), out.begin() + 16));
                    for (size_t g = 0; g < 16; ++g) {
                        ASSERT_EQ(out[g], 0xEE);
                        ASSERT_EQ(out[16 + n + g], 0xEE);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace dravon::test
