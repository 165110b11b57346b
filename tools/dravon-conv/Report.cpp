/*
 * Gathers a run's figures in a Tally and prints them as one text. CountKept counts single findings
 * by character code and AddCounts adds the totals of an input; PrintReport only reads the result,
 * so it comes after both.
 */
#include "Report.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "Diagnostics.h"

namespace dravon::conv {

void CountKept(Tally &tally, const dravon_finding &finding)
{
    // The first byte is the high half of the index: B0 A1 counts under 0xB0A1.
    ++tally.keptByCode[finding.input[0] << 8 | finding.input[1]];
}

void AddCounts(Tally &tally, const dravon_counts &counts)
{
    // These are sums, so adding the same input twice would double its figures.
    tally.bytes += counts.bytes;
    tally.chars += counts.characters;
    tally.kept += counts.findings[DRAVON_FINDING_KEPT_PAIR];
    tally.loneLeads += counts.findings[DRAVON_FINDING_LONE_LEAD];
}

void PrintReport(const Tally &tally)
{
    std::string text =
        Format("%s: read %" PRIu64 " bytes, %" PRIu64 " two-byte characters\n", kProgram,
               tally.bytes, tally.chars);
    if (tally.copy)
        text += Format("%s: copied, nothing converted\n", kProgram);
    else
        text += Format("%s: converted %" PRIu64 ", kept %" PRIu64
                       " for want of a counterpart\n",
                       kProgram, tally.chars - tally.kept, tally.kept);
    std::vector<uint32_t> codes;
    // An unused code has count 0 and is left out, so an empty list means no line below.
    for (uint32_t code = 0; code < 0x10000; ++code)
        if (tally.keptByCode[code] != 0)
            codes.push_back(code);
    if (!codes.empty()) {
        // The most frequent first, the lower code first among equals.
        const auto shown =
            codes.begin() +
            std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(codes.size()), 10);
        // Only the front ten are put in order: of 12 codes, two stay unsorted behind shown and are
        // not printed. Comparing the codes on a tie makes the output repeatable, as partial_sort
        // is not stable.
        std::partial_sort(codes.begin(), shown, codes.end(), [&](uint32_t a, uint32_t b) {
            if (tally.keptByCode[a] != tally.keptByCode[b])
                return tally.keptByCode[a] > tally.keptByCode[b];
            return a < b;
        });
        text += Format("%s: kept most often:", kProgram);
        for (auto code = codes.begin(); code != shown; ++code)
            text += Format(" %04" PRIX32 " x%" PRIu64, *code, tally.keptByCode[*code]);
        text += "\n";
    }
    if (tally.loneLeads > 0)
        text += Format("%s: lead bytes without a trail byte, copied: %" PRIu64 "\n",
                       kProgram, tally.loneLeads);
    Print(text);
}

}  // namespace dravon::conv
