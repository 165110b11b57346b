/*
 * Holds which kinds of finding the caller wants, and packs each one told into the C struct its
 * function takes. Deliver calls that function without a null check, so Asked must have held for
 * the kind first.
 */
#include "converter/Findings.h"

namespace dravon::converter {

void Findings::Ask(uint32_t mask, dravon_finding_fn fn, void *context)
{
    mask_ = mask;
    fn_ = fn;
    context_ = context;
}

void Findings::Deliver(int32_t kind, Position at, uint64_t offset,
                       const unsigned char *input, size_t inputSize,
                       const unsigned char *output, size_t outputSize,
                       const char *note) const
{
    // Lives only for this call, so the function must copy what it keeps.
    dravon_finding finding{};
    finding.kind = kind;
    finding.line = at.line;
    finding.column = at.column;
    finding.offset = offset;
    finding.input = input;
    finding.input_size = static_cast<uint32_t>(inputSize);
    finding.output = output;
    finding.output_size = static_cast<uint32_t>(outputSize);
    finding.note = note;
    fn_(context_, &finding);
}

}  // namespace dravon::converter
