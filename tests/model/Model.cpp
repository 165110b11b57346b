/*
 * Converts double-byte text through a table, one pair at a time. A layout turns lead and trail
 * byte into a record number, and the counterpart sits one entry higher, because Load fills entries
 * from 1. String cuts its text at the first NUL and leaves the rest to Span, which hands each pair
 * to Pair.
 */
#include "Model.h"

namespace dravon::model {

namespace {

constexpr int32_t kEntries = 30000;

}  // namespace

int32_t GbRecord(uint32_t lead, uint32_t trail)
{
    // Signed, so that codes below the first row give negative records: A0A1 is -94, which Pair
    // turns down.
    const int32_t row = static_cast<int32_t>(lead) - 0xA1;
    return row * 94 + static_cast<int32_t>(trail) - 0xA1;
}

int32_t Big5Record(uint32_t lead, uint32_t trail)
{
    const int32_t row = static_cast<int32_t>(lead) - 0xA1;
    const int32_t t = static_cast<int32_t>(trail);
    // Trails 40 to 7E take columns 0 to 62, and A1 onwards 63 upwards: A440 is 3 * 157 + 0 = 471.
    return row * 157 + (t < 0xA1 ? t - 0x40 : t - 0xA1 + 63);
}

Layout LayoutOf(Direction direction)
{
    return direction == Direction::GbToBig5 ? GbRecord : Big5Record;
}

int32_t CodeCount(Direction direction)
{
    return direction == Direction::GbToBig5 ? 94 * 94 : 94 * 157;
}

Bytes CodeOf(Direction direction, int32_t record)
{
    if (direction == Direction::GbToBig5)
        return {static_cast<unsigned char>(0xA1 + record / 94),
                static_cast<unsigned char>(0xA1 + record % 94)};
    const int32_t column = record % 157;
    return {static_cast<unsigned char>(0xA1 + record / 157),
            static_cast<unsigned char>(column < 63 ? 0x40 + column : 0xA1 + column - 63)};
}

void Pair(unsigned char lead, unsigned char trail, const CharTbl &table, Layout layout,
          unsigned char *out)
{
    out[0] = lead;
    out[1] = trail;
    const int32_t entry = layout(lead, trail) + 1;
    if (entry < 0 || entry >= kEntries)
        return;
    const unsigned char c0 = table.entry[entry][0];
    const unsigned char c1 = table.entry[entry][1];
    if (c0 == 0x20 || c0 == 0 || c1 == 0)
        return;
    out[0] = c0;
    out[1] = c1;
}

size_t Span(const unsigned char *in, size_t n, unsigned char *out, const CharTbl &table,
            Layout layout)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = in[i];
        if (lead < 0xA0) {
            out[i++] = lead;
        } else if (i + 1 == n) {
            out[i] = lead;
            return n - 1;
        } else if (in[i + 1] == 0) {
            // Only the lead is taken, so the next round copies the NUL as a byte of its own.
            out[i++] = lead;
        } else {
            Pair(lead, in[i + 1], table, layout, out + i);
            i += 2;
        }
    }
    return n;
}

Bytes String(const Bytes &text, const CharTbl &table, Direction direction)
{
    size_t n = 0;
    while (n < text.size() && text[n] != 0)
        ++n;
    // Span fills the first n bytes; the zero left after them is the terminator.
    Bytes out(n + 1, 0);
    Span(text.data(), n, out.data(), table, LayoutOf(direction));
    return out;
}

void Load(const Bytes &file, CharTbl &table)
{
    Bytes text;
    for (size_t i = 0; i < file.size() && file[i] != 0x1A; ++i) {
        if (file[i] == 0x0D && i + 1 < file.size() && file[i + 1] == 0x0A)
            continue;  // the LF that follows is delivered
        text.push_back(file[i]);
    }
    // A record's third byte is skipped unread: seven bytes fill entries 1 and 2, and the seventh
    // is dropped.
    for (size_t p = 0, e = 1; p + 1 < text.size() && e < kEntries; p += 3, ++e) {
        table.entry[e][0] = text[p];
        table.entry[e][1] = text[p + 1];
    }
}

}  // namespace dravon::model
