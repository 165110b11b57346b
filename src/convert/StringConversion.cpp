// Local2UniChar and Uni2LocalChar: conversion into a separate buffer.
#include <cstring>

#include "convert/ConvertChars.h"
#include "dravon.h"
#include "frame/IsGbSystem.h"

using namespace dravon;

namespace {

void ConvertOrCopy(const char *inText, char *outText, const CharTbl &table,
                   KeyLayout keyLayout)
{
    if (IsGbSystem == 1) {
        ConvertChars(reinterpret_cast<const unsigned char *>(inText),
                     reinterpret_cast<unsigned char *>(outText), table,
                     keyLayout);
    } else {
        std::memcpy(outText, inText, std::strlen(inText) + 1);
    }
}

}  // namespace

extern "C" void DRAVON_CALL Local2UniChar(const char *inText, char *outText)
{
    ConvertOrCopy(inText, outText, LocalCharTbl, LocalCharIndex);
}

extern "C" void DRAVON_CALL Uni2LocalChar(const char *inText, char *outText)
{
    ConvertOrCopy(inText, outText, UniCharTbl, UniCharIndex);
}
