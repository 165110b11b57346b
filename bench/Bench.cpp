// dravon-bench: the conversions against memcpy and strlen of the same
// buffers.  Cases are named <case>/<direction>/<percent>/<size> so that
// ratios.py can pair each conversion with its memcpy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Charsets.h"
#include "RealText.h"
#include "convert/ConvertChars.h"
#include "dravon.h"
#include "frame/IsGbSystem.h"
#include "tables/CharTbl.h"

namespace dravon::bench {
namespace {

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * kKiB;
constexpr size_t kInPlaceSize = 4 * kKiB;  // the in-place scratch area

// A synthetic text of a share of two-byte characters, or the real text of
// a file (percent -1).
struct Input {
    Direction direction;
    int percent;
    size_t size;
    const char *real = nullptr;
};

// The real texts bench/real-text made at build time, by name.
std::string RealPath(const char *name)
{
    return std::string(DRAVON_BENCH_TEXT_DIR) + "/" + name;
}

std::string SizeName(size_t size)
{
    return size >= kMiB ? std::to_string(size / kMiB) + "MiB"
                        : std::to_string(size / kKiB) + "KiB";
}

std::string CaseName(const char *name, const Input &input)
{
    return std::string(name) + "/" + DirectionName(input.direction) + "/" +
           (input.real != nullptr ? input.real : std::to_string(input.percent)) + "/" +
           SizeName(input.size);
}

// One input at a time: the cases of an input are registered together, so
// a 64 MiB text is made once and the memory of all of them is never held
// at once.  The output buffer is written once here so that no case pays
// for its first touch.
// Each buffer starts at a fixed offset from a page, the output half a page
// after the input: the speed of memcpy and of the scan depends on how
// source and destination lie to each other, and malloc alone would make
// that differ from input to input.
class Buffer {
  public:
    void Assign(const std::vector<unsigned char> &bytes, size_t offset)
    {
        storage_.assign(bytes.size() + 2 * kPage, 0);
        data_ = storage_.data() +
                (kPage - reinterpret_cast<uintptr_t>(storage_.data()) % kPage) + offset;
        std::memcpy(data_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }
    unsigned char *data() { return data_; }
    size_t size() const { return size_; }
    unsigned char operator[](size_t i) const { return data_[i]; }

  private:
    static constexpr size_t kPage = 4096;
    std::vector<unsigned char> storage_;
    unsigned char *data_ = nullptr;
    size_t size_ = 0;
};

struct Buffers {
    Input input{Direction::GbToBig5, -1, 0};
    Buffer text;
    Buffer out;
};

Buffers &BuffersFor(const Input &input)
{
    static Buffers buffers;
    if (buffers.input.direction != input.direction ||
        buffers.input.percent != input.percent || buffers.input.size != input.size ||
        buffers.input.real != input.real) {
        buffers.text.Assign(input.real != nullptr
                                ? Repeat(ReadText(RealPath(input.real)), input.size)
                                : MakeText(input.direction, input.percent, input.size),
                            0);
        buffers.out.Assign(std::vector<unsigned char>(input.size, 0xEE), 2048);
        buffers.input = input;
    }
    return buffers;
}

void SetShare(benchmark::State &state, const Buffer &text)
{
    size_t twoByte = 0;
    for (size_t i = 0; text[i] != 0;) {
        const size_t step = text[i] >= 0xA0 && text[i + 1] != 0 ? 2 : 1;
        if (step == 2)
            twoByte += 2;
        i += step;
    }
    state.counters["two_byte_share"] =
        static_cast<double>(twoByte) / static_cast<double>(text.size() - 1);
}

void Finish(benchmark::State &state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes));
}

void Memcpy(benchmark::State &state, Input input)
{
    Buffers &b = BuffersFor(input);
    for (auto _ : state) {
        std::memcpy(b.out.data(), b.text.data(), input.size);
        benchmark::DoNotOptimize(b.out.data());
        benchmark::ClobberMemory();
    }
    SetShare(state, b.text);
    Finish(state, input.size);
}

void Strlen(benchmark::State &state, Input input)
{
    Buffers &b = BuffersFor(input);
    const char *text = reinterpret_cast<const char *>(b.text.data());
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(std::strlen(text));
    }
    Finish(state, input.size);
}

void ConvertCharsCase(benchmark::State &state, Input input)
{
    Buffers &b = BuffersFor(input);
    for (auto _ : state) {
        ConvertChars(b.text.data(), b.out.data(), input.direction);
        benchmark::DoNotOptimize(b.out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, input.size);
}

void PublicCase(benchmark::State &state, Input input)
{
    Buffers &b = BuffersFor(input);
    const char *in = reinterpret_cast<const char *>(b.text.data());
    char *out = reinterpret_cast<char *>(b.out.data());
    const bool gb = input.direction == Direction::GbToBig5;
    for (auto _ : state) {
        if (gb)
            Local2UniChar(in, out);
        else
            Uni2LocalChar(in, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    Finish(state, input.size);
}

// A host's own byte loop of the same rules, the baseline of the others.
void PlainCase(benchmark::State &state, Input input)
{
    Buffers &b = BuffersFor(input);
    for (auto _ : state) {
        PlainLoop(b.text.data(), b.out.data(), input.direction);
        benchmark::DoNotOptimize(b.out.data());
        benchmark::ClobberMemory();
    }
    Finish(state, input.size);
}

// Short strings as a host converts them, a line or a label at a time: 4,096
// strings of up to length bytes, cut from the real text at character
// boundaries, converted one after another by the export or by the plain
// loop.  Counted in strings a second.
constexpr size_t kShortStrings = 4096;

template <bool plain>
void ShortCase(benchmark::State &state, Input input, size_t length)
{
    static Strings strings;
    static Input cut{Direction::GbToBig5, -1, 0};
    if (cut.real != input.real || cut.size != length) {
        strings = CutStrings(ReadText(RealPath(input.real)), length, kShortStrings);
        cut = input;
        cut.size = length;
    }
    std::vector<unsigned char> out(strings.bytes.size());
    const bool gb = input.direction == Direction::GbToBig5;
    for (auto _ : state) {
        for (size_t s = 0; s < kShortStrings; ++s) {
            const unsigned char *in = &strings.bytes[s * strings.stride];
            unsigned char *o = &out[s * strings.stride];
            if (plain)
                PlainLoop(in, o, input.direction);
            else if (gb)
                Local2UniChar(reinterpret_cast<const char *>(in),
                              reinterpret_cast<char *>(o));
            else
                Uni2LocalChar(reinterpret_cast<const char *>(in),
                              reinterpret_cast<char *>(o));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kShortStrings));
}

// The string is converted again and again where it stands.  Every output
// pair starts with a byte from 0xA1 up and has no zero byte, so each pass
// sees pairs and single bytes at the same positions as the first.
void InPlaceCase(benchmark::State &state, Input input)
{
    Buffers &b = BuffersFor(input);
    std::memcpy(b.out.data(), b.text.data(), input.size);
    char *text = reinterpret_cast<char *>(b.out.data());
    const int32_t textLen = static_cast<int32_t>(input.size);
    const bool gb = input.direction == Direction::GbToBig5;
    for (auto _ : state) {
        if (gb)
            Local2UniChar2(text, textLen);
        else
            Uni2LocalChar2(text, textLen);
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
    }
    Finish(state, input.size);
}

void InitCharTblCase(benchmark::State &state, size_t fileBytes)
{
    for (auto _ : state) {
        if (InitCharTbl() != 1) {
            state.SkipWithError("InitCharTbl failed");
            break;
        }
    }
    Finish(state, fileBytes);
}

std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped tables when the source tree has them, else generated ones,
// written into a fresh working directory where InitCharTbl looks.
size_t PrepareTables(const std::filesystem::path &dir)
{
    const std::filesystem::path shipped = DRAVON_SOURCE_DIR "/data";
    size_t bytes = 0;
    for (Direction direction : {Direction::GbToBig5, Direction::Big5ToGb}) {
        const char *name = TableFileOf(direction);
        std::string content;
        if (std::filesystem::exists(shipped / name)) {
            content = ReadFile(shipped / name);
            std::fprintf(stderr, "tables: %s shipped\n", name);
        } else {
            content = MakeTableFile(direction);
            std::fprintf(stderr, "tables: %s generated\n", name);
        }
        std::ofstream(dir / name, std::ios::binary) << content;
        bytes += content.size();
    }
    return bytes;
}

void RegisterCases(size_t tableBytes)
{
    benchmark::RegisterBenchmark("InitCharTbl/both/0/files", InitCharTblCase, tableBytes);
    const Direction directions[] = {Direction::GbToBig5, Direction::Big5ToGb};
    const int percents[] = {0, 35, 65, 100};
    for (size_t size : {64 * kKiB, 64 * kMiB}) {
        for (Direction d : directions) {
            for (int p : percents) {
                const Input input{d, p, size};
                const char *pub =
                    d == Direction::GbToBig5 ? "Local2UniChar" : "Uni2LocalChar";
                benchmark::RegisterBenchmark(CaseName("memcpy", input).c_str(), Memcpy,
                                             input);
                benchmark::RegisterBenchmark(CaseName("strlen", input).c_str(), Strlen,
                                             input);
                benchmark::RegisterBenchmark(CaseName("ConvertChars", input).c_str(),
                                             ConvertCharsCase, input);
                benchmark::RegisterBenchmark(CaseName(pub, input).c_str(), PublicCase,
                                             input);
            }
        }
    }
    const struct {
        const char *name;
        Direction direction;
    } reals[] = {{"gb-messages", Direction::GbToBig5},
                 {"gb-man", Direction::GbToBig5},
                 {"big5-messages", Direction::Big5ToGb},
                 {"big5-man", Direction::Big5ToGb}};
    for (const auto &real : reals) {
        if (ReadText(RealPath(real.name)).empty()) {
            std::fprintf(stderr, "dravon-bench: no %s; run bench/real-text %s\n",
                         RealPath(real.name).c_str(), DRAVON_BENCH_TEXT_DIR);
            continue;
        }
        const Input input{real.direction, -1, 64 * kMiB, real.name};
        const char *pub =
            real.direction == Direction::GbToBig5 ? "Local2UniChar" : "Uni2LocalChar";
        benchmark::RegisterBenchmark(CaseName("memcpy", input).c_str(), Memcpy, input);
        benchmark::RegisterBenchmark(CaseName("plain", input).c_str(), PlainCase, input);
        benchmark::RegisterBenchmark(CaseName(pub, input).c_str(), PublicCase, input);
        for (size_t length : {4, 8, 16, 32, 64, 256}) {
            const std::string suffix = std::string("/") + DirectionName(real.direction) +
                                       "/" + real.name + "/" + std::to_string(length) +
                                       "B";
            benchmark::RegisterBenchmark(("plain" + suffix).c_str(), ShortCase<true>,
                                         input, length);
            benchmark::RegisterBenchmark((pub + suffix).c_str(), ShortCase<false>, input,
                                         length);
        }
    }
    for (Direction d : directions) {
        for (int p : percents) {
            const Input input{d, p, kInPlaceSize};
            const char *name =
                d == Direction::GbToBig5 ? "Local2UniChar2" : "Uni2LocalChar2";
            benchmark::RegisterBenchmark(CaseName("memcpy", input).c_str(), Memcpy,
                                         input);
            benchmark::RegisterBenchmark(CaseName(name, input).c_str(), InPlaceCase,
                                         input);
        }
    }
}

}  // namespace
}  // namespace dravon::bench

int main(int argc, char **argv)
{
    using namespace dravon::bench;
    namespace fs = std::filesystem;
    // The conversions convert only on a GB system; this is how the POSIX
    // build finds one.
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    const fs::path oldCwd = fs::current_path();
    const fs::path dir = fs::temp_directory_path() /
                         ("dravon-bench-" + std::to_string(static_cast<long>(getpid())));
    fs::create_directories(dir);
    fs::current_path(dir);
    const size_t tableBytes = PrepareTables(dir);
    if (InitCharTbl() != 1 || dravon::IsGbSystem != 1) {
        std::fprintf(stderr, "dravon-bench: cannot load the tables as a GB system\n");
        return 1;
    }
    RegisterCases(tableBytes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::current_path(oldCwd);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
