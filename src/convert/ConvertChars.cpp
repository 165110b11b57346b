#include "convert/ConvertChars.h"

#include <cstdint>
#include <cstring>

namespace dravon {

namespace {

// Text is mostly runs of single bytes or runs of pairs, so the scan moves
// through single bytes sixteen at a time and through pairs in a loop of
// their own.  Words are loaded and stored with memcpy: no alignment is
// assumed and no byte outside in[0, n) or out[0, n) is touched.
using Word = uint64_t;
constexpr size_t kWordSize = sizeof(Word);
constexpr Word kHighBits = 0x8080808080808080u;

Word Load(const unsigned char *p)
{
    Word w;
    std::memcpy(&w, p, kWordSize);
    return w;
}

void Store(unsigned char *p, Word w)
{
    std::memcpy(p, &w, kWordSize);
}

// Nonzero when a byte of w is 0xA0 or above: bit 7 set together with bit 6
// or bit 5.  The shifts move each byte's own bits 6 and 5 to its bit 7, so
// no byte disturbs another and the byte order does not matter.
Word LeadBits(Word w)
{
    return w & ((w << 1) | (w << 2)) & kHighBits;
}

// The layouts of the library's own tables are inlined; any other goes
// through its pointer.
struct LocalLayout {
    int32_t operator()(uint32_t lead, uint32_t trail) const { return LocalCharIndex(lead, trail); }
};
struct UniLayout {
    int32_t operator()(uint32_t lead, uint32_t trail) const { return UniCharIndex(lead, trail); }
};
struct AnyLayout {
    KeyLayout keyLayout;
    int32_t operator()(uint32_t lead, uint32_t trail) const { return keyLayout(lead, trail); }
};

// Writes the pair's counterpart, or the pair itself when the entry lies
// outside the table, is the no-counterpart mark or holds a zero byte
// (writing it would cut the string short there).  A NUL trail byte keeps
// the pair too, which is the same as copying the lead byte and then the
// NUL as single bytes.
template <typename Layout>
void ConvertPair(const unsigned char *in, unsigned char *out, const CharTbl &table,
                 Layout layout)
{
    const unsigned lead = in[0];
    const unsigned trail = in[1];
    const uint32_t e = static_cast<uint32_t>(layout(lead, trail)) + 1u;
    const bool inside = e < static_cast<uint32_t>(kCharTblEntries);
    const unsigned char *c = table.entry[inside ? e : 0u];
    const unsigned c0 = c[0];
    const unsigned c1 = c[1];
    const bool keep = !inside || c0 == kNoCounterpart || c0 == 0 || c1 == 0 || trail == 0;
    out[0] = static_cast<unsigned char>(keep ? lead : c0);
    out[1] = static_cast<unsigned char>(keep ? trail : c1);
}

template <typename Layout>
size_t Scan(const unsigned char *in, size_t n, unsigned char *out, const CharTbl &table,
            Layout layout)
{
    size_t i = 0;
    for (;;) {
        // Single bytes, two words at a time while two whole words are left.
        while (i + 2 * kWordSize <= n) {
            const Word w0 = Load(in + i);
            const Word w1 = Load(in + i + kWordSize);
            if (LeadBits(w0 | w1) != 0)
                break;
            Store(out + i, w0);
            Store(out + i + kWordSize, w1);
            i += 2 * kWordSize;
        }
        while (i < n && in[i] < 0xA0) {
            out[i] = in[i];
            ++i;
        }
        // Pairs, as long as they come.
        while (i + 1 < n && in[i] >= 0xA0) {
            ConvertPair(in + i, out + i, table, layout);
            i += 2;
        }
        if (i + 1 == n && in[i] >= 0xA0) {
            out[i] = in[i];  // a lead byte with no trail byte
            return n - 1;
        }
        if (i >= n)
            return n;
    }
}

}  // namespace

size_t ConvertSpan(const unsigned char *in, size_t n, unsigned char *out,
                   const CharTbl &table, KeyLayout keyLayout)
{
    if (keyLayout == LocalCharIndex)
        return Scan(in, n, out, table, LocalLayout{});
    if (keyLayout == UniCharIndex)
        return Scan(in, n, out, table, UniLayout{});
    return Scan(in, n, out, table, AnyLayout{keyLayout});
}

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  const CharTbl &table, KeyLayout keyLayout)
{
    const size_t n = std::strlen(reinterpret_cast<const char *>(inText));
    ConvertSpan(inText, n, outText, table, keyLayout);
    outText[n] = 0;
}

}  // namespace dravon
