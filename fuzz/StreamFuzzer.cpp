// The stream scan (dravon-conv's by-character mode): arbitrary input cut into arbitrary
// pieces gives the same bytes as the scan over the whole input.
#include <algorithm>

#include "FuzzSupport.h"
#include "convert/ConvertChars.h"
#include "convert/StreamConvert.h"

using namespace dravon;
using namespace dravon::fuzz;

// One table for every input: what is fuzzed is where the pieces are cut.
// Its pattern puts counterparts, no-counterpart marks and zero bytes at
// entries of every residue, so pairs of each kind meet every cut.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static const unsigned char kPattern[] = {0xB1, 0xB2, 0x20, 0x41, 0xC3, 0x00, 0x00,
                                             0xC4, 0xD5, 0xD6, 0xA1, 0x40, 0x00};
    static CharTbl table;
    unsigned char *bytes = &table.entry[0][0];
    for (size_t k = 0; k < sizeof table; ++k)
        bytes[k] = kPattern[k % sizeof kPattern];
    for (Direction direction : {Direction::GbToBig5, Direction::Big5ToGb})
        WriteCharTbl(TableOf(direction), 0, table.entry, kCharTblEntries);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const Direction direction = ConsumeDirection(input);
    const auto alignment = input.ConsumeIntegral<unsigned char>();
    std::vector<uint16_t> cuts(input.ConsumeIntegralInRange<size_t>(0, 16));
    for (uint16_t &cut : cuts)
        cut = input.ConsumeIntegral<uint16_t>();
    const Bytes text = input.ConsumeRemainingBytes<unsigned char>();
    const size_t n = text.size();
    for (uint16_t &cut : cuts)
        cut = static_cast<uint16_t>(cut % (n + 1));
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(static_cast<uint16_t>(n));

    Bytes whole(n);
    if (n != 0)
        ConvertSpan(text.data(), n, whole.data(), direction);
    Bytes want(n);
    ModelSpan(text.data(), n, want.data(), direction);
    Check(whole == want, "ConvertSpan differs from the model");

    StreamConvert stream = StartStream(direction);
    Bytes streamed;
    size_t from = 0;
    for (const uint16_t cut : cuts) {
        // Each piece and its output in buffers of exactly their size.
        const size_t length = cut - from;
        const Placed piece = Place(text.data() + from, length, alignment & 15u);
        const Placed out = Place(nullptr, length + 1, alignment >> 4);
        const size_t written = ConvertChunk(stream, piece.bytes, length, out.bytes);
        Check(written <= length + 1, "ConvertChunk reports more than its room");
        streamed.insert(streamed.end(), out.bytes, out.bytes + written);
        from = cut;
    }
    const Placed last = Place(nullptr, 1, 0);
    const size_t written = FinishStream(stream, last.bytes);
    Check(written <= 1, "FinishStream reports more than one byte");
    streamed.insert(streamed.end(), last.bytes, last.bytes + written);
    Check(streamed == whole, "stream in pieces differs from the whole");
    return 0;
}
