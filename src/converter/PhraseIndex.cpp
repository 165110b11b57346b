#include "converter/PhraseIndex.h"

#include <algorithm>
#include <cstring>

#include "converter/Checksum.h"

namespace dravon::converter {

namespace {

// What an empty index points at: no filter bit and sixteen empty slots.
const unsigned char kNothing[8 * 16] = {};

// The header: "DRAVONPX", version 2 and a zero uint32, the checksum of
// everything after it (uint64), then eleven uint32: the longest word in
// characters, the window, the counts of doubtful characters, slots and
// words, the length of the lines, the filter's bits as a power of two, 1
// when the index tells Traditional input, the first pair of the
// characters' table and its count of pairs, and the cost of a character
// outside it.
constexpr size_t kChecked = 24;
constexpr size_t kHeader = kChecked + 11 * 4;

uint64_t U64At(const unsigned char *p)
{
    uint64_t x = 0;
    for (unsigned k = 0; k < 8; ++k)
        x |= uint64_t{p[k]} << 8 * k;
    return x;
}

}  // namespace

PhraseIndex::PhraseIndex() : doubtful_(0x10000 / 64, 0), entry_(0x10000, 0)
{
    Clear();
}

void PhraseIndex::Clear()
{
    bytes_.clear();
    lines_ = kNothing;
    lineBytes_ = 0;
    words_ = 0;
    slotsAt_ = kNothing;
    slotMask_ = 15;
    filterAt_ = kNothing;
    filterShift_ = 29;
    perCharAt_ = sameAt_ = nullptr;
    firstKey_ = keys_ = unknownCost_ = 0;
    // Only the doubtful characters' entries were ever set.
    for (const Doubt &doubt : doubts_) {
        doubtful_[doubt.key / 64] = 0;
        entry_[doubt.key] = 0;
    }
    doubts_.assign(1, Doubt{0, 0, 0, 0});
    longest_ = window_ = reach_ = 0;
}

bool PhraseIndex::Read(std::vector<unsigned char> bytes, std::string &reason)
{
    Clear();
    auto fail = [&](std::string what) {
        reason = std::move(what);
        Clear();
        return false;
    };
    const size_t size = bytes.size();
    const unsigned char *const base = bytes.data();
    if (size < 12 || std::memcmp(base, "DRAVONPX", 8) != 0)
        return fail("not a phrase index");
    if (U32At(base + 8) != 2)
        return fail("a phrase index of another version");
    if (size < kHeader)
        return fail("a phrase index of the wrong size");
    const unsigned char *h = base + kChecked;
    const uint32_t longest = U32At(h), window = U32At(h + 4), doubts = U32At(h + 8),
                   slots = U32At(h + 12), words = U32At(h + 16),
                   lineBytes = U32At(h + 20), filterLog2 = U32At(h + 24),
                   traditional = U32At(h + 28), firstKey = U32At(h + 32),
                   keys = U32At(h + 36), unknownCost = U32At(h + 40);
    if (longest > kMaxPhraseChars || longest == 1 || window >= kMaxPhraseChars ||
        doubts > 0xFFFF || slots < 16 || slots > (1u << 24) ||
        (slots & (slots - 1)) != 0 || filterLog2 < 3 || filterLog2 > 24 ||
        traditional > 1 || firstKey + keys > 0x10000 || unknownCost > 0xFFF)
        return fail("a phrase index with impossible counts");
    const size_t doubtAt = kHeader, filterAt = doubtAt + 12 * size_t{doubts},
                 slotAt = filterAt + (size_t{1} << filterLog2) / 8,
                 perCharAt = slotAt + 8 * size_t{slots}, sameAt = perCharAt + 2 * keys,
                 lineAt = sameAt + (traditional != 0 ? 2 * keys : 0);
    if (size != lineAt + lineBytes)
        return fail("a phrase index of the wrong size");
    if (Checksum(base + kChecked, size - kChecked) != U64At(base + 16))
        return fail("a phrase index whose checksum does not match its content");

    // The doubtful characters: the pair and its counterpart alone as
    // uint16_t (lead byte high), then their offsets and contests.
    for (size_t k = 0; k < doubts; ++k) {
        const unsigned char *d = base + doubtAt + 12 * k;
        const uint16_t key = static_cast<uint16_t>(U16At(d));
        doubtful_[key / 64] |= uint64_t{1} << (key % 64);
        entry_[key] = static_cast<uint16_t>(doubts_.size());
        doubts_.push_back(
            Doubt{key, static_cast<uint16_t>(U16At(d + 2)), U32At(d + 4), U32At(d + 8)});
    }
    filterShift_ = 32 - filterLog2;
    filterAt_ = base + filterAt;
    slotsAt_ = base + slotAt;
    slotMask_ = slots - 1;
    perCharAt_ = base + perCharAt;
    sameAt_ = traditional != 0 ? base + sameAt : nullptr;
    firstKey_ = firstKey;
    keys_ = keys;
    unknownCost_ = unknownCost;
    lines_ = base + lineAt;
    lineBytes_ = lineBytes;
    words_ = words;
    longest_ = longest;
    window_ = window;
    reach_ = std::max<size_t>(longest > 0 ? longest - 1 : 0, window);
    bytes_ = std::move(bytes);  // the buffer moves with the vector
    return true;
}

}  // namespace dravon::converter
