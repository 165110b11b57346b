// What a conversion is, computed once from its encodings, its flags and
// its data directory: which table it reads and by which record numbers,
// which phrase and doubtful files, and which characters are findings.
#ifndef DRAVON_CONVERTER_CONVERSION_H
#define DRAVON_CONVERTER_CONVERSION_H

#include <cstdint>
#include <string>

#include "converter/Encoding.h"
#include "converter/Structure.h"
#include "tables/Direction.h"

namespace dravon::converter {

// No kind: a GBK character outside GB2312 is no finding.
constexpr int32_t kNoKind = -1;

struct Conversion {
    Encoding from;
    Encoding to;
    bool byChar;  // dravon.h's scan with its two tables
    // Both sides alike: the default mode copies and checks what it reads;
    // by character the bytes are copied.
    bool copy;
    std::string dataDir;

    // The table, null when none is read (a copy by character), and how
    // many records its layout has.
    const char *tableFile;
    int32_t tableRecords;
    // The default mode's record numbers in it.
    RecordOf record;
    // By character: the direction whose key layout the table follows.
    Direction direction;

    // The phrase index and what is said of the characters with several
    // counterparts; null when the conversion goes character by character.
    const char *phraseFile;
    const char *doubtfulFile;

    // UTF-8 on a side: read as GBK or code page 950 by the characters of
    // the Unicode side of its script (unicodeFiles, both of which a
    // conversion with UTF-8 reads), written from the characters of the
    // other's.  Every other choice is that of the legacy conversion
    // between the sides' scripts.
    bool utf8In;
    bool utf8Out;

    // The input side's square, which stays itself, and the output side's.
    uint16_t inSquare;
    uint16_t outSquare;
    // The finding a GBK character outside GB2312 is: where the input is
    // labelled GB2312, or is copied into GB2312 output.
    int32_t outsideKind;

    // fileName in the data directory.
    std::string PathOf(const char *fileName) const;
};

// The Unicode sides of GBK and of code page 950, for UTF-8.
constexpr const char *kUnicodeGbkFile = "unicode-gbk.txt";
constexpr const char *kUnicodeCp950File = "unicode-cp950.txt";

// The result of Describe, a DRAVON_* code: DRAVON_ERROR_PAIR also for a
// pair with UTF-8 that changes no script, or UTF-8 with DRAVON_BY_CHAR.
int32_t Describe(Encoding from, Encoding to, uint32_t flags, const char *dataDir,
                 Conversion &conversion);

}  // namespace dravon::converter

#endif
