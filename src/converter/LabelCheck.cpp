#include "converter/LabelCheck.h"

#include <cstdint>

#include "converter/Structure.h"
#include "converter/Utf8.h"

namespace dravon::converter {

namespace {

#include "converter/CommonChars.inc"

// A set of two-byte codes, one bit each.
struct CodeSet {
    uint64_t bits[0x10000 / 64];

    constexpr bool Has(unsigned code) const
    {
        return (bits[code >> 6] >> (code & 63) & 1) != 0;
    }
};

template <size_t N>
constexpr CodeSet SetOf(const uint16_t (&codes)[N])
{
    CodeSet set{};
    for (const uint16_t code : codes)
        set.bits[code >> 6] |= uint64_t{1} << (code & 63);
    return set;
}

constexpr CodeSet kGbkCommon = SetOf(kCommonGbk);
constexpr CodeSet kBig5Common = SetOf(kCommonBig5);

// Evidence: a verdict needs this many common characters of the other
// reading, and three times as many as of the label's; from the second
// figure on it is strong.  Text of one encoding read as the other finds
// about a tenth of its characters common, against three quarters or more
// as its own (bench/README.md has the figures on real files).
constexpr uint64_t kLeastCommon = 4;
constexpr uint64_t kStrongCommon = 16;
constexpr uint64_t kCommonRatio = 3;
// UTF-8: sequences of more than one byte, when no byte is outside one.
constexpr uint64_t kLeastUtf8 = 2;
constexpr uint64_t kStrongUtf8 = 8;

struct Reading {
    uint64_t characters = 0;
    uint64_t common = 0;
};

// The two-byte characters of the sample as an encoding's structure reads
// them, and those of them in common.
template <bool (*IsTrail)(unsigned)>
Reading Read(const unsigned char *p, size_t size, const CodeSet &common)
{
    Reading reading;
    for (size_t i = 0; i < size; ++i) {
        if (!IsLead(p[i]) || i + 1 == size || !IsTrail(p[i + 1]))
            continue;
        ++reading.characters;
        reading.common += common.Has(static_cast<unsigned>(p[i] << 8 | p[i + 1])) ? 1 : 0;
        ++i;
    }
    return reading;
}

// The sequences of more than one byte when every byte from 0x80 is part of
// a well-formed UTF-8 sequence (the last may be cut by the sample's end);
// 0 otherwise.
uint64_t Utf8Sequences(const unsigned char *p, size_t size)
{
    uint64_t sequences = 0;
    uint32_t c;
    for (size_t i = 0; i < size;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = Utf8Sequence(p + i, p + size, c);
        if (length == 0)
            return sequences;
        if (length < 0)
            return 0;
        ++sequences;
        i += static_cast<size_t>(length);
    }
    return sequences;
}

bool StartsWithBom(const unsigned char *p, size_t size)
{
    return size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

// Fewer than half of the characters common: not text of this reading.
bool MostlyRare(const Reading &reading)
{
    return 2 * reading.common < reading.characters;
}

}  // namespace

void CheckLabel(Encoding label, const unsigned char *sample, size_t size,
                dravon_label_check &check)
{
    const Reading gbk = Read<IsGbkTrail>(sample, size, kGbkCommon);
    const Reading big5 = Read<IsCp950Trail>(sample, size, kBig5Common);
    const bool gbSide = IsGbSide(label);
    const Reading &own = gbSide ? gbk : big5;
    const Reading &other = gbSide ? big5 : gbk;
    check = dravon_label_check{};
    check.characters = own.characters;
    check.common = own.common;
    check.other_characters = other.characters;
    check.other_common = other.common;
    check.utf8_sequences = Utf8Sequences(sample, size);

    const bool bom = StartsWithBom(sample, size) && check.utf8_sequences > 0;
    if (IsUtf8(label)) {
        // Not UTF-8, and common characters under a legacy reading.
        check.characters = check.common = 0;
        const bool isBig5 = big5.common > gbk.common;
        const Reading &legacy = isBig5 ? big5 : gbk;
        check.other_characters = legacy.characters;
        check.other_common = legacy.common;
        if (check.utf8_sequences == 0 && legacy.common >= kLeastCommon) {
            check.looks = isBig5 ? DRAVON_LOOKS_BIG5 : DRAVON_LOOKS_GBK;
            check.strong = legacy.common >= kStrongCommon ? 1 : 0;
        }
        return;
    }
    if (bom ||
        (check.utf8_sequences >= kLeastUtf8 && MostlyRare(own) && MostlyRare(other))) {
        check.looks = DRAVON_LOOKS_UTF8;
        check.strong = bom || check.utf8_sequences >= kStrongUtf8 ? 1 : 0;
    } else if (other.common >= kLeastCommon &&
               other.common >= kCommonRatio * own.common) {
        check.looks = gbSide ? DRAVON_LOOKS_BIG5 : DRAVON_LOOKS_GBK;
        check.strong = other.common >= kStrongCommon ? 1 : 0;
    }
}

}  // namespace dravon::converter

extern "C" DRAVON_API int32_t DRAVON_CALL dravon_check_label(const char *label,
                                                             const unsigned char *sample,
                                                             size_t size,
                                                             dravon_label_check *check)
{
    using namespace dravon::converter;
    if (check == nullptr || label == nullptr || (sample == nullptr && size != 0))
        return DRAVON_ERROR_ARGUMENT;
    Encoding encoding;
    if (!EncodingNamed(label, encoding))
        return DRAVON_ERROR_ENCODING;
    CheckLabel(encoding, sample, size, *check);
    return DRAVON_OK;
}
