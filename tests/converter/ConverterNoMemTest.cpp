// Memory running out on several threads: dravon_convert and dravon_finish
// return DRAVON_ERROR_NOMEM having converted and told exactly what comes
// before where they stopped, and the same input given again once memory
// allows ends as if nothing had failed.  A program of its own, whose
// operator new fails every allocation after a number of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "ConverterDriver.h"
#include "dravon_converter.h"

namespace {

std::atomic<bool> gArmed{false};
std::atomic<long> gLeft{0};
// The test's own recording of findings never fails.
thread_local bool tExempt = false;

void *Allocate(size_t n)
{
    if (gArmed.load() && !tExempt && gLeft.fetch_sub(1) <= 0)
        return nullptr;
    return std::malloc(n > 0 ? n : 1);
}

}  // namespace

void *operator new(size_t n)
{
    if (void *p = Allocate(n))
        return p;
    throw std::bad_alloc();
}
void *operator new[](size_t n)
{
    return operator new(n);
}
void *operator new(size_t n, const std::nothrow_t &) noexcept
{
    return Allocate(n);
}
void *operator new[](size_t n, const std::nothrow_t &) noexcept
{
    return Allocate(n);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, size_t) noexcept
{
    std::free(p);
}

namespace dravon::test {
namespace {

using model::Bytes;
using model::Finding;
using Result = model::Run;

void DRAVON_CALL Record(void *context, const dravon_finding *f)
{
    tExempt = true;
    static_cast<std::vector<Finding> *>(context)->push_back(Finding{
        f->kind, f->line, f->column, f->offset, Bytes(f->input, f->input + f->input_size),
        Bytes(f->output, f->output + f->output_size), f->note != nullptr ? f->note : ""});
    tExempt = false;
}

// GBK lines of characters, some with several counterparts, and a byte that
// is no character every few: many findings kept for every piece.
Bytes MakeText(size_t size)
{
    std::mt19937 random(7);
    Bytes text;
    while (text.size() < size) {
        const unsigned pick = random() % 16;
        if (pick == 0)
            text.push_back('\n');
        else if (pick == 1)
            text.push_back(0x80);
        else if (pick == 2)
            text.insert(text.end(), {0xBA, 0xF3});  // 后
        else
            text.insert(text.end(), {static_cast<unsigned char>(0xB0 + random() % 0x40),
                                     static_cast<unsigned char>(0xA1 + random() % 0x5E)});
    }
    return text;
}

// text through converter in one call and its end, every allocation after
// budget of them failing; a call that runs out is checked and made again
// with memory.  Counts the calls that ran out.
Result ConvertWithBudget(dravon_converter *converter, const Bytes &text, long budget,
                         const Result &want, int &ranOut)
{
    Result run{DRAVON_OK, {}, {}, {}};
    dravon_set_findings(converter, ~0u, Record, &run.findings);
    Bytes out(dravon_max_output(converter, text.size()));
    const unsigned char *in = text.data();
    size_t inSize = text.size();
    unsigned char *o = out.data();
    size_t room = out.size();
    const auto ranOutHere = [&] {
        ++ranOut;
        // What was read is converted and told, and nothing more.
        const size_t read = static_cast<size_t>(in - text.data());
        const size_t written = static_cast<size_t>(o - out.data());
        EXPECT_TRUE(std::equal(out.data(), o, want.output.begin()));
        for (const Finding &f : run.findings)
            EXPECT_LT(f.offset, read);
        EXPECT_LE(written, read);
    };
    for (int end = 0; end < 2; ++end) {
        gLeft = budget;
        gArmed = true;
        for (;;) {
            const int32_t code = end == 0
                                     ? dravon_convert(converter, &in, &inSize, &o, &room)
                                     : dravon_finish(converter, &o, &room);
            gArmed = false;
            if (code != DRAVON_ERROR_NOMEM) {
                EXPECT_EQ(code, DRAVON_OK);
                break;
            }
            ranOutHere();
        }
    }
    dravon_get_counts(converter, &run.counts);
    run.output.assign(out.data(), o);
    dravon_set_findings(converter, 0, nullptr, nullptr);
    return run;
}

TEST(ConverterNoMem, StopsWhereMemoryRanOutAndGoesOn)
{
    const Bytes text = MakeText(2u << 20);
    dravon_converter *one = nullptr;
    ASSERT_EQ(dravon_open(&one, "gbk", "big5", DRAVON_SHIPPED_DATA, 0), DRAVON_OK);
    const Result want = model::ConvertInPieces(one, text, {});
    dravon_close(&one);

    int ranOut = 0;
    for (const long budget : {0L, 10L, 30L, 60L, 100L, 100000L}) {
        SCOPED_TRACE(budget);
        dravon_converter *many = nullptr;
        ASSERT_EQ(dravon_open(&many, "gbk", "big5", DRAVON_SHIPPED_DATA, 0), DRAVON_OK);
        ASSERT_EQ(dravon_set_threads(many, 4), DRAVON_OK);
        EXPECT_TRUE(ConvertWithBudget(many, text, budget, want, ranOut) == want);
        dravon_close(&many);
    }
    // Out of memory for the threads, for a piece's findings, at the end.
    EXPECT_GE(ranOut, 5);
}

}  // namespace
}  // namespace dravon::test
