// The phrase index reader on arbitrary bytes: it either rejects them,
// leaving the index empty, or accepts an index whose matcher gives on any
// run exactly what the index's own lines give by their definition
// (longest match at each place, left to right, else a doubtful
// character's single), whole and with the run cut anywhere.
//
// Input: a little-endian uint32 n, n bytes of index, then the run's text,
// each two bytes a character (a byte of the first picks one of the
// index's characters or keeps the pair).
#include <algorithm>
#include <cstring>

#include "ConverterModel.h"
#include "FuzzSupport.h"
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

// An accepted index's phrases and singles, read by data/README.md's
// layout with nothing of the reader's.
model::PhraseSet LinesOf(const Bytes &index)
{
    model::PhraseSet set;
    const unsigned char *b = index.data();
    const uint32_t doubts = U32(b + 16), slots = U32(b + 20), log2 = U32(b + 32);
    for (uint32_t k = 0; k < doubts; ++k) {
        const unsigned char *d = b + 36 + 8 * k;
        set.singles.emplace_back(Bytes{d[1], d[0]}, Bytes{d[3], d[2]});
    }
    size_t at = 36 + 8 * size_t{doubts} + (size_t{1} << log2) / 8 + 8 * size_t{slots};
    while (at < index.size()) {
        size_t tab = at;
        while (index[tab] != '\t')
            ++tab;
        const size_t n = tab - at;
        set.phrases.emplace_back(Bytes(b + at, b + tab),
                                 Bytes(b + tab + 1, b + tab + 1 + n));
        at = tab + n + 2;
    }
    return set;
}

void AddAlone(void *alone, size_t offset)
{
    static_cast<std::vector<bool> *>(alone)->at(offset) = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const size_t n = std::min<size_t>(U32(data), size - 4);
    const Bytes index(data + 4, data + 4 + n);
    const Bytes rest(data + 4 + n, data + size);

    converter::PhraseIndex read;
    std::string reason;
    if (!read.Read(index, reason)) {
        Check(read.Empty() && !reason.empty(), "a rejected index is not empty");
        return 0;
    }
    if (read.Empty())
        return 0;  // no phrases: nothing is matched
    const model::PhraseSet set = LinesOf(index);
    // The run: characters of the index, mostly, so that phrases match.
    std::vector<Bytes> chars;
    for (const auto &p : set.phrases)
        for (size_t i = 0; i < p.first.size(); i += 2)
            chars.push_back(Bytes(p.first.begin() + static_cast<std::ptrdiff_t>(i),
                                  p.first.begin() + static_cast<std::ptrdiff_t>(i + 2)));
    for (const auto &s : set.singles)
        chars.push_back(s.first);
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

    Bytes want = run;
    std::vector<bool> wantAlone;
    model::ApplyPhrases(run, set, want, wantAlone);
    const Placed in = Place(run.data(), run.size(), 0);
    const Placed out = Place(run.data(), run.size(), 0);
    std::vector<bool> alone(run.size(), false);
    Check(converter::MatchPhrases(read, in.bytes, run.size(), out.bytes, false, nullptr,
                                  0, AddAlone, &alone) == run.size(),
          "the matcher leaves part of a closed run");
    Check(std::equal(want.begin(), want.end(), out.bytes),
          "the matcher differs from the index's lines");
    Check(alone == wantAlone, "the matcher decides other characters alone");

    // Cut anywhere, the first part going on: what it makes final, then the
    // rest, gives the same.
    const size_t cut = 2 * ((rest.empty() ? 0 : rest.back()) % (run.size() / 2 + 1));
    const Placed again = Place(run.data(), run.size(), 0);
    const size_t done = converter::MatchPhrases(read, in.bytes, cut, again.bytes, true,
                                                nullptr, 0, nullptr, nullptr);
    Check(done <= cut && cut - done <= converter::HoldBackFor(read),
          "the matcher holds back more than the longest phrase");
    converter::MatchPhrases(read, in.bytes + done, run.size() - done, again.bytes + done,
                            false, nullptr, 0, nullptr, nullptr);
    Check(std::equal(want.begin(), want.end(), again.bytes),
          "the matcher differs with the run cut");
    return 0;
}
