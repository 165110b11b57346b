// What a converter tells of what it saw: each finding counted by kind and,
// when its kind is asked for, given to the caller's function in the
// order of the stream.
#ifndef DRAVON_CONVERTER_FINDINGS_H
#define DRAVON_CONVERTER_FINDINGS_H

#include <cstddef>
#include <cstdint>

#include "dravon_converter.h"

namespace dravon::converter {

// Where a sequence lies in its stream: line and column from 1, the column
// counting sequences (an ASCII byte, a character, a sequence that is
// none), a line ending after each LF.
struct Position {
    uint64_t line;
    uint64_t column;
};

class Findings {
  public:
    void Ask(uint32_t mask, dravon_finding_fn fn, void *context);

    // Whether findings of kind are told.
    bool Asked(int32_t kind) const { return fn_ != nullptr && (mask_ >> kind & 1) != 0; }
    uint32_t Mask() const { return mask_; }

    // Counts a finding in counts and tells it when asked.
    void Tell(dravon_counts &counts, int32_t kind, Position at, uint64_t offset,
              const unsigned char *input, size_t inputSize, const unsigned char *output,
              size_t outputSize, const char *note = nullptr) const
    {
        ++counts.findings[kind];
        if (Asked(kind))
            Deliver(kind, at, offset, input, inputSize, output, outputSize, note);
    }

    // Tells a finding counted already, of a kind that is asked for.
    void Deliver(int32_t kind, Position at, uint64_t offset, const unsigned char *input,
                 size_t inputSize, const unsigned char *output, size_t outputSize,
                 const char *note) const;

  private:
    uint32_t mask_ = 0;
    dravon_finding_fn fn_ = nullptr;
    void *context_ = nullptr;
};

}  // namespace dravon::converter

#endif
