// Pieces the fuzz targets share: a table built from fuzz input, checks of
// the library against the reference model that abort with a message, so
// that libFuzzer records the input.
#ifndef DRAVON_FUZZSUPPORT_H
#define DRAVON_FUZZSUPPORT_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Model.h"
#include "tables/CharTbl.h"
#include "tables/Direction.h"

namespace dravon::fuzz {

using model::Bytes;

// A copy of n bytes at an offset into a heap block that ends exactly where
// they end: AddressSanitizer sees any access past them, and a scan that
// works in whole words meets every alignment.  A null bytes leaves the
// block as new left it.
struct Placed {
    std::unique_ptr<unsigned char[]> block;
    unsigned char *bytes;
};
Placed Place(const unsigned char *bytes, size_t n, size_t offset);

// Aborts with what when ok is false.
void Check(bool ok, const char *what);

// Fills every entry from a short pattern of input bytes, repeated, so the
// input decides where no-counterpart marks, zero bytes and counterparts
// fall; an empty pattern gives a zero table.
void FillTable(FuzzedDataProvider &input, CharTbl &table);

// A direction from one bit of input.
Direction ConsumeDirection(FuzzedDataProvider &input);

// The model's scan over exactly n bytes with the library's table of
// direction.
size_t ModelSpan(const unsigned char *in, size_t n, unsigned char *out,
                 Direction direction);

// Converts text (a NUL-terminated string of any length) through the four
// public functions of direction, with the library's table of direction,
// and checks the result against the model and the invariants every
// conversion keeps.  textLen is the in-place gate; the low and high four
// bits of alignment place input and output.
void CheckStringConversions(const Bytes &text, Direction direction, int32_t textLen,
                            unsigned char alignment);

}  // namespace dravon::fuzz

#endif
