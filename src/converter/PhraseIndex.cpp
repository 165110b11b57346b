#include "converter/PhraseIndex.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "converter/Checksum.h"
#include "converter/DataFiles.h"

namespace dravon::converter {

namespace {

// What an empty index points at: no filter bit and sixteen empty slots,
// all in one block that is always read.
const unsigned char kNothing[8 * 16] = {};
std::atomic<uint8_t> kNothingRead[1] = {{1}};

// The header: "DRAVONPX", version 3, log2 of the block size, the checksum
// (uint64) of what follows up to the body, then eleven uint32: the longest
// word in characters, the window, the counts of doubtful characters,
// slots and words, the length of the lines, the filter's bits as a power
// of two, 1 when the index tells Traditional input, the first pair of the
// characters' table and its count of pairs, and the cost of a character
// outside it; then the number of blocks and each block's checksum
// (uint64).
constexpr size_t kChecked = 24;
constexpr size_t kHeader = kChecked + 12 * 4;

uint64_t U64At(const unsigned char *p)
{
    uint64_t x = 0;
    for (unsigned k = 0; k < 8; ++k)
        x |= uint64_t{p[k]} << 8 * k;
    return x;
}

// An index's bytes in memory, read as a file is.
class Bytes final : public DataFile {
  public:
    explicit Bytes(std::vector<unsigned char> bytes)
        : DataFile(bytes.size()), bytes_(std::move(bytes))
    {
    }

  private:
    ptrdiff_t ReadSome(uint64_t offset, unsigned char *to, size_t n,
                       std::string &) const override
    {
        const size_t got = offset < bytes_.size()
                               ? std::min(n, bytes_.size() - static_cast<size_t>(offset))
                               : 0;
        if (got > 0)
            std::memcpy(to, bytes_.data() + offset, got);
        return static_cast<ptrdiff_t>(got);
    }

    std::vector<unsigned char> bytes_;
};

}  // namespace

PhraseIndex::PhraseIndex()
    : doubtful_(0x10000 / 64, 0),
      entry_(static_cast<uint16_t *>(std::calloc(0x10000, sizeof(uint16_t))))
{
    if (entry_ == nullptr)
        throw std::bad_alloc();
    Clear();
}

PhraseIndex::~PhraseIndex() = default;

void PhraseIndex::Clear()
{
    file_.reset();
    bodyAt_ = 0;
    bodySize_ = 0;
    sums_.clear();
    storage_.reset();
    blocks_.reset();
    body_ = const_cast<unsigned char *>(kNothing);  // never written: always read
    state_ = kNothingRead;
    damaged_.store(false, std::memory_order_relaxed);
    whole_.store(true, std::memory_order_relaxed);  // nothing to read
    blocksRead_ = 0;
    damage_.clear();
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
    return Open(std::make_unique<Bytes>(std::move(bytes)), reason);
}

bool PhraseIndex::Open(std::unique_ptr<DataFile> file, std::string &reason)
{
    Clear();
    auto fail = [&](std::string what) {
        reason = std::move(what);
        Clear();
        return false;
    };
    const uint64_t size = file->Size();
    unsigned char base[kHeader];
    size_t got = 0;
    if (!file->ReadAt(0, base, kHeader, got, reason))
        return fail(reason);
    if (got < 12 || std::memcmp(base, "DRAVONPX", 8) != 0)
        return fail("not a phrase index");
    if (U32At(base + 8) != 3)
        return fail("a phrase index of another version");
    if (got < kHeader)
        return fail("a phrase index of the wrong size");
    const unsigned char *h = base + kChecked;
    const uint32_t longest = U32At(h), window = U32At(h + 4), doubts = U32At(h + 8),
                   slots = U32At(h + 12), words = U32At(h + 16),
                   lineBytes = U32At(h + 20), filterLog2 = U32At(h + 24),
                   traditional = U32At(h + 28), firstKey = U32At(h + 32),
                   keys = U32At(h + 36), unknownCost = U32At(h + 40),
                   blocks = U32At(h + 44);
    if (U32At(base + 12) != kBlockLog2 || longest > kMaxPhraseChars || longest == 1 ||
        window >= kMaxPhraseChars || doubts > 0xFFFF || slots < 16 ||
        slots > (1u << 24) || (slots & (slots - 1)) != 0 || filterLog2 < 3 ||
        filterLog2 > 24 || traditional > 1 || firstKey + keys > 0x10000 ||
        unknownCost > 0xFFF || blocks > (kLargestDataFile >> kBlockLog2))
        return fail("a phrase index with impossible counts");
    const size_t doubtAt = 0, filterAt = doubtAt + 12 * size_t{doubts},
                 slotAt = filterAt + (size_t{1} << filterLog2) / 8,
                 perCharAt = slotAt + 8 * size_t{slots}, sameAt = perCharAt + 2 * keys,
                 lineAt = sameAt + (traditional != 0 ? 2 * keys : 0),
                 bodySize = lineAt + lineBytes;
    const size_t bodyAt = kHeader + 8 * size_t{blocks};
    if (blocks != (bodySize + (size_t{1} << kBlockLog2) - 1) >> kBlockLog2 ||
        size != bodyAt + uint64_t{bodySize})
        return fail("a phrase index of the wrong size");
    // The counts and the directory under the header's checksum.
    std::vector<unsigned char> checked(bodyAt - kChecked);
    std::memcpy(checked.data(), base + kChecked, kHeader - kChecked);
    if (!file->ReadAt(kHeader, checked.data() + (kHeader - kChecked), 8 * size_t{blocks},
                      got, reason))
        return fail(reason);
    if (got < 8 * size_t{blocks})
        return fail("a phrase index of the wrong size");
    if (Checksum(checked.data(), checked.size()) != U64At(base + 16))
        return fail("a phrase index whose checksum does not match its content");
    sums_.resize(blocks);
    for (size_t k = 0; k < blocks; ++k)
        sums_[k] = U64At(checked.data() + (kHeader - kChecked) + 8 * k);

    // Memory for the whole body, a block to a page; the system gives it
    // untouched, so that only the blocks read take pages.
    file_ = std::move(file);
    bodyAt_ = bodyAt;
    bodySize_ = bodySize;
    const size_t block = size_t{1} << kBlockLog2;
    storage_.reset(new unsigned char[bodySize + block]);
    const auto start = reinterpret_cast<uintptr_t>(storage_.get());
    unsigned char *const body = storage_.get() + ((block - start % block) % block);
    body_ = body;
    // The filter's byte at least: a body of a block or more.
    blocks_.reset(new std::atomic<uint8_t>[blocks]());
    state_ = blocks_.get();
    whole_.store(false, std::memory_order_relaxed);

    // What every conversion reads: the doubtful characters and the filter.
    Load(0, (slotAt - 1) >> kBlockLog2);
    if (Damaged())
        return fail(damage_);
    // The doubtful characters: the pair and its counterpart alone as
    // uint16_t (lead byte high), then their offsets and contests.
    const unsigned char *d = body + doubtAt;
    for (size_t k = 0; k < doubts; ++k, d += 12) {
        const uint16_t key = static_cast<uint16_t>(U16At(d));
        doubtful_[key / 64] |= uint64_t{1} << (key % 64);
        entry_[key] = static_cast<uint16_t>(doubts_.size());
        doubts_.push_back(
            Doubt{key, static_cast<uint16_t>(U16At(d + 2)), U32At(d + 4), U32At(d + 8)});
    }
    filterShift_ = 32 - filterLog2;
    filterAt_ = body + filterAt;
    slotsAt_ = body + slotAt;
    slotMask_ = slots - 1;
    perCharAt_ = body + perCharAt;
    sameAt_ = traditional != 0 ? body + sameAt : nullptr;
    firstKey_ = firstKey;
    keys_ = keys;
    unknownCost_ = unknownCost;
    lines_ = body + lineAt;
    lineBytes_ = lineBytes;
    words_ = words;
    longest_ = longest;
    window_ = window;
    reach_ = std::max<size_t>(longest > 0 ? longest - 1 : 0, window);
    return true;
}

void PhraseIndex::Need(const unsigned char *p, size_t n) const
{
    const size_t first = static_cast<size_t>(p - body_) >> kBlockLog2;
    const size_t last = static_cast<size_t>(p + n - 1 - body_) >> kBlockLog2;
    if (state_[first].load(std::memory_order_acquire) != kRead ||
        state_[last].load(std::memory_order_acquire) != kRead)
        Load(first, last);
}

void PhraseIndex::ReadGroup(uint32_t key4) const
{
    size_t h = SlotHash(key4) & slotMask_;
    Slot slot{};
    for (size_t tries = 0; tries <= slotMask_; ++tries, h = (h + 1) & slotMask_) {
        Need(slotsAt_ + 8 * h, 8);
        slot = SlotAt(h);
        if (slot.key == key4 || slot.key == 0)
            break;
    }
    if (slot.key != key4 || slot.begin > lineBytes_)
        return;
    // Every word of the group, as far as the lines hold them: ForEachWord
    // reads at most those.
    const unsigned char *s = lines_ + slot.begin;
    const unsigned char *const end = lines_ + lineBytes_;
    for (uint32_t k = 0; k < slot.count && end - s >= 6; ++k) {
        Need(s, 6);
        const size_t n = s[0];
        const size_t size = 6 + (s[1] == kPlainWord ? 2 * n : 4 * n);
        if (static_cast<size_t>(end - s) < size)
            return;
        Need(s, size);
        s += size;
    }
}

void PhraseIndex::Load(size_t first, size_t last) const
{
    const std::lock_guard<std::mutex> lock(loading_);
    ReadUnread(first, last);
    const size_t blocks = sums_.size();
    if (2 * blocksRead_ < blocks || whole_.load(std::memory_order_relaxed) ||
        damaged_.load(std::memory_order_relaxed))
        return;
    ReadUnread(0, blocks - 1);
    if (!damaged_.load(std::memory_order_relaxed))
        whole_.store(true, std::memory_order_release);
}

void PhraseIndex::ReadUnread(size_t first, size_t last) const
{
    for (size_t k = first; k <= last;) {
        size_t end = k;
        while (end <= last && state_[end].load(std::memory_order_relaxed) == kUnread)
            ++end;
        if (end > k)
            Read(k, end - 1);
        k = end + 1;
    }
}

void PhraseIndex::Read(size_t first, size_t last) const
{
    const size_t block = size_t{1} << kBlockLog2;
    unsigned char *const to = body_ + first * block;
    const size_t n = std::min(bodySize_, (last + 1) * block) - first * block;
    size_t got = 0;
    std::string reason;
    const bool read = file_->ReadAt(bodyAt_ + first * block, to, n, got, reason);
    for (size_t k = first; k <= last; ++k) {
        const size_t from = (k - first) * block;
        const size_t size = std::min(block, n - from);
        const char *const failure =
            !read               ? "cannot be read: "
            : got < from + size ? "is not there: the file was cut short"
            : Checksum(to + from, size) != sums_[k] ? "does not match its checksum"
                                                    : nullptr;
        const bool good = failure == nullptr;
        if (!good) {
            std::memset(to + from, 0, size);
            if (!damaged_.load(std::memory_order_relaxed)) {
                const uint64_t at = bodyAt_ + k * block;
                damage_ = "block " + std::to_string(k + 1) + " of " +
                          std::to_string(sums_.size()) + " (bytes " + std::to_string(at) +
                          " to " + std::to_string(at + size - 1) + ") " + failure +
                          (read ? "" : reason);
                damaged_.store(true, std::memory_order_release);
            }
        }
        ++blocksRead_;
        state_[k].store(good ? kRead : kBad, std::memory_order_release);
    }
}

}  // namespace dravon::converter
