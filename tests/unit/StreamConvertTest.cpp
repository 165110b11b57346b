/*
 * Checks that converting a stream in three chunks gives the same bytes as converting it in one
 * call. The stream object carries an unfinished pair from chunk to chunk, and FinishStream writes
 * what is still held at the end.
 */
#include <string>

#include "Fixture.h"
#include "convert/ConvertChars.h"
#include "convert/StreamConvert.h"

namespace dravon::test {
namespace {

// The whole stream through ConvertSpan, and the same stream cut at every
// pair of places, give the same bytes.
class StreamConvertTest : public LibraryTest {};

TEST_F(StreamConvertTest, AnyCutGivesTheWholeStreamsOutput)
{
    Put(LocalCharTbl, LocalCharIndex, 0xB0, 0xA1, 0xB0, 0xDA);
    Put(LocalCharTbl, LocalCharIndex, 0xB0, 0x41, 0xC1, 0xC2);
    // The last byte is a lead byte without a trail byte.
    const std::string in = Bytes("a\xB0\xA1\xB0\x41\x00\xB0\x00\xB0\xA1\xB0\xA1z\xB0");
    std::string whole(in.size(), '#');
    ConvertSpan(reinterpret_cast<const unsigned char *>(in.data()), in.size(),
                reinterpret_cast<unsigned char *>(&whole[0]), Direction::GbToBig5);
    for (size_t cut1 = 0; cut1 <= in.size(); ++cut1) {
        // Starting at cut1 includes an empty middle chunk.
        for (size_t cut2 = cut1; cut2 <= in.size(); ++cut2) {
            StreamConvert stream = StartStream(PairMapOf(Direction::GbToBig5));
            std::string out(in.size() + 3, '#');
            auto *o = reinterpret_cast<unsigned char *>(&out[0]);
            const auto *p = reinterpret_cast<const unsigned char *>(in.data());
            size_t n = ConvertChunk(stream, p, cut1, o);
            // Output continues at n, not at the cut: a chunk ending in the B0 of B0 41 cannot yet
            // give C1 C2.
            n += ConvertChunk(stream, p + cut1, cut2 - cut1, o + n);
            n += ConvertChunk(stream, p + cut2, in.size() - cut2, o + n);
            n += FinishStream(stream, o + n);
            ASSERT_EQ(out.substr(0, n), whole) << cut1 << ' ' << cut2;
        }
    }
}

}  // namespace
}  // namespace dravon::test
