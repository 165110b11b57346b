// Local2UniChar and Uni2LocalChar: conversion into a separate buffer.
#include <cstring>

#include "convert/ConvertChars.h"
#include "convert/StringLength.h"
#include "dravon.h"
#include "frame/IsGbSystem.h"

using namespace dravon;

namespace {

// Apart, so that the conversion's way keeps no stack frame for it.
[[gnu::noinline]] void CopyString(const char *inText, char *outText)
{
    std::memcpy(outText, inText,
                StringLength(reinterpret_cast<const unsigned char *>(inText)) + 1);
}

void ConvertOrCopy(const char *inText, char *outText, Direction direction)
{
    if (IsGbSystem.load(std::memory_order_relaxed) == 1)
        ConvertChars(reinterpret_cast<const unsigned char *>(inText),
                     reinterpret_cast<unsigned char *>(outText), direction);
    else
        CopyString(inText, outText);
}

}  // namespace

extern "C" void DRAVON_CALL Local2UniChar(const char *inText, char *outText)
{
    ConvertOrCopy(inText, outText, Direction::GbToBig5);
}

extern "C" void DRAVON_CALL Uni2LocalChar(const char *inText, char *outText)
{
    ConvertOrCopy(inText, outText, Direction::Big5ToGb);
}
