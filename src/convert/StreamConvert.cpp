#include "convert/StreamConvert.h"

#include "convert/Scan.h"

namespace dravon {

StreamConvert StartStream(const PairMap &map)
{
    return StreamConvert{&map, false, 0};
}

size_t ConvertChunk(StreamConvert &stream, const unsigned char *in, size_t n,
                    unsigned char *out)
{
    if (n == 0)
        return 0;
    size_t written = 0;
    if (stream.held) {
        // The held lead byte and the first byte of this piece form a pair
        // (or, for a NUL, a lone lead byte and a NUL).
        const unsigned char pair[2] = {stream.heldByte, in[0]};
        Scan(pair, 2, out, *stream.map);
        stream.held = false;
        ++in;
        --n;
        written = 2;
    }
    const size_t done = Scan(in, n, out + written, *stream.map);
    if (done < n) {
        stream.held = true;
        stream.heldByte = in[n - 1];
    }
    return written + done;
}

size_t FinishStream(StreamConvert &stream, unsigned char *out)
{
    if (!stream.held)
        return 0;
    stream.held = false;
    out[0] = stream.heldByte;
    return 1;
}

}  // namespace dravon
