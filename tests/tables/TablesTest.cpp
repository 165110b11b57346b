// The shipped tables, read from the working directory as a host reads them,
// converting real text and the characters whose choice matters.  Expected
// bytes are the GB2312 and Big5 (code page 950) encodings of the text in
// the comment or label.
#include <gtest/gtest.h>

#include <string>

#include "ShippedTables.h"

namespace dravon::test {
namespace {

// A text and the exact bytes it must become. The test that holds the array decides the direction.
struct Sentence {
    const char *from;
    const char *to;
};

TEST_F(ShippedTablesTest, ConvertsGbSentencesToBig5)
{
    // A \x escape takes in every hex digit that follows it, so a literal is split where a trail
    // byte is one: C3 44 is written "\xC3" "D", as "\xC3D" would be a single number too large for
    // a byte. "\xB3o" needs no split, since 'o' is no hex digit.
    const Sentence sentences[] = {
        // 我们说这个问题后来发生了什么变化？
        // 我們說這個問題後來發生了什麼變化？
        {"\xCE\xD2\xC3\xC7\xCB\xB5\xD5\xE2\xB8\xF6\xCE\xCA\xCC\xE2\xBA\xF3\xC0\xB4\xB7"
         "\xA2\xC9\xFA\xC1\xCB\xCA\xB2\xC3\xB4\xB1\xE4\xBB\xAF\xA3\xBF",
         "\xA7\xDA\xAD\xCC\xBB\xA1\xB3o\xAD\xD3\xB0\xDD\xC3"
         "D\xAB\xE1\xA8\xD3\xB5o\xA5\xCD\xA4"
         "F\xA4\xB0\xBB\xF2\xC5\xDC\xA4\xC6\xA1H"},
        // 中国历史很长，一分钟也不能浪费。
        // 中國歷史很長，一分鐘也不能浪費。
        {"\xD6\xD0\xB9\xFA\xC0\xFA\xCA\xB7\xBA\xDC\xB3\xA4\xA3\xAC\xD2\xBB\xB7\xD6\xD6"
         "\xD3\xD2\xB2\xB2\xBB\xC4\xDC\xC0\xCB\xB7\xD1\xA1\xA3",
         "\xA4\xA4\xB0\xEA\xBE\xFA\xA5v\xAB\xDC\xAA\xF8\xA1"
         "A\xA4@\xA4\xC0\xC4\xC1\xA4]\xA4\xA3\xAF\xE0\xAE\xF6\xB6O\xA1"
         "C"},
        // 他在里面等着，心情轻松。
        // 他在裏面等著，心情輕鬆。
        {"\xCB\xFB\xD4\xDA\xC0\xEF\xC3\xE6\xB5\xC8\xD7\xC5\xA3\xAC\xD0\xC4\xC7\xE9\xC7"
         "\xE1\xCB\xC9\xA1\xA3",
         "\xA5L\xA6"
         "b\xF9\xD8\xAD\xB1\xB5\xA5\xB5\xDB\xA1"
         "A\xA4\xDF\xB1\xA1\xBB\xB4\xC3P\xA1"
         "C"},
        // Big5 与 GB2312：（１）“引号”、《书名》……――完。
        // Big5 與 GB2312：（１）“引號”、《書名》……——完。
        {"Big5 \xD3\xEB "
         "GB2312\xA3\xBA\xA3\xA8\xA3\xB1\xA3\xA9\xA1\xB0\xD2\xFD\xBA\xC5\xA1\xB1\xA1\xA2"
         "\xA1\xB6\xCA\xE9\xC3\xFB\xA1\xB7\xA1\xAD\xA1\xAD\xA1\xAA\xA1\xAA\xCD\xEA\xA1"
         "\xA3",
         "Big5 \xBBP GB2312\xA1G\xA1]\xA2\xB0\xA1^\xA1\xA7\xA4\xDE\xB8\xB9\xA1\xA8\xA1"
         "B\xA1m\xAE\xD1\xA6W\xA1n\xA1K\xA1K\xA1X\xA1X\xA7\xB9\xA1"
         "C"},
    };
    for (const auto &s : sentences) {
        EXPECT_EQ(ToBig5(s.from), s.to);
    }
}

// Many Big5 trails are ASCII bytes, so a converter that lost the pairing would show here. In the
// last sentence A4 46 41 42 43 is 了 followed by ABC: it must become C1 CB 41 42 43, with the 46
// taken as a trail and the 41 as a letter. The first sentence also has two characters merging, as
// BB4F and BBE4 both become CCA8.
TEST_F(ShippedTablesTest, ConvertsBig5SentencesToGb)
{
    const Sentence sentences[] = {
        // 臺灣的颱風來了，大家都躲在屋裡。
        // 台湾的台风来了，大家都躲在屋里。
        {"\xBBO\xC6W\xAA\xBA\xBB\xE4\xAD\xB7\xA8\xD3\xA4"
         "F\xA1"
         "A\xA4j\xAE"
         "a\xB3\xA3\xB8\xFA\xA6"
         "b\xAB\xCE\xB8\xCC\xA1"
         "C",
         "\xCC\xA8\xCD\xE5\xB5\xC4\xCC\xA8\xB7\xE7\xC0\xB4\xC1\xCB\xA3\xAC\xB4\xF3\xBC"
         "\xD2\xB6\xBC\xB6\xE3\xD4\xDA\xCE\xDD\xC0\xEF\xA1\xA3"},
        // 這個鐘錶店的老闆說：「請等一下！」
        // 这个钟表店的老板说：「请等一下！」
        {"\xB3o\xAD\xD3\xC4\xC1\xBF\xF6\xA9\xB1\xAA\xBA\xA6\xD1\xC1\xF3\xBB\xA1\xA1G\xA1u"
         "\xBD\xD0\xB5\xA5\xA4@\xA4U\xA1I\xA1v",
         "\xD5\xE2\xB8\xF6\xD6\xD3\xB1\xED\xB5\xEA\xB5\xC4\xC0\xCF\xB0\xE5\xCB\xB5\xA3"
         "\xBA\xA1\xB8\xC7\xEB\xB5\xC8\xD2\xBB\xCF\xC2\xA3\xA1\xA1\xB9"},
        // 約翰·史密斯寫了ABC三本書。
        // 约翰・史密斯写了ABC三本书。
        {"\xAC\xF9\xBF\xAB\xA1P\xA5v\xB1K\xB4\xB5\xBCg\xA4"
         "FABC\xA4T\xA5\xBB\xAE\xD1\xA1"
         "C",
         "\xD4\xBC\xBA\xB2\xA1\xA4\xCA\xB7\xC3\xDC\xCB\xB9\xD0\xB4\xC1\xCB"
         "ABC\xC8\xFD\xB1\xBE\xCA\xE9\xA1\xA3"},
    };
    for (const auto &s : sentences) {
        EXPECT_EQ(ToGb(s.from), s.to);
    }
}

// A GB2312 character, the Big5 one it becomes, and the GB2312 one that
// comes back from there.
struct Trip {
    // Three characters in the order of the fields below: the source, its Big5 form and what comes
    // back. It only names the row in a failure and is never converted.
    const char *label;
    const char *gb;
    const char *big5;
    // Kept apart from gb because a round trip need not restore its source, though each row below
    // expects that it does.
    const char *back;
};

// Taking the array by reference lets N be deduced, so rows can be added without a count to
// maintain.
template <size_t N>
void ExpectTrips(const Trip (&trips)[N])
{
    for (const auto &t : trips) {
        SCOPED_TRACE(t.label);
        EXPECT_EQ(ToBig5(t.gb), t.big5);
        // Starts from the expected Big5 code, not from what ToBig5 returned, so a wrong entry in
        // one table does not also fail the check of the other.
        EXPECT_EQ(ToGb(t.big5), t.back);
    }
}

// One simplified character often stands for several traditional ones, and the table can name just
// one of them. These rows pin that choice: 里 C0EF goes to 裏 F9D8, although 裡 B8CC also becomes
// C0EF on the way back. A change of the choice would still leave valid text, so only an expected
// code can reveal it.
TEST_F(ShippedTablesTest, ChoosesTheUsualCounterpart)
{
    const Trip trips[] = {
        {"后後后", "\xBA\xF3", "\xAB\xE1", "\xBA\xF3"},
        {"发發发", "\xB7\xA2", "\xB5o", "\xB7\xA2"},
        {"干幹干", "\xB8\xC9",
         "\xB7"
         "F",
         "\xB8\xC9"},
        {"里裏里", "\xC0\xEF", "\xF9\xD8", "\xC0\xEF"},
        {"台臺台", "\xCC\xA8", "\xBBO", "\xCC\xA8"},
        {"国國国", "\xB9\xFA", "\xB0\xEA", "\xB9\xFA"},
        {"们們们", "\xC3\xC7", "\xAD\xCC", "\xC3\xC7"},
        {"说說说", "\xCB\xB5", "\xBB\xA1", "\xCB\xB5"},
        {"这這这", "\xD5\xE2", "\xB3o", "\xD5\xE2"},
        {"着著着", "\xD7\xC5", "\xB5\xDB", "\xD7\xC5"},
        {"么麼么", "\xC3\xB4", "\xBB\xF2", "\xC3\xB4"},
        {"面面面", "\xC3\xE6", "\xAD\xB1", "\xC3\xE6"},
        {"系系系", "\xCF\xB5", "\xA8t", "\xCF\xB5"},
        {"只只只", "\xD6\xBB", "\xA5u", "\xD6\xBB"},
        {"复復复", "\xB8\xB4", "\xB4_", "\xB8\xB4"},
        {"钟鐘钟", "\xD6\xD3", "\xC4\xC1", "\xD6\xD3"},
        {"历歷历", "\xC0\xFA", "\xBE\xFA", "\xC0\xFA"},
        {"范範范", "\xB7\xB6",
         "\xBD"
         "d",
         "\xB7\xB6"},
        {"松鬆松", "\xCB\xC9", "\xC3P", "\xCB\xC9"},
        {"余餘余", "\xD3\xE0", "\xBEl", "\xD3\xE0"},
        {"谷谷谷", "\xB9\xC8", "\xA8\xA6", "\xB9\xC8"},
        {"丑醜丑", "\xB3\xF3", "\xC1\xE0", "\xB3\xF3"},
        {"斗鬥斗", "\xB6\xB7", "\xB0\xAB", "\xB6\xB7"},
        {"叶葉叶", "\xD2\xB6", "\xB8\xAD", "\xD2\xB6"},
        {"云雲云", "\xD4\xC6", "\xB6\xB3", "\xD4\xC6"},
        {"几幾几", "\xBC\xB8", "\xB4X", "\xBC\xB8"},
        {"才才才", "\xB2\xC5", "\xA4~", "\xB2\xC5"},
        {"出出出", "\xB3\xF6", "\xA5X", "\xB3\xF6"},
        {"征徵征", "\xD5\xF7", "\xBCx", "\xD5\xF7"},
        {"冲衝冲", "\xB3\xE5", "\xBD\xC4", "\xB3\xE5"},
        {"准準准", "\xD7\xBC", "\xB7\xC7", "\xD7\xBC"},
        {"伙夥伙", "\xBB\xEF", "\xB9\xD9", "\xBB\xEF"},
        {"划劃划", "\xBB\xAE", "\xB9\xBA", "\xBB\xAE"},
        {"蒙蒙蒙", "\xC3\xC9", "\xBBX", "\xC3\xC9"},
        {"录錄录", "\xC2\xBC", "\xBF\xFD", "\xC2\xBC"},
        {"吃吃吃", "\xB3\xD4", "\xA6Y", "\xB3\xD4"},
        {"签簽签", "\xC7\xA9", "\xC3\xB1", "\xC7\xA9"},
    };
    ExpectTrips(trips);
}

TEST_F(ShippedTablesTest, ConvertsPunctuationAndFullwidthForms)
{
    // Fullwidth forms are sampled at the ends of their ranges. The digits keep one distance, A3B0
    // to A2AF and A3B9 to A2B8, but the letters do not share it and run over into another row:
    // A3C1 goes to A2CF, while A3FA goes to A343. The labels of the middle dot and the dash show
    // that the two sides may name different Unicode characters for the same mark.
    const Trip trips[] = {
        {"，，，", "\xA3\xAC",
         "\xA1"
         "A",
         "\xA3\xAC"},
        {"。。。", "\xA1\xA3",
         "\xA1"
         "C",
         "\xA1\xA3"},
        {"、、、", "\xA1\xA2",
         "\xA1"
         "B",
         "\xA1\xA2"},
        {"；；；", "\xA3\xBB",
         "\xA1"
         "F",
         "\xA3\xBB"},
        {"：：：", "\xA3\xBA", "\xA1G", "\xA3\xBA"},
        {"？？？", "\xA3\xBF", "\xA1H", "\xA3\xBF"},
        {"！！！", "\xA3\xA1", "\xA1I", "\xA3\xA1"},
        {"“““", "\xA1\xB0", "\xA1\xA7", "\xA1\xB0"},
        {"”””", "\xA1\xB1", "\xA1\xA8", "\xA1\xB1"},
        {"‘‘‘", "\xA1\xAE", "\xA1\xA5", "\xA1\xAE"},
        {"’’’", "\xA1\xAF", "\xA1\xA6", "\xA1\xAF"},
        {"（（（", "\xA3\xA8", "\xA1]", "\xA3\xA8"},
        {"）））", "\xA3\xA9", "\xA1^", "\xA3\xA9"},
        {"《《《", "\xA1\xB6", "\xA1m", "\xA1\xB6"},
        {"》》》", "\xA1\xB7", "\xA1n", "\xA1\xB7"},
        {"【【【", "\xA1\xBE", "\xA1i", "\xA1\xBE"},
        {"】】】", "\xA1\xBF", "\xA1j", "\xA1\xBF"},
        {"………", "\xA1\xAD", "\xA1K", "\xA1\xAD"},
        {"～～～", "\xA1\xAB", "\xA1\xE3", "\xA1\xAB"},
        {"・·・", "\xA1\xA4", "\xA1P", "\xA1\xA4"},
        {"―—―", "\xA1\xAA", "\xA1X", "\xA1\xAA"},
        {"ＡＡＡ", "\xA3\xC1", "\xA2\xCF", "\xA3\xC1"},
        {"ｚｚｚ", "\xA3\xFA",
         "\xA3"
         "C",
         "\xA3\xFA"},
        {"０００", "\xA3\xB0", "\xA2\xAF", "\xA3\xB0"},
        {"９９９", "\xA3\xB9", "\xA2\xB8", "\xA3\xB9"},
        {"　　　", "\xA1\xA1", "\xA1@", "\xA1\xA1"},
    };
    ExpectTrips(trips);
}

// Traditional characters that only the Big5 side has, several of them
// merging into one simplified character.
TEST_F(ShippedTablesTest, SimplifiesBig5Variants)
{
    // Checked in one direction only, as these characters do not survive a round trip: 裡 B8CC
    // becomes C0EF, which goes back to 裏 F9D8. The bytes alone do not tell the charset: C3B4 is 繫
    // here, but 么 in GB2312. In 穀 the trail is a backslash, 5C, written as an escape.
    const struct {
        const char *label;
        const char *big5;
        const char *gb;
    } cases[] = {
        {"裡里", "\xB8\xCC", "\xC0\xEF"},
        {"檯台", "\xC2i", "\xCC\xA8"},
        {"颱台", "\xBB\xE4", "\xCC\xA8"},
        {"係系", "\xABY", "\xCF\xB5"},
        {"繫系", "\xC3\xB4", "\xCF\xB5"},
        {"鍾钟", "\xC1\xE9", "\xD6\xD3"},
        {"隻只", "\xB0\xA6", "\xD6\xBB"},
        {"複复", "\xBD\xC6", "\xB8\xB4"},
        {"覆覆", "\xC2\xD0", "\xB8\xB2"},
        {"穀谷", "\xBD\\", "\xB9\xC8"},
        {"乾干", "\xB0\xAE", "\xB8\xC9"},
        {"於于", "\xA9\xF3", "\xD3\xDA"},
        {"麼么", "\xBB\xF2", "\xC3\xB4"},
        {"著着", "\xB5\xDB", "\xD7\xC5"},
        {"鬆松", "\xC3P", "\xCB\xC9"},
        {"為为", "\xAC\xB0", "\xCE\xAA"},
        {"牠它",
         "\xA8"
         "e",
         "\xCB\xFC"},
        {"‧・",
         "\xA1"
         "E",
         "\xA1\xA4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ToGb(c.big5), c.gb);
    }
}

// A character the other side lacks becomes the other side's white square
// (GB2312 A1F5, Big5 A1BC), or a close form where there is one; a code that
// is not a character passes unchanged.
TEST_F(ShippedTablesTest, MarksWhatTheOtherSideLacks)
{
    // The square loses the character for good: 酶, ぁ and ⒑ all end as A1BC. A kept code can still
    // be recovered. A2A1 is kept because row A2 of GB2312 begins at B1, and AAA1 because the
    // symbol rows end at A9. On the other side C6A1 and A3F0 have the shape of Big5 codes and are
    // kept all the same, so shape alone does not make a character.
    const struct {
        const char *label;
        const char *from;
        const char *to;
    } toBig5[] =
        {
            {"酶 to the square", "\xC3\xB8", "\xA1\xBC"},
            {"ぁ to the square", "\xA4\xA1", "\xA1\xBC"},
            {"⒑ to the square", "\xA2\xBA", "\xA1\xBC"},
            {"幺 to 么", "\xE7\xDB", "\xA4\\"},
            {"∶ to the plain colon ：", "\xA1\xC3", "\xA1G"},
            {"① to １", "\xA2\xD9", "\xA2\xB0"},
            {"㈠ to 一", "\xA2\xE5", "\xA4@"},
            {"┞ to ├", "\xA9\xC2", "\xA2u"},
            {"A2A1, not GB2312, kept", "\xA2\xA1", "\xA2\xA1"},
            {"AAA1, user-defined, kept", "\xAA\xA1", "\xAA\xA1"},
        },
      toGb[] = {
          {"絅 to the square", "\xD6\xE7", "\xA1\xF5"},
          {"╭ to ┌", "\xA2~", "\xA9\xB0"},
          {"︰ to ∶", "\xA1J", "\xA1\xC3"},
          {"C6A1, user-defined, kept", "\xC6\xA1", "\xC6\xA1"},
          {"A3F0, not Big5, kept", "\xA3\xF0", "\xA3\xF0"},
      };
    for (const auto &c : toBig5) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ToBig5(c.from), c.to);
    }
    for (const auto &c : toGb) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ToGb(c.from), c.to);
    }
}

// Every entry in range is either the no-counterpart mark or a code of the
// other charset, so no conversion writes bytes its reader cannot decode;
// every character of GB2312 has a code of Big5, if only the square.
TEST_F(ShippedTablesTest, EntriesAreCodesOfTheOtherCharset)
{
    // Visits all 94 x 94 = 8,836 codes. The 7,445 of GB2312 must have a Big5 code, and the other
    // 1,391 must carry the mark, which lets them pass unchanged.
    for (unsigned lead = 0xA1; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            // A code's entry lies one past its index; without the + 1 each code would be judged by
            // its neighbour's entry.
            const unsigned char *e = LocalCharTbl.entry[LocalCharIndex(lead, trail) + 1];
            if (!IsGb2312(lead, trail)) {
                EXPECT_EQ(e[0], kNoCounterpart) << std::hex << lead << trail;
            } else {
                // Tests the shape only: an unassigned code such as A3F0 would pass here.
                EXPECT_TRUE(IsBig5Shape(e[0], e[1])) << std::hex << lead << trail;
            }
        }
    }
    for (unsigned lead = 0xA1; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            // Leaves 89 leads with 157 trails each, 13,973 codes: leads from FA up and trails 7F
            // to A0 drop out before an index is computed from them.
            if (!IsBig5Shape(lead, trail)) {
                continue;
            }
            const unsigned char *e = UniCharTbl.entry[UniCharIndex(lead, trail) + 1];
            // Here the mark is accepted at any code, since Big5's shape also covers codes that are
            // no characters.
            if (e[0] != kNoCounterpart) {
                EXPECT_TRUE(IsGb2312(e[0], e[1])) << std::hex << lead << trail;
            }
        }
    }
}

}  // namespace
}  // namespace dravon::test
