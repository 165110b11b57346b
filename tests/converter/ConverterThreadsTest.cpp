// Converters share nothing: several open at once, in different directions
// and with different data, each on its own thread, convert as each does
// alone.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "Support.h"

namespace dravon::test {
namespace {

// The reference runs are made first, on one thread. The other threads start once every table is
// written and every reference kept, so they only read text, kinds, dirs and alone.
TEST(ConverterThreads, EachConvertsAsItDoesAlone)
{
    const struct {
        const char *from, *to, *table;
        int32_t records;
        uint32_t flags;
    } kinds[] = {
        {"gbk", "big5", "gbk-to-big5.cod", 23940, 0},
        {"big5", "gbk", "big5-to-gbk.cod", 19782, 0},
        {"big5", "gb2312", "dravonbg.cod", 14758, DRAVON_NO_PHRASES},
        {"gb2312", "big5", "dravongb.cod", 8836, DRAVON_BY_CHAR},
    };
    constexpr size_t kThreads = 8;
    std::mt19937 random(11);
    std::vector<std::unique_ptr<DataDir>> dirs;
    static CharTbl table;
    for (const auto &kind : kinds) {
        dirs.push_back(std::make_unique<DataDir>());
        // One buffer is refilled for each kind while random runs on, so the kinds get different
        // tables and a mix-up between converters shows in the output.
        for (auto &entry : table.entry) {
            // Leads run from 0x81 to 0x81 + 0x7D = 0xFE, trails from 0x40 to 0x40 + 0xBE = 0xFE.
            entry[0] = static_cast<unsigned char>(0x81 + random() % 0x7E);
            entry[1] = static_cast<unsigned char>(0x40 + random() % 0xBF);
        }
        dirs.back()->WriteTable(kind.table, table, kind.records);
        dirs.back()->AddPhrases();
    }
    Bytes text;
    for (int k = 0; k < 3000; ++k) {
        const Bytes letters = Letters(k % 7 == 0 ? "x" : "abhlowqp");
        text.insert(text.end(), letters.begin(), letters.end());
        text.push_back(static_cast<unsigned char>(random()));
    }
    // What each converts alone.
    std::vector<model::Run> alone;
    for (size_t k = 0; k < std::size(kinds); ++k) {
        dravon_converter *converter = nullptr;
        ASSERT_EQ(dravon_open(&converter, kinds[k].from, kinds[k].to,
                              dirs[k]->Path().c_str(), kinds[k].flags),
                  DRAVON_OK);
        alone.push_back(model::ConvertInPieces(converter, text, {}));
        dravon_close(&converter);
    }
    std::vector<std::thread> threads;
    // Each thread adds to its own int, so no lock is needed; the counts are read after the joins.
    std::vector<int> same(kThreads, 0);
    for (size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Threads 0 and 4 both take kind 0, and so on, so each kind runs on two threads over
            // one directory.
            const size_t k = t % std::size(kinds);
            dravon_converter *converter = nullptr;
            // A failed open leaves same[t] at 0, which the last loop reports.
            if (dravon_open(&converter, kinds[k].from, kinds[k].to,
                            dirs[k]->Path().c_str(), kinds[k].flags) != DRAVON_OK)
                return;
            for (size_t round = 0; round < 20; ++round) {
                // The value passed goes from 0 to 19 * 97 = 1843, yet each round must equal the
                // reference, which was made with an empty list.
                const model::Run got =
                    model::ConvertInPieces(converter, text, {round * 97 % text.size()});
                same[t] +=
                    got.output == alone[k].output && got.findings == alone[k].findings;
            }
            dravon_close(&converter);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (size_t t = 0; t < kThreads; ++t)
        EXPECT_EQ(same[t], 20) << "thread " << t;
}

}  // namespace
}  // namespace dravon::test
