#include "Report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <iterator>
#include <vector>

#include "tables/PairRule.h"

namespace dravon::conv {

namespace {

void CountPair(Tally &tally, unsigned char lead, unsigned char trail)
{
    ++tally.chars;
    if (tally.table == nullptr)
        return;
    if (CounterpartOf(*tally.table, tally.keyLayout, lead, trail) != nullptr) {
        ++tally.converted;
    } else {
        ++tally.kept;
        ++tally.keptByCode[lead << 8 | trail];
    }
}

}  // namespace

void StartTally(Tally &tally, const CharTbl *table, KeyLayout keyLayout)
{
    tally.table = table;
    tally.keyLayout = keyLayout;
    tally.held = false;
    tally.heldByte = 0;
    tally.bytes = tally.chars = tally.converted = tally.kept = tally.loneLeads = 0;
    std::fill(std::begin(tally.keptByCode), std::end(tally.keptByCode), 0);
}

void CountChunk(Tally &tally, const unsigned char *in, size_t n)
{
    tally.bytes += n;
    size_t i = 0;
    if (tally.held && n > 0) {
        tally.held = false;
        if (in[0] == 0) {
            ++tally.loneLeads;
        } else {
            CountPair(tally, tally.heldByte, in[0]);
            i = 1;
        }
    }
    while (i < n) {
        const unsigned char lead = in[i];
        if (lead < 0xA0) {
            ++i;
        } else if (i + 1 == n) {
            tally.held = true;
            tally.heldByte = lead;
            ++i;
        } else if (in[i + 1] == 0) {
            // A NUL ends a string and is never a trail byte.
            ++tally.loneLeads;
            ++i;
        } else {
            CountPair(tally, lead, in[i + 1]);
            i += 2;
        }
    }
}

void FinishInput(Tally &tally)
{
    if (tally.held) {
        tally.held = false;
        ++tally.loneLeads;
    }
}

void PrintReport(const Tally &tally)
{
    std::fprintf(stderr,
                 "dravon-conv: read %" PRIu64 " bytes, %" PRIu64 " two-byte characters\n",
                 tally.bytes, tally.chars);
    if (tally.table == nullptr)
        std::fputs("dravon-conv: copied, nothing converted\n", stderr);
    else
        std::fprintf(stderr,
                     "dravon-conv: converted %" PRIu64 ", kept %" PRIu64
                     " for want of a counterpart\n",
                     tally.converted, tally.kept);
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code < 0x10000; ++code)
        if (tally.keptByCode[code] != 0)
            codes.push_back(code);
    if (!codes.empty()) {
        // The most frequent first, the lower code first among equals.
        const auto shown =
            codes.begin() +
            std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(codes.size()), 10);
        std::partial_sort(codes.begin(), shown, codes.end(), [&](uint32_t a, uint32_t b) {
            if (tally.keptByCode[a] != tally.keptByCode[b])
                return tally.keptByCode[a] > tally.keptByCode[b];
            return a < b;
        });
        std::fputs("dravon-conv: kept most often:", stderr);
        for (auto code = codes.begin(); code != shown; ++code)
            std::fprintf(stderr, " %04" PRIX32 " x%" PRIu64, *code,
                         tally.keptByCode[*code]);
        std::fputc('\n', stderr);
    }
    if (tally.loneLeads > 0)
        std::fprintf(
            stderr, "dravon-conv: lead bytes without a trail byte, copied: %" PRIu64 "\n",
            tally.loneLeads);
}

}  // namespace dravon::conv
