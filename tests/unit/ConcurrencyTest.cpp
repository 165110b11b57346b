// Many threads converting at once through the public functions: after
// InitCharTbl, sharing the tables and the flag, which no conversion writes;
// and while another thread calls InitCharTbl again and again.
#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Fixture.h"
#include "Model.h"
#include "dravon.h"

namespace dravon::test {
namespace {

// Every GB2312 code A1A1..FEFE, and as many Big5 codes.
const int kCodes = model::CodeCount(Direction::GbToBig5);

std::string Code(Direction direction, int r)
{
    const model::Bytes code = model::CodeOf(direction, r);
    return std::string(code.begin(), code.end());
}

std::string GbCode(int r)
{
    return Code(Direction::GbToBig5, r);
}
std::string Big5Code(int r)
{
    return Code(Direction::Big5ToGb, r);
}

// Record r of each file maps the r-th code of one side to the r-th of the
// other, except every seventh, which has no counterpart.
bool Marked(int r)
{
    return r % 7 == 3;
}

// One string in both encodings and what each direction must make of it.
struct Sample {
    std::string gb, big5, gbToBig5, big5ToGb;
};

Sample MakeSample(std::mt19937 &random, size_t length)
{
    Sample s;
    while (s.gb.size() + 1 < length) {
        if (random() % 3 == 0) {
            const char c = static_cast<char>(0x01 + random() % 0x9F);
            for (std::string *t : {&s.gb, &s.big5, &s.gbToBig5, &s.big5ToGb})
                *t += c;
            continue;
        }
        const int r = static_cast<int>(random() % kCodes);
        s.gb += GbCode(r);
        s.big5 += Big5Code(r);
        s.gbToBig5 += Marked(r) ? GbCode(r) : Big5Code(r);
        s.big5ToGb += Marked(r) ? Big5Code(r) : GbCode(r);
    }
    return s;
}

TEST_F(LibraryTest, ThreadsConvertDifferentStringsInBothDirections)
{
    std::string gbFile, big5File;
    for (int r = 0; r < kCodes; ++r)
        gbFile += Marked(r) ? std::string(" -\n") : Big5Code(r) + "\r\n";
    for (int r = 0; r < model::CodeCount(Direction::Big5ToGb); ++r)
        big5File += r < kCodes && !Marked(r) ? GbCode(r) + "\n" : std::string("  \n");
    WriteFile("dravongb.cod", gbFile);
    WriteFile("dravonbg.cod", big5File);
    ASSERT_EQ(InitCharTbl(), 1);
    // Converting, whatever the probe found in this process's environment.
    IsGbSystem = 1;

    constexpr size_t kThreads = 16;
    std::vector<std::vector<Sample>> samples(kThreads);
    for (size_t t = 0; t < kThreads; ++t) {
        std::mt19937 random(static_cast<unsigned>(t));
        for (size_t length : {0u, 1u, 2u, 17u, 64u, 333u, 1000u, 4095u})
            samples[t].push_back(MakeSample(random, length));
    }

    std::atomic<size_t> ready{0};
    std::atomic<int> mismatches{0};
    auto work = [&](size_t t) {
        ++ready;
        while (ready.load() < kThreads) {
            // Start together, so the conversions overlap.
        }
        std::string out;
        for (int round = 0; round < 20; ++round) {
            for (const Sample &s : samples[t]) {
                out.assign(s.gb.size() + 1, '#');
                Local2UniChar(s.gb.c_str(), &out[0]);
                mismatches += out.compare(0, std::string::npos, s.gbToBig5.c_str(),
                                          s.gbToBig5.size() + 1) != 0;
                out.assign(s.big5.size() + 1, '#');
                Uni2LocalChar(s.big5.c_str(), &out[0]);
                mismatches += out.compare(0, std::string::npos, s.big5ToGb.c_str(),
                                          s.big5ToGb.size() + 1) != 0;
                std::string text = s.gb;
                Local2UniChar2(&text[0], 4096);
                mismatches += text != s.gbToBig5;
                text = s.big5;
                Uni2LocalChar2(&text[0], 1);
                mismatches += text != s.big5ToGb;
            }
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
        threads.emplace_back(work, t);
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// Two full pairs of table files that differ in nearly every entry: record
// r maps the r-th code of one side to the (r + shift)-th of the other, and
// every markEvery-th record has no counterpart.
struct TableFiles {
    std::string gb, big5;
};

TableFiles MakeTableFiles(int shift, int markEvery)
{
    TableFiles files;
    const int big5Codes = model::CodeCount(Direction::Big5ToGb);
    for (int r = 0; r < kCodes; ++r)
        files.gb += r % markEvery == 0 ? std::string("  \n")
                                       : Big5Code((r + shift) % big5Codes) + "\n";
    for (int r = 0; r < big5Codes; ++r)
        files.big5 += r % markEvery == 0 ? std::string("  \n")
                                         : GbCode((r + shift) % kCodes) + "\n";
    return files;
}

// A text in one direction's source encoding, and what each pair of tables
// makes of it: the string as the exports write it, terminator included.
struct ReloadSample {
    Direction direction;
    std::string text;
    std::string under[2];
};

// InitCharTbl keeps setting the flag from the system's code page, so the
// conversions convert only where that is 936; the test unit.reload runs
// this suite under a locale that gives it.
class ReloadTest : public LibraryTest {
  protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        if (IsGbCodePage() != 1)
            GTEST_SKIP() << "needs a system whose OEM code page is 936 "
                            "(LC_ALL=zh_CN.UTF-8, as the test unit.reload sets)";
    }
};

TEST_F(ReloadTest, EveryConversionSeesTheOldTablesOrTheNew)
{
    const TableFiles files[2] = {MakeTableFiles(0, 7), MakeTableFiles(1, 5)};
    const std::filesystem::path dirs[2] = {dir_ / "a", dir_ / "b"};
    // The tables each pair of files gives, by direction: [files * 2 + direction].
    const auto tables = std::make_unique<CharTbl[]>(4);
    for (int k = 0; k < 2; ++k) {
        std::filesystem::create_directory(dirs[k]);
        WriteFile(dirs[k] / "dravongb.cod", files[k].gb);
        WriteFile(dirs[k] / "dravonbg.cod", files[k].big5);
        model::Load(model::Bytes(files[k].gb.begin(), files[k].gb.end()), tables[2 * k]);
        model::Load(model::Bytes(files[k].big5.begin(), files[k].big5.end()),
                    tables[2 * k + 1]);
    }
    std::filesystem::current_path(dirs[0]);
    ASSERT_EQ(InitCharTbl(), 1);

    constexpr size_t kThreads = 16;
    std::vector<std::vector<ReloadSample>> samples(kThreads);
    for (size_t t = 0; t < kThreads; ++t) {
        std::mt19937 random(static_cast<unsigned>(100 + t));
        for (size_t length : {1u, 2u, 4u, 5u, 8u, 16u, 17u, 64u, 333u, 1000u, 4095u}) {
            for (Direction direction : {Direction::GbToBig5, Direction::Big5ToGb}) {
                ReloadSample s{direction, {}, {}};
                while (s.text.size() + 1 < length) {
                    if (random() % 4 == 0)
                        s.text += static_cast<char>(0x01 + random() % 0x9F);
                    else
                        s.text += Code(direction, static_cast<int>(random() % kCodes));
                }
                const model::Bytes text(s.text.begin(), s.text.end());
                for (int k = 0; k < 2; ++k) {
                    const model::Bytes out = model::String(
                        text, tables[2 * k + (direction == Direction::GbToBig5 ? 0 : 1)],
                        direction);
                    s.under[k].assign(out.begin(), out.end());
                }
                samples[t].push_back(s);
            }
        }
    }

    // The conversions start after the first reload and go on for a number
    // of reloads, which go on until every thread has stopped converting.
    constexpr int kReloads = 100;
    std::atomic<int> reloads{0}, failedReloads{0};
    std::atomic<size_t> finished{0};
    std::thread reloader([&] {
        for (int k = 1; finished.load() < kThreads; ++k) {
            std::filesystem::current_path(dirs[k % 2]);
            failedReloads += InitCharTbl() != 1;
            ++reloads;
        }
    });
    // How many results were neither, and how many only the one or the other.
    std::atomic<int> mixed{0}, seen[2] = {{0}, {0}};
    auto work = [&](size_t t) {
        while (reloads.load() == 0) {
        }
        int neither = 0, only[2] = {0, 0};
        const auto check = [&](const ReloadSample &s, const std::string &result) {
            const bool under[2] = {result == s.under[0], result == s.under[1]};
            neither += !under[0] && !under[1];
            for (int k = 0; k < 2; ++k)
                only[k] += under[k] && !under[1 - k];
        };
        std::string out, text;
        while (reloads.load() < kReloads) {
            for (const ReloadSample &s : samples[t]) {
                const bool gb = s.direction == Direction::GbToBig5;
                out.assign(s.text.size() + 1, '#');
                (gb ? Local2UniChar : Uni2LocalChar)(s.text.c_str(), &out[0]);
                check(s, out);
                text = s.text;
                (gb ? Local2UniChar2 : Uni2LocalChar2)(&text[0], 4096);
                check(s, text + '\0');
            }
        }
        mixed += neither;
        seen[0] += only[0];
        seen[1] += only[1];
        ++finished;
    };
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
        threads.emplace_back(work, t);
    for (std::thread &thread : threads)
        thread.join();
    reloader.join();
    EXPECT_EQ(mixed.load(), 0);
    EXPECT_EQ(failedReloads.load(), 0);
    // Both pairs of tables were in use while the threads converted.
    EXPECT_GT(seen[0].load(), 0);
    EXPECT_GT(seen[1].load(), 0);
    RecordProperty("reloads", reloads.load());
}

}  // namespace
}  // namespace dravon::test
