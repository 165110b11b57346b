// The phrase index reader on arbitrary bytes, as they are or sealed with
// their checksums again (as a file made to pass them would be): it either
// rejects them, leaving the index empty, or accepts an index whose matcher
// reads only within the index and the run whatever the index says, and
// decides a run the same whole and cut anywhere, the rest read with the
// context the stream keeps.  (The matcher's decisions on well-formed data
// are held to the model by the stream target.)
//
// Input: a byte whose low bit says whether to seal, a little-endian
// uint32 n, n bytes of index, then the run's text, each two bytes a
// character (a byte of the first picks one of the index's characters or
// keeps the pair).  The seeds fixture and big5-gb hold the tests'
// fixture indexes (tests/fixtures, made by tools/gentables/phraseindex.py),
// which the unit test PhraseIndex.TheFuzzSeedsHoldTheFixtureIndexes keeps
// them equal to: after a change of the layout, put the new ones in their
// place, keeping the byte before and the run after.
#include <algorithm>
#include <cstring>

#include "FuzzSupport.h"
#include "IndexSeal.h"
#include "converter/PhraseIndex.h"
#include "converter/PhraseMatcher.h"

using namespace dravon;
using namespace dravon::fuzz;

namespace {

uint32_t U32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) |
           static_cast<uint32_t>(p[3]) << 24;
}

// The characters of an accepted index's doubtful characters and words,
// read by data/README.md's layout as far as it holds, with nothing of the
// reader's.
std::vector<Bytes> CharactersOf(const Bytes &index)
{
    std::vector<Bytes> chars;
    const unsigned char *b = index.data();
    const uint32_t doubts = U32(b + 32), slots = U32(b + 36), log2 = U32(b + 48),
                   traditional = U32(b + 52), keys = U32(b + 60), blocks = U32(b + 68);
    const size_t body = 72 + 8 * size_t{blocks};
    for (uint32_t k = 0; k < doubts; ++k)
        chars.push_back(Bytes{b[body + 12 * k + 1], b[body + 12 * k]});
    size_t at = body + 12 * size_t{doubts} + (size_t{1} << log2) / 8 + 8 * size_t{slots} +
                2 * size_t{keys} * (traditional != 0 ? 2 : 1);
    while (at + 6 <= index.size()) {
        const size_t n = b[at], size = 6 + (b[at + 1] == 2 ? 2 : 4) * n;
        if (at + size > index.size())
            break;
        for (size_t i = 0; i < n; ++i)
            chars.push_back(Bytes{b[at + 6 + 2 * i], b[at + 7 + 2 * i]});
        at += size;
    }
    return chars;
}

void AddAlone(void *alone, size_t offset)
{
    static_cast<std::vector<size_t> *>(alone)->push_back(offset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const bool seal = (data[0] & 1) != 0;
    const size_t n = std::min<size_t>(U32(data + 1), size - 5);
    Bytes index(data + 5, data + 5 + n);
    const Bytes rest(data + 5 + n, data + size);
    if (seal)
        model::SealPhraseIndex(index);

    converter::PhraseIndex read;
    std::string reason;
    if (!read.Read(index, reason)) {
        Check(read.Empty() && !reason.empty(), "a rejected index is not empty");
        return 0;
    }
    if (read.Empty())
        return 0;  // no words: nothing is matched
    // The run: characters of the index, mostly, so that words match.
    const std::vector<Bytes> chars = CharactersOf(index);
    Bytes run;
    for (size_t i = 0; i + 1 < rest.size(); i += 2) {
        if (!chars.empty() && rest[i] < 0xE0) {
            const Bytes &c = chars[(rest[i] << 8 | rest[i + 1]) % chars.size()];
            run.insert(run.end(), c.begin(), c.end());
        } else {
            run.push_back(static_cast<unsigned char>(0x81 + rest[i] % 0x7E));
            run.push_back(static_cast<unsigned char>(0x40 + rest[i + 1] % 0xBF));
        }
    }

    const Placed in = Place(run.data(), run.size(), 0);
    const Placed out = Place(run.data(), run.size(), 0);
    std::vector<size_t> alone;
    Check(converter::MatchPhrases(read, in.bytes, 0, run.size(), out.bytes, false,
                                  nullptr, 0, AddAlone, &alone) == run.size(),
          "the matcher leaves part of a closed run");

    // Cut anywhere, the first part going on: what it makes final, then the
    // rest with the context before it, gives the same.
    const size_t cut = 2 * ((rest.empty() ? 0 : rest.back()) % (run.size() / 2 + 1));
    const size_t holdBack = converter::HoldBackFor(read);
    const Placed again = Place(run.data(), run.size(), 0);
    std::vector<size_t> aloneAgain;
    const size_t done = converter::MatchPhrases(read, in.bytes, 0, cut, again.bytes, true,
                                                nullptr, 0, AddAlone, &aloneAgain);
    Check(done <= cut && cut - done <= holdBack,
          "the matcher holds back more than the reach of a decision");
    const size_t before = std::min(done, holdBack);
    std::vector<size_t> aloneRest;
    converter::MatchPhrases(read, in.bytes + done, before, run.size() - done,
                            again.bytes + done, false, nullptr, 0, AddAlone, &aloneRest);
    for (const size_t offset : aloneRest)
        aloneAgain.push_back(done + offset);
    Check(std::equal(out.bytes, out.bytes + run.size(), again.bytes),
          "the matcher differs with the run cut");
    Check(alone == aloneAgain,
          "the matcher decides other characters alone with the run cut");
    return 0;
}
