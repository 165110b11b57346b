/*
 * Settles a conversion's choices up front from its two encodings and its flags, so that loading
 * and converting can follow the fields. Argument and pair errors return before the later fields
 * are set, so the result is usable only after DRAVON_OK. The by-character branch also returns
 * early, with no record function, phrase file or finding kind. Otherwise the input's script picks
 * the table first, and for Big5 input the output encoding picks between two.
 */
#include "converter/Conversion.h"

#include "dravon_converter.h"

namespace dravon::converter {

std::string Conversion::PathOf(const char *fileName) const
{
    return dataDir.empty() ? fileName : dataDir + "/" + fileName;
}

int32_t Describe(Encoding from, Encoding to, uint32_t flags, const char *dataDir,
                 Conversion &c)
{
    if ((flags & ~(DRAVON_BY_CHAR | DRAVON_NO_PHRASES)) != 0)
        return DRAVON_ERROR_ARGUMENT;
    c.from = from;
    c.to = to;
    c.byChar = (flags & DRAVON_BY_CHAR) != 0;
    c.dataDir = dataDir;
    const bool gbInput = IsGbSide(from);
    // True when both sides have the same script, as from GBK to GB2312, whichever script that is.
    c.copy = gbInput == IsGbSide(to);
    c.utf8In = IsUtf8(from);
    c.utf8Out = IsUtf8(to);
    // UTF-8 to a side of its own script is an encoding change, and
    // dravon.h's scan knows GB2312 and Big5 only.
    if ((c.utf8In || c.utf8Out) && (c.copy || c.byChar))
        return DRAVON_ERROR_PAIR;
    c.phraseFile = nullptr;
    c.doubtfulFile = nullptr;
    c.inSquare = gbInput ? kGbSquare : kBig5Square;
    c.outSquare = gbInput ? kBig5Square : kGbSquare;
    c.outsideKind = kNoKind;
    c.record = nullptr;
    c.direction = gbInput ? Direction::GbToBig5 : Direction::Big5ToGb;
    if (c.byChar) {
        if (from == Encoding::Gbk || to == Encoding::Gbk)
            return DRAVON_ERROR_PAIR;
        c.tableFile = c.copy ? nullptr : TableFileOf(c.direction);
        c.tableRecords = gbInput ? kGb2312Records : kBig5Records;
        return DRAVON_OK;
    }
    if (gbInput) {
        c.tableFile = "gbk-to-big5.cod";
        c.tableRecords = kGbkRecords;
        c.record = GbkRecord;
    } else if (to == Encoding::Gb2312) {
        // The library's table, which holds GB2312 codes only.
        c.tableFile = "dravonbg.cod";
        c.tableRecords = kBig5Records;
        c.record = Big5LibraryRecord;
    } else {
        c.tableFile = "big5-to-gbk.cod";
        c.tableRecords = kCp950Records;
        c.record = Cp950Record;
    }
    // The order matters for GB2312 to GB2312, which meets both tests and takes the first kind. GBK
    // to GBK meets neither and stays at kNoKind.
    if (c.copy && to == Encoding::Gb2312)
        c.outsideKind = DRAVON_FINDING_KEPT_GBK;
    else if (from == Encoding::Gb2312)
        c.outsideKind = DRAVON_FINDING_OUTSIDE_LABEL;
    if (!c.copy && (flags & DRAVON_NO_PHRASES) == 0) {
        c.phraseFile = gbInput ? "phrases-gb-big5.idx" : "phrases-big5-gb.idx";
        c.doubtfulFile = gbInput ? "doubtful-gb-big5.txt" : "doubtful-big5-gb.txt";
    }
    return DRAVON_OK;
}

}  // namespace dravon::converter
