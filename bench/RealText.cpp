/*
 * Prepares text for the timing programs and gives them a plain conversion loop to compare with. A
 * file's bytes are read with no zero among them, then either repeated to one long string or cut
 * into many short ones at fixed strides. The cutter and the loop split text by the same rule, a
 * byte from 0xA0 up taking the next one with it, so a cut string starts and ends on characters as
 * the loop sees them.
 */
#include "RealText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dravon::bench {

namespace {

// splitmix64, so that every platform cuts the same strings.
uint64_t Next(uint64_t &state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

}  // namespace

Text ReadText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    Text text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::replace(text.begin(), text.end(), static_cast<unsigned char>(0),
                 static_cast<unsigned char>(' '));
    return text;
}

Text Repeat(const Text &text, size_t size)
{
    Text out(size, 0);
    for (size_t i = 0; i + 1 < size; ++i)
        out[i] = text[i % text.size()];
    return out;
}

Strings CutStrings(const Text &text, size_t length, size_t count)
{
    // The text's size is added as a last boundary; the draw below leaves it out, so a string never
    // starts there.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        i += text[i] >= 0xA0 && i + 1 < text.size() ? 2 : 1;
    }
    starts.push_back(text.size());
    Strings strings{Text(count * (length + 1), 0), length + 1,
                    std::vector<size_t>(count)};
    uint64_t random = 0x64726176u + length;
    for (size_t s = 0; s < count; ++s) {
        const size_t first = static_cast<size_t>(Next(random) % (starts.size() - 1));
        size_t end = starts[first];
        // With boundaries 0, 2, 3, 5 and length 4, a string from 0 ends at 3. The zero fill beyond
        // it is its terminator.
        for (size_t c = first; c < starts.size() && starts[c] - starts[first] <= length;
             ++c)
            end = starts[c];
        std::memcpy(&strings.bytes[s * strings.stride], &text[starts[first]],
                    end - starts[first]);
        strings.lengths[s] = end - starts[first];
    }
    return strings;
}

void PlainLoop(const unsigned char *in, unsigned char *out, Direction direction)
{
    const CharTbl &table = TableOf(direction);
    const bool gb = direction == Direction::GbToBig5;
    size_t i = 0;
    while (in[i] != 0) {
        // Both bytes are read before either is written, so in and out may be the same buffer.
        const unsigned lead = in[i];
        const unsigned trail = in[i + 1];
        // A lead byte just before the terminator is copied alone, which keeps the step of two from
        // passing the end.
        if (lead < 0xA0 || trail == 0) {
            out[i] = static_cast<unsigned char>(lead);
            ++i;
            continue;
        }
        // Big5 trails 0x40..0x7E give columns 0..62 and 0xA1 goes on at 63, so A440 is entry 157 *
        // 3 + 0 + 1 = 472.
        const int32_t column = gb              ? static_cast<int32_t>(trail) - 0xA1
                               : trail <= 0xA0 ? static_cast<int32_t>(trail) - 0x40
                                               : static_cast<int32_t>(trail) - 0xA1 + 63;
        const int32_t e =
            (gb ? 94 : 157) * (static_cast<int32_t>(lead) - 0xA1) + column + 1;
        const unsigned char *c = e >= 0 && e < kCharTblEntries ? table.entry[e] : nullptr;
        if (c != nullptr && c[0] != 0x20 && c[0] != 0 && c[1] != 0) {
            out[i] = c[0];
            out[i + 1] = c[1];
        } else {
            out[i] = static_cast<unsigned char>(lead);
            out[i + 1] = static_cast<unsigned char>(trail);
        }
        i += 2;
    }
    out[i] = 0;
}

}  // namespace dravon::bench
