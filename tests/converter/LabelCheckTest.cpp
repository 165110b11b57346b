// dravon_check_label on the committed samples, their UTF-8 and their
// Traditional text in GBK, whole and cut short, and on what is too
// little to tell.
#include <gtest/gtest.h>

#include <string>

#include "Support.h"

namespace dravon::test {
namespace {

const char kSampleUtf8[] = "这是一段用来试验转换的短文。\n"
                           "秋天的早上，河边的小路上没有什么人，只有几只鸟在树上叫。\n"
                           "老张每天六点起床，先给花浇水，再泡一壶茶，坐在窗前读报纸。\n";

Bytes Sample(const char *name)
{
    return ReadFile(std::string(DRAVON_EXAMPLES_DIR) + "/" + name);
}

// The Big5 sample converted to GBK, its Traditional characters kept.
Bytes TraditionalInGbk()
{
    // The buffer is returned whole, without a look at room. This relies on the output being as
    // long as the input: ASCII takes one byte and a character two in both encodings.
    dravon_converter *c = nullptr;
    EXPECT_EQ(dravon_open(&c, "big5", "gbk", DRAVON_SHIPPED_DATA, DRAVON_NO_PHRASES),
              DRAVON_OK);
    const Bytes big5 = Sample("sample-big5.txt");
    Bytes out(big5.size());
    const unsigned char *in = big5.data();
    size_t inSize = big5.size();
    unsigned char *o = out.data();
    size_t room = out.size();
    EXPECT_EQ(dravon_convert(c, &in, &inSize, &o, &room), DRAVON_OK);
    // Finish goes on with the same o and room, so what the converter still held lands behind what
    // convert wrote.
    EXPECT_EQ(dravon_finish(c, &o, &room), DRAVON_OK);
    dravon_close(&c);
    return out;
}

// Cuts by bytes, not characters, so it can split one. n must not exceed the size, as nothing
// checks it.
Bytes Prefix(const Bytes &bytes, size_t n)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(LabelCheck, TellsWhatTheSampleLooksLike)
{
    const Bytes gb = Sample("sample-gb2312.txt");
    const Bytes big5 = Sample("sample-big5.txt");
    // The size less 1 leaves out the literal's terminating zero.
    const Bytes utf8(kSampleUtf8, kSampleUtf8 + sizeof kSampleUtf8 - 1);
    // Only ASCII follows the mark, so the mark alone has to carry the strong UTF-8 verdict
    // expected below.
    const Bytes bom = {0xEF, 0xBB, 0xBF, 'a', 'b', '\n'};
    const Bytes ascii = {'p', 'l', 'a', 'i', 'n', '\n'};
    // Two GB2312 characters that happen to be valid UTF-8 (CB B5 is U+02F5).
    const Bytes shuo = {0xCB, 0xB5, 0xCB, 0xB5, '\n'};
    const struct {
        const char *description;
        const char *label;
        // Held by value, so the temporaries from Prefix and TraditionalInGbk last as long as the
        // table.
        Bytes sample;
        int32_t looks;
        // 1 is expected only where the sample contradicts its label. A short sample can contradict
        // it and still give 0: nine bytes of UTF-8 do, while 50 bytes give 1. Those 50 are the
        // first line's 43, two characters of three bytes and one byte of the next.
        int32_t strong;
    } cases[] = {
        {"GB2312 as gb2312", "gb2312", gb, DRAVON_LOOKS_AS_LABELLED, 0},
        {"GB2312 as gbk", "GBK", gb, DRAVON_LOOKS_AS_LABELLED, 0},
        {"GB2312 as big5", "big5", gb, DRAVON_LOOKS_GBK, 1},
        {"Big5 as big5", "cp950", big5, DRAVON_LOOKS_AS_LABELLED, 0},
        {"Big5 as gb2312", "gb2312", big5, DRAVON_LOOKS_BIG5, 1},
        {"Big5 as gbk", "gbk", big5, DRAVON_LOOKS_BIG5, 1},
        {"Traditional text in GBK as gbk", "gbk", TraditionalInGbk(),
         DRAVON_LOOKS_AS_LABELLED, 0},
        {"Traditional text in GBK as big5", "big5", TraditionalInGbk(), DRAVON_LOOKS_GBK,
         1},
        {"UTF-8 as gb2312", "gb2312", utf8, DRAVON_LOOKS_UTF8, 1},
        {"UTF-8 as big5", "big5", utf8, DRAVON_LOOKS_UTF8, 1},
        {"UTF-8 cut inside a character", "gb2312", Prefix(utf8, 50), DRAVON_LOOKS_UTF8,
         1},
        {"three UTF-8 characters", "gbk", Prefix(utf8, 9), DRAVON_LOOKS_UTF8, 0},
        {"a byte order mark", "big5", bom, DRAVON_LOOKS_UTF8, 1},
        {"the first five Big5 characters", "gb2312", Prefix(big5, 10), DRAVON_LOOKS_BIG5,
         0},
        {"the first two Big5 characters", "gb2312", Prefix(big5, 4),
         DRAVON_LOOKS_AS_LABELLED, 0},
        {"GB2312 that is valid UTF-8", "gb2312", shuo, DRAVON_LOOKS_AS_LABELLED, 0},
        {"ASCII", "big5", ascii, DRAVON_LOOKS_AS_LABELLED, 0},
        {"nothing", "gb2312", Bytes{}, DRAVON_LOOKS_AS_LABELLED, 0},
        {"UTF-8 as zh_CN.UTF-8", "zh_CN.UTF-8", utf8, DRAVON_LOOKS_AS_LABELLED, 0},
        {"GB2312 as zh_TW.UTF-8", "zh_TW.UTF-8", gb, DRAVON_LOOKS_GBK, 1},
        {"Big5 as zh-Hans", "zh-Hans", big5, DRAVON_LOOKS_BIG5, 1},
        {"ASCII as zh-Hant", "zh-Hant", ascii, DRAVON_LOOKS_AS_LABELLED, 0},
    };
    for (const auto &c : cases) {
        dravon_label_check check;
        // The empty case may pass a null pointer with size 0, which must be accepted. A refusal
        // ends the test, since check would then hold nothing to compare, while a wrong verdict
        // lets the later cases run.
        ASSERT_EQ(dravon_check_label(c.label, c.sample.data(), c.sample.size(), &check),
                  DRAVON_OK)
            << c.description;
        EXPECT_EQ(check.looks, c.looks) << c.description;
        EXPECT_EQ(check.strong, c.strong) << c.description;
    }
}

// The same bytes are checked under both labels. The plain counts belong to the labelled reading
// and the other_ counts to the rival one, so changing the label must swap them.
TEST(LabelCheck, CountsBothReadings)
{
    const Bytes gb = Sample("sample-gb2312.txt");
    dravon_label_check asGb, asBig5;
    ASSERT_EQ(dravon_check_label("gb2312", gb.data(), gb.size(), &asGb), DRAVON_OK);
    ASSERT_EQ(dravon_check_label("big5", gb.data(), gb.size(), &asBig5), DRAVON_OK);
    // The sample's 137 characters, all GB2312 with trail bytes from A1,
    // read alike as GBK and as code page 950.
    EXPECT_EQ(asGb.characters, 137u);
    EXPECT_EQ(asGb.other_characters, 137u);
    // Both readings find 137 characters, so that count cannot tell them apart; the common ones do,
    // with over 100 against under 30.
    EXPECT_GT(asGb.common, 100u);
    EXPECT_LT(asGb.other_common, 30u);
    EXPECT_EQ(asBig5.characters, asGb.other_characters);
    // These two show the swap. The character counts are equal and would match even if the readings
    // were not exchanged.
    EXPECT_EQ(asBig5.common, asGb.other_common);
    EXPECT_EQ(asBig5.other_common, asGb.common);
    EXPECT_EQ(asGb.utf8_sequences, 0u);
}

TEST(LabelCheck, RefusesWhatItCannotRead)
{
    dravon_label_check check;
    const unsigned char byte = 'a';
    // A bare "utf-8" is refused, though "zh_CN.UTF-8" is accepted in the table above.
    EXPECT_EQ(dravon_check_label("utf-8", &byte, 1, &check), DRAVON_ERROR_ENCODING);
    EXPECT_EQ(dravon_check_label(nullptr, &byte, 1, &check), DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_check_label("gb2312", &byte, 1, nullptr), DRAVON_ERROR_ARGUMENT);
    EXPECT_EQ(dravon_check_label("gb2312", nullptr, 1, &check), DRAVON_ERROR_ARGUMENT);
    // Null is an error only when the size claims bytes behind it; with size 0 it is an empty
    // sample.
    EXPECT_EQ(dravon_check_label("gb2312", nullptr, 0, &check), DRAVON_OK);
}

}  // namespace
}  // namespace dravon::test
