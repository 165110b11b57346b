// Pieces the fuzz targets share: a table built from fuzz input, a plain
// model of the scan to compare the library against, and checks that abort
// with a message, so that libFuzzer records the input.
#ifndef DRAVON_FUZZSUPPORT_H
#define DRAVON_FUZZSUPPORT_H

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tables/CharTbl.h"

namespace dravon::fuzz {

using Bytes = std::vector<unsigned char>;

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

// The key layouts as plain arithmetic.
enum class Side { kGb, kBig5 };
int32_t ModelIndex(Side side, unsigned lead, unsigned trail);

// The scan over exactly n bytes as the library documents it: bytes below
// 0xA0, a lead byte at the end and a lead byte before a NUL are copied; a
// pair is replaced by its entry unless the entry lies outside the table,
// starts with 0x20 or holds a zero byte.  Returns n, or n - 1 when the
// last byte is a lead byte without its trail byte.
size_t ModelSpan(const unsigned char *in, size_t n, unsigned char *out,
                 const CharTbl &table, Side side);

// Converts text (a NUL-terminated string of any length) with table, which
// both tables of the library hold, through the four public functions in
// the direction side reads, and checks the result against the model and
// the invariants every conversion keeps.  textLen is the in-place gate;
// the low and high four bits of alignment place input and output.
void CheckStringConversions(const Bytes &text, Side side, int32_t textLen,
                            unsigned char alignment);

}  // namespace dravon::fuzz

#endif
