/*
 * Turns the queried code-page text into a yes or no for 936, through a bounded decimal parser.
 */
#include "frame/IsGbSystem.h"

namespace dravon {

int32_t ReadCodePage(const char *text, size_t size)
{
    size_t i = 0;
    // Past size this yields 0, which is no space, sign or digit, so each scan stops there.
    auto at = [&](size_t k) -> unsigned char {
        return k < size ? static_cast<unsigned char>(text[k]) : 0;
    };
    while (at(i) == 0x20 || (at(i) >= 0x09 && at(i) <= 0x0D))
        ++i;
    const bool negative = at(i) == '-';
    if (at(i) == '-' || at(i) == '+')
        ++i;
    int64_t value = 0;
    for (; at(i) >= '0' && at(i) <= '9'; ++i) {
        // Digits beyond INT32_MAX are skipped, not added, so value never exceeds 21474836479 and
        // int64_t cannot overflow.
        if (value <= INT32_MAX)
            value = value * 10 + (at(i) - '0');
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t IsGbCodePage()
{
    char buffer[kCodePageTextSize];
    // Only the bytes the query wrote are read.
    const size_t written = QueryOemCodePage(buffer);
    if (written == 0)
        return 0;
    return ReadCodePage(buffer, written) == 936 ? 1 : 0;
}

}  // namespace dravon
