// Many threads converting at once, after InitCharTbl, through the public
// functions: they share the tables and the flag, which no conversion writes.
#include <atomic>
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

}  // namespace
}  // namespace dravon::test
