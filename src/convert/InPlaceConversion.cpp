// Local2UniChar2 and Uni2LocalChar2: conversion where the string stands,
// scanning from a copy in a scratch area on the call's stack.
#include <cstring>

#include "convert/ConvertChars.h"
#include "convert/StringLength.h"
#include "dravon.h"
#include "frame/IsGbSystem.h"

using namespace dravon;

namespace {

// Terminator included.
constexpr int32_t kScratchSize = 4096;

void ConvertInPlace(char *text, int32_t textLen, Direction direction)
{
    if (text == nullptr)
        return;
    if (textLen <= 0 || textLen > kScratchSize)
        return;
    if (IsGbSystem.load(std::memory_order_relaxed) != 1)
        return;
    // textLen is only a gate and says nothing reliable about the string:
    // look for the terminator within the scratch area's size, and refuse a
    // string that has none there rather than overrun the copy.
    const size_t n =
        StringLengthWithin(reinterpret_cast<const unsigned char *>(text), kScratchSize);
    if (n == kScratchSize)
        return;
    unsigned char scratch[kScratchSize];
    std::memcpy(scratch, text, n);
    // The terminator stays where it is; the scan writes exactly n bytes.
    ConvertSpan(scratch, n, reinterpret_cast<unsigned char *>(text), direction);
}

}  // namespace

extern "C" void DRAVON_CALL Local2UniChar2(char *text, int32_t textLen)
{
    ConvertInPlace(text, textLen, Direction::GbToBig5);
}

extern "C" void DRAVON_CALL Uni2LocalChar2(char *text, int32_t textLen)
{
    ConvertInPlace(text, textLen, Direction::Big5ToGb);
}
