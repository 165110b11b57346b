// Local2UniChar2 and Uni2LocalChar2: conversion where the string stands,
// scanning from a copy in a scratch area on the call's stack.
#include <cstring>

#include "convert/ConvertChars.h"
#include "convert/Scan.h"
#include "convert/StringLength.h"
#include "dravon.h"
#include "frame/IsGbSystem.h"

using namespace dravon;

namespace {

// Terminator included.
constexpr int32_t kScratchSize = 4096;

// Strings shorter than this, most of those hosts convert, are found a byte
// at a time, which costs less than measuring them, and scanned where they
// stand: the scan reads all of so short a span before it writes any of it.
// Scanning a copy instead would cost more than its bytes: the scan's wide
// loads of bytes just stored one at a time wait for those stores.
constexpr size_t kShortString = 16;

// A string whose first kShortString + 1 bytes are not the terminator.
// The terminator stays where it is; the scan writes exactly n bytes.
[[gnu::noinline]] void ConvertLongInPlace(char *text, Direction direction)
{
    constexpr size_t kKnown = kShortString + 1;
    const size_t n = kKnown + StringLengthWithin(
                                  reinterpret_cast<const unsigned char *>(text) + kKnown,
                                  kScratchSize - kKnown);
    // No terminator in the scratch area's size: the string is refused
    // rather than the copy overrun.
    if (n == kScratchSize)
        return;
    unsigned char scratch[kScratchSize];
    std::memcpy(scratch, text, n);
    ConvertSpan(scratch, n, reinterpret_cast<unsigned char *>(text), direction);
}

void ConvertInPlace(char *text, int32_t textLen, Direction direction)
{
    if (text == nullptr)
        return;
    if (textLen <= 0 || textLen > kScratchSize)
        return;
    if (IsGbSystem.load(std::memory_order_relaxed) != 1)
        return;
    // textLen is only a gate and says nothing reliable about the string:
    // the terminator is looked for within the scratch area's size.
    unsigned char *bytes = reinterpret_cast<unsigned char *>(text);
    unsigned char copy[kShortString + 1];
    size_t n = 0;
    for (; n <= kShortString && bytes[n] != 0; ++n)
        copy[n] = bytes[n];
    if (n > kShortString)
        return ConvertLongInPlace(text, direction);
    const SharedPairMap &shared = SharedPairMapOf(direction);
    const SharedPairMap::View view = shared.Take();
    if (n <= 4)
        ConvertTinyString(bytes, n, bytes, *view.map);
    else
        Scan(bytes, n, bytes, *view.map);
    // A rebuild wrote over the map meanwhile: again from the copy, since
    // the string now holds what the scan wrote.
    if (!shared.Unchanged(view))
        ConvertSpan(copy, n, bytes, direction);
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
