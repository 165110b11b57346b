// dravon-timing: the conversions as a host calls them, on the files given,
// against memcpy and against a plain byte loop of the same rules in the
// same run.  It needs no benchmark library, so it is also built for 32-bit
// Windows and run under Wine.
//
//   dravon-timing TABLE_DIR DIRECTION:FILE...
//
// DIRECTION is gb2big5 or big52gb.  Each file is converted whole, repeated
// to 64 MiB, and as strings of 4, 8, 16, 32, 64 and 256 bytes cut at random
// character boundaries; every figure is the median of several runs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RealText.h"
#include "convert/Scan.h"
#include "dravon.h"
#include "frame/IsGbSystem.h"
#include "tables/Direction.h"

namespace {

using namespace dravon;
using namespace dravon::bench;
using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

constexpr size_t kLarge = 64u << 20;
constexpr int kRuns = 9;

// Defeats the optimiser's knowledge of what a buffer holds.
volatile unsigned char sink;
void Touch(const void *p)
{
    sink = *static_cast<const volatile unsigned char *>(p);
}

// The median over kRuns runs of seconds per call of f, each run calling it
// often enough to last about 0.05 s.
template <typename F>
double SecondsPerCall(F f)
{
    const auto start = Clock::now();
    f();
    const double once = std::chrono::duration<double>(Clock::now() - start).count();
    const size_t calls = static_cast<size_t>(std::max(1.0, 0.05 / std::max(once, 1e-9)));
    std::vector<double> runs;
    for (int r = 0; r < kRuns; ++r) {
        const auto begin = Clock::now();
        for (size_t k = 0; k < calls; ++k)
            f();
        runs.push_back(std::chrono::duration<double>(Clock::now() - begin).count() /
                       static_cast<double>(calls));
    }
    std::sort(runs.begin(), runs.end());
    return runs[kRuns / 2];
}

void Export(const unsigned char *in, unsigned char *out, Direction direction)
{
    if (direction == Direction::GbToBig5)
        Local2UniChar(reinterpret_cast<const char *>(in), reinterpret_cast<char *>(out));
    else
        Uni2LocalChar(reinterpret_cast<const char *>(in), reinterpret_cast<char *>(out));
}

void ExportInPlace(unsigned char *text, int32_t textLen, Direction direction)
{
    if (direction == Direction::GbToBig5)
        Local2UniChar2(reinterpret_cast<char *>(text), textLen);
    else
        Uni2LocalChar2(reinterpret_cast<char *>(text), textLen);
}

const char *InPlaceName(Direction direction)
{
    return direction == Direction::GbToBig5 ? "Local2UniChar2" : "Uni2LocalChar2";
}

const char *ExportName(Direction direction)
{
    return direction == Direction::GbToBig5 ? "Local2UniChar" : "Uni2LocalChar";
}

void Large(const std::string &name, const Bytes &text, Direction direction)
{
    Bytes in = Repeat(text, kLarge), out(kLarge);
    const double bytes = static_cast<double>(kLarge);
    const double copy = SecondsPerCall([&] {
        std::memcpy(out.data(), in.data(), kLarge);
        Touch(out.data());
    });
    const double plain = SecondsPerCall([&] {
        PlainLoop(in.data(), out.data(), direction);
        Touch(out.data());
    });
    const double length = SecondsPerCall([&] {
        Touch(in.data() + std::strlen(reinterpret_cast<const char *>(in.data())));
    });
    std::printf("%-22s %-16s %8.0f MB/s\n", (name + "/64MiB").c_str(), "memcpy",
                bytes / copy / 1e6);
    std::printf("%-22s %-16s %8.0f MB/s\n", "", "strlen", bytes / length / 1e6);
    std::printf("%-22s %-16s %8.0f MB/s  %.3f of memcpy\n", "", "plain loop",
                bytes / plain / 1e6, copy / plain);
    const auto report = [&](const char *what, double s) {
        std::printf("%-22s %-16s %8.0f MB/s  %.3f of memcpy  %.2fx plain\n", "", what,
                    bytes / s / 1e6, copy / s, plain / s);
    };
    report(ExportName(direction), SecondsPerCall([&] {
               Export(in.data(), out.data(), direction);
               Touch(out.data());
           }));
    const ScanKinds scans = RunnableScans();
    for (size_t k = 0; k < scans.count; ++k) {
        const ScanKind &kind = scans.kinds[k];
        report((std::string("scan ") + kind.name).c_str(), SecondsPerCall([&] {
                   kind.scan(in.data(), kLarge - 1, out.data(), PairMapOf(direction));
                   Touch(out.data());
               }));
    }
}

void Short(const std::string &name, const Bytes &text, Direction direction)
{
    constexpr size_t kStrings = 4096;
    for (size_t length : {4, 8, 16, 32, 64, 256}) {
        Strings strings = CutStrings(text, length, kStrings);
        const size_t stride = strings.stride;
        Bytes &in = strings.bytes;
        const std::vector<size_t> &lengths = strings.lengths;
        Bytes out(in.size());
        const auto each = [&](auto convert) {
            return SecondsPerCall([&] {
                       for (size_t s = 0; s < kStrings; ++s)
                           convert(&in[s * stride], &out[s * stride]);
                       Touch(out.data());
                   }) /
                   kStrings;
        };
        const double plain = each([&](const unsigned char *i, unsigned char *o) {
            PlainLoop(i, o, direction);
        });
        const double exported = each(
            [&](const unsigned char *i, unsigned char *o) { Export(i, o, direction); });
        const double measure = each([&](const unsigned char *i, unsigned char *o) {
            *o = static_cast<unsigned char>(
                std::strlen(reinterpret_cast<const char *>(i)));
        });
        std::printf("%-22s %-16s %8.1f ns  plain loop %6.1f ns  %.2fx plain\n",
                    (name + "/" + std::to_string(length) + "B").c_str(),
                    ExportName(direction), exported * 1e9, plain * 1e9, plain / exported);
        std::printf("%-22s %-16s %8.1f ns\n", "", "strlen", measure * 1e9);
        // The in-place pair, on a copy converted again and again where it
        // stands: every output pair starts with a byte from 0xA1 up and has
        // no zero byte, so each pass finds the pairs of the first.
        out = in;
        const int32_t room = static_cast<int32_t>(stride);
        const double plainInPlace = each(
            [&](const unsigned char *, unsigned char *o) { PlainLoop(o, o, direction); });
        const double inPlace = each([&](const unsigned char *, unsigned char *o) {
            ExportInPlace(o, room, direction);
        });
        std::printf("%-22s %-16s %8.1f ns  plain loop %6.1f ns  %.2fx plain\n", "",
                    InPlaceName(direction), inPlace * 1e9, plainInPlace * 1e9,
                    plainInPlace / inPlace);
        // The scans alone, given each string's length.
        const ScanKinds scans = RunnableScans();
        for (size_t k = 0; k < scans.count; ++k) {
            const ScanKind &kind = scans.kinds[k];
            size_t s = 0;
            const double scanned = each([&](const unsigned char *i, unsigned char *o) {
                kind.scan(i, lengths[s], o, PairMapOf(direction));
                s = (s + 1) % kStrings;
            });
            std::printf("%-22s %-16s %8.1f ns  %.2fx plain\n", "",
                        (std::string("scan ") + kind.name).c_str(), scanned * 1e9,
                        plain / scanned);
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TABLE_DIR DIRECTION:FILE...\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, Bytes>> inputs;
    std::vector<Direction> directions;
    for (int a = 2; a < argc; ++a) {
        const std::string arg = argv[a];
        const size_t colon = arg.find(':');
        const std::string dir = arg.substr(0, colon);
        if (colon == std::string::npos || (dir != "gb2big5" && dir != "big52gb")) {
            std::fprintf(stderr, "%s: not DIRECTION:FILE: %s\n", argv[0], arg.c_str());
            return 2;
        }
        Bytes text = ReadText(arg.substr(colon + 1));
        if (text.empty()) {
            std::fprintf(stderr, "%s: no text in %s\n", argv[0], arg.c_str() + colon + 1);
            return 1;
        }
        inputs.emplace_back(
            std::filesystem::path(arg.substr(colon + 1)).filename().string(),
            std::move(text));
        directions.push_back(dir == "gb2big5" ? Direction::GbToBig5
                                              : Direction::Big5ToGb);
    }
    // The library looks for its tables in the working directory.
    std::filesystem::current_path(argv[1]);
    if (InitCharTbl() != 1) {
        std::fprintf(stderr, "%s: no tables in %s\n", argv[0], argv[1]);
        return 1;
    }
    // Convert whatever code page the system has.
    IsGbSystem = 1;
    std::printf("scan used by the exports: %s\n", RunnableScans().kinds[0].name);
    for (size_t k = 0; k < inputs.size(); ++k) {
        Large(inputs[k].first, inputs[k].second, directions[k]);
        Short(inputs[k].first, inputs[k].second, directions[k]);
    }
    return 0;
}
