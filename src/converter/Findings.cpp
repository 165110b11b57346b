#include "converter/Findings.h"

namespace dravon::converter {

void Findings::Ask(uint32_t mask, dravon_finding_fn fn, void *context)
{
    mask_ = mask;
    fn_ = fn;
    context_ = context;
}

void Findings::Tell(dravon_counts &counts, int32_t kind, Position at, uint64_t offset,
                    const unsigned char *input, size_t inputSize,
                    const unsigned char *output, size_t outputSize,
                    const char *note) const
{
    ++counts.findings[kind];
    if (!Asked(kind))
        return;
    const dravon_finding finding{kind,      at.line,
                                 at.column, offset,
                                 input,     static_cast<uint32_t>(inputSize),
                                 output,    static_cast<uint32_t>(outputSize),
                                 note};
    fn_(context_, &finding);
}

}  // namespace dravon::converter
