// The length finders, at every alignment a word-at-a-time finder meets.
#include <gtest/gtest.h>

#include <memory>

#include "convert/StringLength.h"

namespace dravon {
namespace {

TEST(StringLength, EveryAlignmentAndLimit)
{
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t length = 0; length < 40; ++length) {
            // The string at the very end of its allocation, so that a
            // sanitizer sees any read past it, after zero bytes; bytes from
            // 0x01 up, which a zero byte before them must not make look zero.
            auto storage = std::make_unique<unsigned char[]>(offset + length + 1);
            unsigned char *text = storage.get() + offset;
            for (size_t i = 0; i < length; ++i)
                text[i] = static_cast<unsigned char>(1 + i * 89 % 255);
            text[length] = 0;
            SCOPED_TRACE(testing::Message()
                         << "offset " << offset << " length " << length);
            EXPECT_EQ(StringLength(text), length);
            EXPECT_EQ(StringLengthWithin(text, length + 1), length);
            EXPECT_EQ(StringLengthWithin(text, length + 30), length);
            // No terminator among the first limit bytes.
            for (size_t limit : {size_t{0}, length / 2, length})
                EXPECT_EQ(StringLengthWithin(text, limit), limit);
        }
    }
}

}  // namespace
}  // namespace dravon
