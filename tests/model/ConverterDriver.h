// The converter of dravon_converter.h driven through its public interface
// as the tests and fuzz targets drive it, beside the model they hold it
// to: the conversions and the tables they read, input given in pieces,
// and the results in one shape.
#ifndef DRAVON_CONVERTERDRIVER_H
#define DRAVON_CONVERTERDRIVER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ConverterModel.h"
#include "dravon_converter.h"

namespace dravon::model {

// A conversion: its names, its encodings for the model, its flags, and
// the table it reads with that table's records (none for a copy by
// character).
struct Case {
    const char *from;
    const char *to;
    Encoding modelFrom;
    Encoding modelTo;
    uint32_t flags;
    const char *table;
    int32_t records;
};

// Every default-mode conversion, then each by character.
extern const Case kCases[];
extern const size_t kCaseCount;

// A table file: records 1 to records of table, two bytes and a line feed
// each.
Bytes TableFile(const CharTbl &table, int32_t records);

// The letters of the fixture phrases (lead byte B0, trail A1 to DA) made
// characters of the table a conversion from from to to reads.
void KeepLetters(CharTbl &table, Encoding from, Encoding to);

// What the converter gave, or the model says it gives.
struct Run {
    int32_t code;  // the first error, or DRAVON_OK
    Bytes output;
    std::vector<Finding> findings;
    dravon_counts counts;

    bool operator==(const Run &other) const;
};

// in through converter in pieces ending at each of cuts (in order, each at
// most in's size), then the stream's end, asking for the findings of mask;
// each piece and its output in heap blocks of exactly their size and of
// the room dravon_max_output states, so that a sanitizer sees any access
// past them.  A piece the room holds but that is not read whole is
// DRAVON_ERROR_OUTPUT_ROOM.
Run ConvertInPieces(dravon_converter *converter, const Bytes &in,
                    const std::vector<size_t> &cuts, uint32_t mask = ~0u);

// The model's result as a run gives it, with its counts.
Run Expected(const Converted &converted);

}  // namespace dravon::model

#endif
