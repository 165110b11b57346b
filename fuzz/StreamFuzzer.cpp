// dravon-conv's two stream conversions: arbitrary input cut into
// arbitrary pieces gives the same bytes as the whole input at once; for
// --by-char that is the library's scan, for the default mode a plain
// reading of the encodings' structure, which never lets a byte that is no
// character shift what follows, with phrases matched longest first at
// each place of a run, left to right.
#include <algorithm>
#include <cstring>

#include "CharStream.h"
#include "FuzzSupport.h"
#include "PhraseJoin.h"
#include "Phrases.h"
#include "convert/ConvertChars.h"
#include "convert/StreamConvert.h"

using namespace dravon;
using namespace dravon::fuzz;
using namespace dravon::conv;

namespace {

struct Conversion {
    Encoding from;
    Encoding to;
};
constexpr Conversion kConversions[] = {
    {Encoding::Gbk, Encoding::Big5},   {Encoding::Gb2312, Encoding::Big5},
    {Encoding::Big5, Encoding::Gbk},   {Encoding::Big5, Encoding::Gb2312},
    {Encoding::Gbk, Encoding::Gb2312}, {Encoding::Big5, Encoding::Big5},
};

bool InRange(unsigned byte, unsigned low, unsigned high)
{
    return byte >= low && byte <= high;
}

// The default mode's reading from its rules, with its own arithmetic: a
// lead byte 81-FE and a trail byte in the input's ranges are one
// sequence, a character when the table's record holds neither the mark
// nor a zero byte; in GBK input a lead, a digit, a lead and a digit are
// one sequence; anything else is one byte.  Returns how many sequences
// were no character.
size_t ModelDefault(const Bytes &in, Bytes &out, const CharTbl &table,
                    Conversion conversion, std::vector<bool> *isChar = nullptr)
{
    if (isChar != nullptr)
        isChar->assign(in.size(), false);
    const bool gb = conversion.from != Encoding::Big5;
    const bool copy =
        gb ? conversion.to != Encoding::Big5 : conversion.to == Encoding::Big5;
    out = in;
    size_t bad = 0;
    for (size_t i = 0; i < in.size();) {
        const unsigned lead = in[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const unsigned trail = i + 1 < in.size() ? in[i + 1] : 0x100;
        const bool trailOk =
            gb ? InRange(trail, 0x40, 0x7E) || InRange(trail, 0x80, 0xFE)
               : InRange(trail, 0x40, 0x7E) || InRange(trail, 0xA1, 0xFE);
        if (InRange(lead, 0x81, 0xFE) && trailOk) {
            const int column =
                static_cast<int>(trail) - 0x40 - (trail > 0x7E ? (gb ? 1 : 34) : 0);
            int record = (gb ? 190 : 157) * (static_cast<int>(lead) - 0x81) + column;
            if (!gb && conversion.to == Encoding::Gb2312)
                record = lead >= 0xA1 ? record - 157 * 0x20 : -1;
            const unsigned char *e = record >= 0 && record + 1 < kCharTblEntries
                                         ? table.entry[record + 1]
                                         : nullptr;
            if (e == nullptr || e[0] == 0x20 || e[0] == 0 || e[1] == 0) {
                ++bad;
                i += 2;
                continue;
            }
            if (isChar != nullptr)
                (*isChar)[i] = true;
            if (!copy) {
                out[i] = e[0];
                out[i + 1] = e[1];
            }
            i += 2;
            continue;
        }
        ++bad;
        if (gb && InRange(lead, 0x81, 0xFE) && InRange(trail, 0x30, 0x39) &&
            i + 3 < in.size() && InRange(in[i + 2], 0x81, 0xFE) &&
            InRange(in[i + 3], 0x30, 0x39))
            i += 4;
        else
            ++i;
    }
    return bad;
}

// A few phrases over four characters a b c d (lead B0, trails A1-A4,
// characters of every input encoding), overlapping and nested; a and b
// have several counterparts.  Text for them is drawn from the input, so
// phrases occur often.
constexpr unsigned char kLetterLead = 0xB0;
const char *const kPhraseData[][2] = {
    {"a", "A"},   {"b", "b"},     {"ab", "XY"},   {"abc", "xyz"}, {"abcd", "PQRS"},
    {"ba", "BA"}, {"bcd", "UVW"}, {"cab", "CAB"}, {"cb", "cB"},   {"dcab", "DCAB"},
};

Bytes LetterPairs(const char *letters)
{
    Bytes out;
    for (const char *c = letters; *c != '\0'; ++c) {
        out.push_back(kLetterLead);
        const bool upper = *c >= 'A' && *c <= 'Z';
        out.push_back(
            static_cast<unsigned char>((upper ? 0xC1 + (*c - 'A') : 0xA1 + (*c - 'a'))));
    }
    return out;
}

// The phrases as dravon-conv's loader reads them, and as the model uses
// them.
struct FuzzPhrases {
    Phrases phrases;
    std::vector<std::pair<Bytes, Bytes>> list;  // longer than one character
    std::vector<std::pair<Bytes, Bytes>> singles;
    FuzzPhrases()
    {
        Bytes text;
        for (const auto &d : kPhraseData) {
            const Bytes from = LetterPairs(d[0]), to = LetterPairs(d[1]);
            (from.size() == 2 ? singles : list).emplace_back(from, to);
            text.insert(text.end(), from.begin(), from.end());
            text.push_back('\t');
            text.insert(text.end(), to.begin(), to.end());
            text.push_back('\n');
        }
        std::string error;
        Check(phrases.Parse(text, error), "the fuzz phrases do not load");
    }
};

const FuzzPhrases &TestPhrases()
{
    static const FuzzPhrases fuzzPhrases;
    return fuzzPhrases;
}

// The phrases on a converted text, from their definition: in each run of
// characters (isChar marks where one starts), at each place the longest
// phrase that matches is written and the run goes on after it; a
// character with several counterparts that no phrase covers is written as
// its single entry says.
void ModelPhrases(const Bytes &in, const std::vector<bool> &isChar, Bytes &out)
{
    const FuzzPhrases &p = TestPhrases();
    auto matches = [&](size_t at, size_t runEnd, const Bytes &from) {
        return at + from.size() <= runEnd &&
               std::equal(from.begin(), from.end(), in.begin() + at);
    };
    for (size_t i = 0; i < in.size();) {
        if (!isChar[i]) {
            ++i;
            continue;
        }
        size_t runEnd = i;
        while (runEnd < in.size() && isChar[runEnd])
            runEnd += 2;
        while (i < runEnd) {
            const std::pair<Bytes, Bytes> *best = nullptr;
            for (const auto &e : p.list)
                if (matches(i, runEnd, e.first) &&
                    (best == nullptr || e.first.size() > best->first.size()))
                    best = &e;
            if (best == nullptr)
                for (const auto &e : p.singles)
                    if (matches(i, runEnd, e.first))
                        best = &e;
            const size_t step = best != nullptr ? best->first.size() : 2;
            if (best != nullptr)
                std::copy(best->second.begin(), best->second.end(), out.begin() + i);
            i += step;
        }
    }
}

// The text of a phrase run: each input byte picks one of the four
// letters, an ASCII letter, a line feed, a byte that is no character, or
// stands for itself.
Bytes PhraseText(const Bytes &from)
{
    Bytes text;
    for (const unsigned char b : from) {
        switch (b % 8) {
        case 4: text.push_back('x'); break;
        case 5: text.push_back('\n'); break;
        case 6: text.push_back(0xFF); break;
        case 7: text.push_back(b); break;
        default:
            text.push_back(kLetterLead);
            text.push_back(static_cast<unsigned char>(0xA1 + b % 8));
        }
    }
    return text;
}

const Phrases *gPhrases;  // the phrases the streams of this run use, or null

size_t NotChars(const CharStream &stream)
{
    return stream.count[static_cast<size_t>(FindingKind::NotChar)] +
           stream.count[static_cast<size_t>(FindingKind::FourByte)];
}

// The pieces one after another through the stream, each with exactly the
// room before it that the stream may use, and its output in a buffer of
// exactly its room.
template <typename Pieces>
Bytes InPieces(const Pieces &pieces, const CodeMap &map, size_t holdBack, size_t bad)
{
    CharStream stream;
    StartCharStream(stream, map, holdBack);
    UsePhrases(stream, gPhrases);
    Bytes streamed;
    for (const Bytes &piece : pieces) {
        const size_t length = piece.size();
        const Placed in = Place(nullptr, kCarryRoom + length, 0);
        if (length != 0)
            std::memcpy(in.bytes + kCarryRoom, piece.data(), length);
        const Placed out = Place(nullptr, length + kCarryRoom, 0);
        const size_t written =
            FeedCharStream(stream, in.bytes + kCarryRoom, length, out.bytes);
        Check(written <= length + kCarryRoom,
              "FeedCharStream reports more than its room");
        streamed.insert(streamed.end(), out.bytes, out.bytes + written);
    }
    const Placed last = Place(nullptr, kCarryRoom, 0);
    const size_t written = FinishCharStream(stream, last.bytes);
    streamed.insert(streamed.end(), last.bytes, last.bytes + written);
    Check(NotChars(stream) == bad, "read boundaries change what is counted");
    return streamed;
}

// The whole of text through the stream at once.
Bytes Whole(const Bytes &text, const CodeMap &map, size_t holdBack, size_t *bad = nullptr)
{
    CharStream stream;
    StartCharStream(stream, map, holdBack);
    UsePhrases(stream, gPhrases);
    Bytes room(kCarryRoom + text.size());
    if (!text.empty())
        std::memcpy(room.data() + kCarryRoom, text.data(), text.size());
    Bytes out(text.size() + kCarryRoom);
    size_t made =
        FeedCharStream(stream, room.data() + kCarryRoom, text.size(), out.data());
    made += FinishCharStream(stream, out.data() + made);
    out.resize(made);
    if (bad != nullptr)
        *bad = NotChars(stream);
    return out;
}

void CheckDefaultMode(FuzzedDataProvider &input)
{
    const Conversion &conversion = kConversions[input.ConsumeIntegralInRange<size_t>(
        0, std::size(kConversions) - 1)];
    // Phrases apply from one side to the other, as in dravon-conv.
    const bool withPhrases =
        IsGbSide(conversion.from) != IsGbSide(conversion.to) && input.ConsumeBool();
    gPhrases = withPhrases ? &TestPhrases().phrases : nullptr;
    static CharTbl table;
    FillTable(input, table);
    if (withPhrases) {
        // The four letters are characters, whatever the table held.
        const RecordOf record = PlanFor(conversion.from, conversion.to).record;
        for (unsigned trail = 0xA1; trail <= 0xA4; ++trail) {
            unsigned char *e = table.entry[record(kLetterLead, trail) + 1];
            e[0] = 0xC1;
            e[1] = static_cast<unsigned char>(trail);
        }
    }
    // Building the map dominates a run; the fuzzer often keeps the table.
    static CodeMap map;
    static CharTbl built;
    static const Conversion *builtFor = nullptr;
    if (builtFor != &conversion || std::memcmp(&built, &table, sizeof table) != 0) {
        BuildCodeMap(map, conversion.from, conversion.to, table);
        MarkDoubtful(map, TestPhrases().phrases);
        built = table;
        builtFor = &conversion;
    }
    size_t holdBack = input.ConsumeIntegralInRange<size_t>(0, kMaxHoldBack);
    if (withPhrases)
        holdBack = std::max(holdBack, HoldBackFor(gPhrases));
    std::vector<uint16_t> cuts(input.ConsumeIntegralInRange<size_t>(0, 16));
    for (uint16_t &cut : cuts)
        cut = input.ConsumeIntegral<uint16_t>();
    const auto split = input.ConsumeIntegral<uint16_t>();
    const Bytes raw = input.ConsumeRemainingBytes<unsigned char>();
    const Bytes text = withPhrases ? PhraseText(raw) : raw;
    const size_t n = text.size();
    for (uint16_t &cut : cuts)
        cut = static_cast<uint16_t>(cut % (n + 1));
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(static_cast<uint16_t>(n));

    size_t bad = 0;
    const Bytes whole = Whole(text, map, holdBack, &bad);
    Check(whole.size() == n, "the default mode changes the length");
    Bytes model;
    std::vector<bool> isChar;
    const size_t modelBad = ModelDefault(text, model, table, conversion, &isChar);
    if (withPhrases)
        ModelPhrases(text, isChar, model);
    Check(whole == model, "the default mode differs from the model");
    Check(bad == modelBad, "the default mode counts other sequences than the model");

    std::vector<Bytes> pieces;
    size_t from = 0;
    for (const uint16_t cut : cuts) {
        pieces.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(from),
                            text.begin() + static_cast<std::ptrdiff_t>(cut));
        from = cut;
    }
    const Bytes streamed = InPieces(pieces, map, holdBack, bad);
    Check(streamed == whole, "the default mode in pieces differs from the whole");

    // Short inputs: every read boundary, and a byte per read.
    if (n <= 128) {
        for (size_t cut = 0; cut <= n; ++cut) {
            const Bytes pieces[] = {
                Bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(cut)),
                Bytes(text.begin() + static_cast<std::ptrdiff_t>(cut), text.end())};
            Check(InPieces(pieces, map, holdBack, bad) == whole,
                  "the default mode differs with a read boundary");
        }
        std::vector<Bytes> bytes;
        for (unsigned char byte : text)
            bytes.push_back(Bytes{byte});
        Check(InPieces(bytes, map, holdBack, bad) == whole,
              "the default mode differs read a byte at a time");
    }

    // A byte that is never part of a character, put anywhere, leaves what
    // comes before and after it as they were read alone.
    const size_t at = split % (n + 1);
    const Bytes before(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at));
    const Bytes after(text.begin() + static_cast<std::ptrdiff_t>(at), text.end());
    Bytes joined = before;
    joined.push_back(0xFF);
    joined.insert(joined.end(), after.begin(), after.end());
    Bytes expected = Whole(before, map, holdBack);
    expected.push_back(0xFF);
    const Bytes rest = Whole(after, map, holdBack);
    expected.insert(expected.end(), rest.begin(), rest.end());
    Check(Whole(joined, map, holdBack) == expected, "a byte 0xFF shifts what follows");
}

}  // namespace

// One table for every input: what is fuzzed is where the pieces are cut.
// Its pattern puts counterparts, no-counterpart marks and zero bytes at
// entries of every residue, so pairs of each kind meet every cut.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static const unsigned char kPattern[] = {0xB1, 0xB2, 0x20, 0x41, 0xC3, 0x00, 0x00,
                                             0xC4, 0xD5, 0xD6, 0xA1, 0x40, 0x00};
    static CharTbl table;
    unsigned char *bytes = &table.entry[0][0];
    for (size_t k = 0; k < sizeof table; ++k)
        bytes[k] = kPattern[k % sizeof kPattern];
    for (Direction direction : {Direction::GbToBig5, Direction::Big5ToGb})
        WriteCharTbl(TableOf(direction), 0, table.entry, kCharTblEntries);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        CheckDefaultMode(input);
        return 0;
    }
    const Direction direction = ConsumeDirection(input);
    const auto alignment = input.ConsumeIntegral<unsigned char>();
    std::vector<uint16_t> cuts(input.ConsumeIntegralInRange<size_t>(0, 16));
    for (uint16_t &cut : cuts)
        cut = input.ConsumeIntegral<uint16_t>();
    const Bytes text = input.ConsumeRemainingBytes<unsigned char>();
    const size_t n = text.size();
    for (uint16_t &cut : cuts)
        cut = static_cast<uint16_t>(cut % (n + 1));
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(static_cast<uint16_t>(n));

    Bytes whole(n);
    if (n != 0)
        ConvertSpan(text.data(), n, whole.data(), direction);
    Bytes want(n);
    ModelSpan(text.data(), n, want.data(), direction);
    Check(whole == want, "ConvertSpan differs from the model");

    StreamConvert stream = StartStream(direction);
    Bytes streamed;
    size_t from = 0;
    for (const uint16_t cut : cuts) {
        // Each piece and its output in buffers of exactly their size.
        const size_t length = cut - from;
        const Placed piece = Place(text.data() + from, length, alignment & 15u);
        const Placed out = Place(nullptr, length + 1, alignment >> 4);
        const size_t written = ConvertChunk(stream, piece.bytes, length, out.bytes);
        Check(written <= length + 1, "ConvertChunk reports more than its room");
        streamed.insert(streamed.end(), out.bytes, out.bytes + written);
        from = cut;
    }
    const Placed last = Place(nullptr, 1, 0);
    const size_t written = FinishStream(stream, last.bytes);
    Check(written <= 1, "FinishStream reports more than one byte");
    streamed.insert(streamed.end(), last.bytes, last.bytes + written);
    Check(streamed == whole, "stream in pieces differs from the whole");
    return 0;
}
