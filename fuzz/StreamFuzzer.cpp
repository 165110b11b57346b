// dravon-conv's stream conversion: arbitrary input cut into arbitrary
// pieces gives the same bytes as the scan over the whole input.
#include <algorithm>

#include "FuzzSupport.h"
#include "StreamConvert.h"
#include "convert/ConvertChars.h"

using namespace dravon;
using namespace dravon::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const Side side = input.ConsumeBool() ? Side::kGb : Side::kBig5;
    static CharTbl table;
    FillTable(input, table);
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

    const KeyLayout keyLayout = side == Side::kGb ? LocalCharIndex : UniCharIndex;
    Bytes whole(n);
    if (n != 0)
        ConvertSpan(text.data(), n, whole.data(), table, keyLayout);
    Bytes model(n);
    ModelSpan(text.data(), n, model.data(), table, side);
    Check(whole == model, "ConvertSpan differs from the model");

    StreamConvert stream = StartStream(table, keyLayout);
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
