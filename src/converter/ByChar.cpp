/*
 * Feed gives each piece to two readers: Look, which only counts and tells findings, and then the
 * copy or ConvertChunk, which writes the output. Each keeps a held lead byte of its own between
 * pieces, so a pair may be split across them. Start resets both for another stream, and Finish
 * settles what either still holds.
 */
#include "converter/ByChar.h"

#include <cstring>

#include "tables/PairRule.h"

namespace dravon::converter {

namespace {

constexpr uint32_t kLooked =
    1u << DRAVON_FINDING_KEPT_PAIR | 1u << DRAVON_FINDING_LONE_LEAD;

}  // namespace

ByChar::ByChar(const Conversion &conversion, const CharTbl *table, PairMap &map,
               const Findings &findings, dravon_counts &counts)
    : table_(table), keyLayout_(KeyLayoutOf(conversion.direction)), findings_(findings),
      counts_(counts), stream_(StartStream(map))
{
    if (table != nullptr)
        BuildPairMap(map, *table, keyLayout_);
}

void ByChar::Start()
{
    stream_.held = false;
    lookHeld_ = false;
    at_ = Position{1, 1};
}

bool ByChar::Looking() const
{
    return (findings_.Mask() & kLooked) != 0;
}

void ByChar::LookPair(const unsigned char *pair, uint64_t offset)
{
    // Characters are counted only while Looking() is true, and a lone lead is not counted.
    ++counts_.characters;
    if (table_ != nullptr &&
        CounterpartOf(*table_, keyLayout_, pair[0], pair[1]) == nullptr)
        findings_.Tell(counts_, DRAVON_FINDING_KEPT_PAIR, at_, offset, pair, 2, pair, 2);
    ++at_.column;
}

void ByChar::LookLoneLead(const unsigned char *lead, uint64_t offset)
{
    findings_.Tell(counts_, DRAVON_FINDING_LONE_LEAD, at_, offset, lead, 1, lead, 1);
    ++at_.column;
}

// The pairs as the scan takes them: a byte from 0xA0 up and the next, a
// NUL never a trail byte.
void ByChar::Look(const unsigned char *in, size_t n)
{
    // Feed has already added n, so this is the offset of in[0]: with 10 bytes before and a piece
    // of 4, 14 - 4 = 10, and a held lead byte lies at 9.
    const uint64_t origin = counts_.bytes - n;
    size_t i = 0;
    if (lookHeld_ && n > 0) {
        lookHeld_ = false;
        const unsigned char pair[2] = {lookHeldByte_, in[0]};
        // Here i stays 0, so the loop below still reads the NUL as a single byte.
        if (in[0] == 0) {
            LookLoneLead(pair, origin - 1);
        } else {
            LookPair(pair, origin - 1);
            i = 1;
        }
    }
    while (i < n) {
        const unsigned char b = in[i];
        if (b < 0xA0) {
            const bool lf = b == '\n';
            at_.line += lf;
            at_.column = lf ? 1 : at_.column + 1;
            ++i;
        } else if (i + 1 == n) {
            lookHeld_ = true;
            lookHeldByte_ = b;
            ++i;
        } else if (in[i + 1] == 0) {
            LookLoneLead(in + i, origin + i);
            ++i;
        } else {
            LookPair(in + i, origin + i);
            i += 2;
        }
    }
}

size_t ByChar::Feed(const unsigned char *in, size_t n, unsigned char *out)
{
    // Must come before Look, which subtracts n again.
    counts_.bytes += n;
    if (Looking())
        Look(in, n);
    if (table_ == nullptr) {
        // An empty piece may come with null pointers, which memcpy must not be given.
        if (n > 0)
            std::memcpy(out, in, n);
        return n;
    }
    return ConvertChunk(stream_, in, n, out);
}

size_t ByChar::Finish(unsigned char *out)
{
    if (lookHeld_) {
        lookHeld_ = false;
        LookLoneLead(&lookHeldByte_, counts_.bytes - 1);
    }
    return FinishStream(stream_, out);
}

}  // namespace dravon::converter
