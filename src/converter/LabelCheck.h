// What a sample of input looks like against its label: UTF-8, or Big5
// for GBK and GBK for Big5, told apart by their common characters.
#ifndef DRAVON_CONVERTER_LABELCHECK_H
#define DRAVON_CONVERTER_LABELCHECK_H

#include <cstddef>

#include "converter/Encoding.h"
#include "dravon_converter.h"

namespace dravon::converter {

void CheckLabel(Encoding label, const unsigned char *sample, size_t size,
                dravon_label_check &check);

}  // namespace dravon::converter

#endif
