// The scan: arbitrary bytes with an arbitrary table, in both directions,
// against the model and the invariants; through ConvertSpan, through each
// scan this machine can run, and through the four public functions.
#include <cstring>

#include "FuzzSupport.h"
#include "convert/ConvertChars.h"
#include "convert/Scan.h"

using namespace dravon;
using namespace dravon::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const Direction direction = ConsumeDirection(input);
    const bool nearScratchSize = input.ConsumeBool();
    const int32_t textLen = input.ConsumeBool()
                                ? input.ConsumeIntegralInRange<int32_t>(1, 4096)
                                : input.ConsumeIntegral<int32_t>();
    const size_t length = input.ConsumeIntegralInRange<size_t>(4080, 4112);
    const auto alignment = input.ConsumeIntegral<unsigned char>();
    FillTable(input, TableOf(direction));

    Bytes text = input.ConsumeRemainingBytes<unsigned char>();
    // Short inputs repeated up to a length around the in-place limit, where
    // the scratch area's bound matters.
    if (nearScratchSize && !text.empty()) {
        const size_t body = text.size();
        text.resize(length);
        for (size_t k = body; k < length; ++k)
            text[k] = text[k - body];
    }

    // ConvertSpan writes exactly n bytes: the byte after them stays.
    const size_t n = text.size();
    const Placed in = Place(text.data(), n, alignment & 15u);
    Placed out = Place(nullptr, n + 1, alignment >> 4);
    out.bytes[n] = 0xA5;
    const size_t done = ConvertSpan(in.bytes, n, out.bytes, direction);
    Check(out.bytes[n] == 0xA5, "ConvertSpan wrote past byte n");
    Bytes want(n);
    Check(done == ModelSpan(text.data(), n, want.data(), direction),
          "ConvertSpan's result differs from the model");
    Check(n == 0 || std::memcmp(out.bytes, want.data(), n) == 0,
          "ConvertSpan differs from the model");
    // The same table read directly, not through its pair map.
    out.bytes[n] = 0xA5;
    ConvertSpan(in.bytes, n, out.bytes, TableOf(direction), KeyLayoutOf(direction));
    Check(out.bytes[n] == 0xA5, "ConvertSpan by the table wrote past byte n");
    Check(n == 0 || std::memcmp(out.bytes, want.data(), n) == 0,
          "ConvertSpan by the table differs from the model");

    // Each scan the build has, not only the one this CPU is given.
    const ScanKinds scans = RunnableScans();
    for (size_t k = 0; k < scans.count; ++k) {
        out.bytes[n] = 0xA5;
        const size_t scanned =
            scans.kinds[k].scan(in.bytes, n, out.bytes, PairMapOf(direction));
        Check(out.bytes[n] == 0xA5, "a scan wrote past byte n");
        Check(scanned == done, "a scan's result differs from the model");
        Check(n == 0 || std::memcmp(out.bytes, want.data(), n) == 0,
              "a scan differs from the model");
    }

    CheckStringConversions(text, direction, textLen, alignment);
    return 0;
}
