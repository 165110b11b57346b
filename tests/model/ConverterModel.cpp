/*
 * Works out, plainly and without regard to speed, what the converter should give for a whole
 * input. DefaultMode splits the input into sequences, writes the table's characters over a copy of
 * it, lets either the Traditional rule or ApplyPhrases change some of them, and only then lists
 * the findings, so that they show the final output. ByChar models the pairwise mode, taking its
 * output from Span and working out the findings itself. Replacements are as long as what they
 * replace, so one offset serves input, output and the marks kept beside them. ReadPhraseSet
 * supplies the phrase data that DefaultMode may be given.
 */
#include "ConverterModel.h"

#include <algorithm>

#include "dravon_converter.h"

namespace dravon::model {

namespace {

constexpr int32_t kEntries = 30000;

bool In(unsigned byte, unsigned low, unsigned high)
{
    return byte >= low && byte <= high;
}

uint16_t Code(unsigned lead, unsigned trail)
{
    return static_cast<uint16_t>(lead << 8 | trail);
}

// GB2312's rows A1-A9 and B0-F7 of 94 cells, less the codes GBK adds
// there.
bool IsGb2312(unsigned lead, unsigned trail)
{
    static const uint16_t kAdded[][2] = {
        {0xA2A1, 0xA2AA}, {0xA6E0, 0xA6EB}, {0xA6EE, 0xA6F2}, {0xA6F4, 0xA6F5},
        {0xA8BB, 0xA8BB}, {0xA8BD, 0xA8BE}, {0xA8C0, 0xA8C0},
    };
    // The row and cell test comes first, then the added ranges are cut out: A2 A1 lies in row A2
    // but is refused, while A2 AB passes.
    if (!(In(lead, 0xA1, 0xA9) || In(lead, 0xB0, 0xF7)) || !In(trail, 0xA1, 0xFE))
        return false;
    for (const auto &range : kAdded)
        if (In(Code(lead, trail), range[0], range[1]))
            return false;
    return true;
}

// The table's entry for a character of the input, or null when the
// record is outside the table or marks no character.
const unsigned char *EntryOf(unsigned lead, unsigned trail, Encoding from, Encoding to,
                             const CharTbl &table)
{
    const int32_t record = RecordOf(lead, trail, from, to);
    // RecordOf gives -1 for a lead before the table's first row, and entries are shifted by one,
    // hence the test on record + 1.
    if (record < 0 || record + 1 >= kEntries)
        return nullptr;
    const unsigned char *e = table.entry[record + 1];
    // A first byte of 0x20 marks a pair that is no character, and a zero in either byte an
    // unfilled entry.
    return e[0] == 0x20 || e[0] == 0 || e[1] == 0 ? nullptr : e;
}

// Lines and columns count from 1. A sequence of several bytes takes one column, so callers step
// the column themselves for those and use Pass for single bytes.
struct Place {
    uint64_t line = 1;
    uint64_t column = 1;

    void Pass(unsigned char byte)
    {
        if (byte == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
};

}  // namespace

int32_t RecordOf(unsigned lead, unsigned trail, Encoding from, Encoding to)
{
    // GB rows have 190 cells, trails 40 to FE without 7F, which is why trails above it move down
    // by one. B0 A1 is 190 * 47 + 161 - 64 - 1 = 9026. The trail is not checked here, so callers
    // must have done so.
    if (from != Encoding::Big5)
        return 190 * (static_cast<int32_t>(lead) - 0x81) + static_cast<int32_t>(trail) -
               0x40 - (trail > 0x7F ? 1 : 0);
    // Big5 rows have 157 cells: trails 40 to 7E are columns 0 to 62, and A1 to FE columns 63 to
    // 156.
    const int32_t column = trail < 0xA1 ? static_cast<int32_t>(trail) - 0x40
                                        : static_cast<int32_t>(trail) - 0xA1 + 63;
    // The table towards GB2312 starts at lead A1, the others at 81. A4 40 is therefore record 157
    // * 3 = 471 in the first and 157 * 35 = 5495 in the others.
    const int32_t row =
        static_cast<int32_t>(lead) - (to == Encoding::Gb2312 ? 0xA1 : 0x81);
    return row < 0 ? -1 : 157 * row + column;
}

bool Finding::operator==(const Finding &o) const
{
    return kind == o.kind && line == o.line && column == o.column && offset == o.offset &&
           input == o.input && output == o.output && note == o.note;
}

namespace {

// The lines of a text file, comments left out, each split at its tabs.
std::vector<std::vector<Bytes>> Fields(const Bytes &text)
{
    std::vector<std::vector<Bytes>> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = static_cast<size_t>(
            std::find(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), '\n') -
            text.begin());
        // Empty lines are dropped along with comments, so each line returned has at least one
        // field. A last line without a line feed still counts, since find then gives the end of
        // the text.
        if (end > at && text[at] != '#') {
            lines.emplace_back(1);
            for (size_t k = at; k < end; ++k) {
                // Each tab opens a new field, even right after another tab, so an empty field
                // keeps its place and the later ones keep their index.
                if (text[k] == '\t')
                    lines.back().emplace_back();
                else
                    lines.back().back().push_back(text[k]);
            }
        }
        at = end + 1;
    }
    return lines;
}

unsigned Number(const Bytes &field, int base = 10)
{
    // stoul throws on a field that does not start with a number, so malformed data stops the
    // reading.
    return static_cast<unsigned>(
        std::stoul(std::string(field.begin(), field.end()), nullptr, base));
}

}  // namespace

PhraseSet ReadPhraseSet(const Bytes &text, const Bytes &words, const Bytes &scripts,
                        const Bytes &notes)
{
    PhraseSet set;
    // A key of two bytes is one character and goes to the singles; longer keys are phrases.
    for (const auto &line : Fields(text))
        (line[0].size() == 2 ? set.singles : set.phrases).emplace_back(line[0], line[1]);
    // The two setting names are tested before the length of the key. After them a two-byte key
    // gives a character's cost, four fields give a word with its target and a hexadecimal mask,
    // and other lines a word with a cost alone.
    for (const auto &line : Fields(words)) {
        const std::string key(line[0].begin(), line[0].end());
        if (key == "window")
            set.window = Number(line[1]);
        else if (key == "unknown")
            set.unknownCost = Number(line[1]);
        else if (line[0].size() == 2)
            set.charCosts[line[0]] = Number(line[1]);
        else if (line.size() == 4)
            set.words[line[0]] = WordCost{Number(line[1]), line[2], Number(line[3], 16)};
        else
            set.words[line[0]] = WordCost{Number(line[1]), {}, 0};
    }
    // One line is enough to switch the script rule on. The second field may be empty, for no
    // replacement, and '-' in the third means that the character tells neither script.
    for (const auto &line : Fields(scripts)) {
        set.scripts = true;
        if (!line[1].empty())
            set.same[line[0]] = line[1];
        if (line[2][0] != '-')
            set.script[line[0]] = static_cast<char>(line[2][0]);
    }
    const std::string lines(notes.begin(), notes.end());
    for (size_t p = 0; p < lines.size();) {
        size_t end = lines.find('\n', p);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(p, end - p);
        p = end + 1;
        // The code takes four hexadecimal digits and a separator follows, so the note starts at
        // index 5; a line with nothing there is skipped.
        if (line.size() > 5 && line[0] != '#')
            set.notes[static_cast<uint16_t>(std::stoul(line.substr(0, 4), nullptr, 16))] =
                line.substr(5);
    }
    return set;
}

Converted DefaultMode(const Bytes &in, Encoding from, Encoding to, const CharTbl &table,
                      const PhraseSet *phrases)
{
    const bool gb = from != Encoding::Big5;
    // True when both sides are GB encodings or both are Big5. GBK to GB2312 is a copy, GB2312 to
    // Big5 is not.
    const bool copy = gb == (to != Encoding::Big5);
    const uint16_t inSquare = gb ? 0xA1F5 : 0xA1BC;
    const uint16_t outSquare = gb ? 0xA1BC : 0xA1F5;
    // The target is looked at first, so GB2312 to GB2312 reports kept GBK characters, while GB2312
    // to GBK or Big5 reports characters outside the label.
    int32_t outside = -1;
    if (copy && to == Encoding::Gb2312)
        outside = DRAVON_FINDING_KEPT_GBK;
    else if (from == Encoding::Gb2312)
        outside = DRAVON_FINDING_OUTSIDE_LABEL;
    // From here on a null pointer means that neither the script rule nor the phrases apply.
    if (copy || (phrases != nullptr && phrases->words.empty()))
        phrases = nullptr;

    // The sequences: where each starts, how long it is, what it is.
    struct Sequence {
        size_t at;
        size_t n;
        int32_t kind;  // -1: ASCII, -2: a character, else the finding
        Place place;
    };
    std::vector<Sequence> sequences;
    Converted result{in, {}, 0};
    Place place;
    for (size_t i = 0; i < in.size();) {
        const unsigned lead = in[i];
        // The place is copied before it moves on, so a finding points at the start of its
        // sequence. One byte that is no character is the default, which 80, FF and a cut-off pair
        // keep.
        Sequence s{i, 1, DRAVON_FINDING_NOT_CHAR, place};
        if (lead < 0x80) {
            s.kind = -1;
        } else if (i + 1 < in.size() && In(lead, 0x81, 0xFE) &&
                   (gb ? In(in[i + 1], 0x40, 0x7E) || In(in[i + 1], 0x80, 0xFE)
                       : In(in[i + 1], 0x40, 0x7E) || In(in[i + 1], 0xA1, 0xFE))) {
            // A well-formed pair is taken whole even when the table has no character for it, so
            // its trail is not read again as a new lead.
            s.n = 2;
            const unsigned char *e = EntryOf(lead, in[i + 1], from, to, table);
            if (e != nullptr) {
                s.kind = -2;
                ++result.characters;
                // In a copy the table only tells which pairs are characters; their bytes stay.
                if (!copy) {
                    result.output[i] = e[0];
                    result.output[i + 1] = e[1];
                }
            }
        } else if (gb && In(lead, 0x81, 0xFE) && i + 3 < in.size() &&
                   In(in[i + 1], 0x30, 0x39) && In(in[i + 2], 0x81, 0xFE) &&
                   In(in[i + 3], 0x30, 0x39)) {
            // The second byte here is 30 to 39, below any two-byte trail, so this form cannot be
            // mistaken for a pair: 81 30 81 30 is one sequence of four bytes. If it is cut short,
            // the 81 stands alone and the 30 is ASCII.
            s.n = 4;
            s.kind = DRAVON_FINDING_FOUR_BYTE;
        }
        sequences.push_back(s);
        if (s.kind == -1)
            place.Pass(static_cast<unsigned char>(lead));
        else
            ++place.column;
        i += s.n;
    }

    // Traditional input: decided by the first 16 characters that only one
    // script uses, within the first 65,536 bytes.
    size_t decidedAt = in.size();  // none
    std::string decidedNote;
    if (phrases != nullptr && gb && phrases->scripts) {
        unsigned traditional = 0, simplified = 0;
        for (const Sequence &s : sequences) {
            // Both bytes must lie within the first 65,536, and counting stops at 16 characters
            // found in the script table.
            if (s.kind != -2 || s.at + 1 >= 65536 || traditional + simplified == 16)
                continue;
            const auto script = phrases->script.find(
                Bytes(in.begin() + static_cast<std::ptrdiff_t>(s.at),
                      in.begin() + static_cast<std::ptrdiff_t>(s.at + 2)));
            if (script == phrases->script.end())
                continue;
            ++(script->second == 't' ? traditional : simplified);
            // Ends up as the offset of the last character counted, where the finding is placed.
            decidedAt = s.at;
        }
        // At most one Simplified character is allowed for four Traditional ones: 8 against 2
        // passes and 8 against 3 does not. With all 16 counted it takes at least 13.
        if (traditional >= 2 && traditional >= 4 * simplified) {
            decidedNote = "Traditional Chinese already: " + std::to_string(traditional) +
                          " of its first " + std::to_string(traditional + simplified) +
                          " characters of one script only are Traditional; written "
                          "character for character";
            for (const Sequence &s : sequences) {
                if (s.kind != -2)
                    continue;
                const auto same = phrases->same.find(
                    Bytes(in.begin() + static_cast<std::ptrdiff_t>(s.at),
                          in.begin() + static_cast<std::ptrdiff_t>(s.at + 2)));
                // Characters without a replacement of their own keep what the table gave them.
                if (same != phrases->same.end())
                    std::copy(same->second.begin(), same->second.end(),
                              result.output.begin() + static_cast<std::ptrdiff_t>(s.at));
            }
            // Switches the phrase pass off, so nothing overwrites the replacements just made.
            phrases = nullptr;
        } else {
            // The end of the input is the offset of no sequence, so the finding is not given.
            decidedAt = in.size();
        }
    }

    // The phrases over each run of characters; which characters a
    // doubtful single decided.
    std::vector<bool> alone(in.size(), false);
    // ASCII and anything that is no character end a run, so a phrase cannot match across them.
    for (size_t k = 0; phrases != nullptr && k < sequences.size();) {
        if (sequences[k].kind != -2) {
            ++k;
            continue;
        }
        size_t last = k;
        while (last < sequences.size() && sequences[last].kind == -2)
            ++last;
        const size_t begin = sequences[k].at;
        const size_t end = last < sequences.size() ? sequences[last].at : in.size();
        const auto first = static_cast<std::ptrdiff_t>(begin);
        const auto past = static_cast<std::ptrdiff_t>(end);
        // Starts from the table's output, so characters that are not doubtful come back unchanged.
        Bytes out(result.output.begin() + first, result.output.begin() + past);
        std::vector<bool> runAlone;
        ApplyPhrases(Bytes(in.begin() + first, in.begin() + past), *phrases, out,
                     runAlone);
        std::copy(out.begin(), out.end(), result.output.begin() + first);
        std::copy(runAlone.begin(), runAlone.end(), alone.begin() + first);
        k = last;
    }

    for (const Sequence &s : sequences) {
        const Bytes input(in.begin() + static_cast<std::ptrdiff_t>(s.at),
                          in.begin() + static_cast<std::ptrdiff_t>(s.at + s.n));
        const Bytes output(result.output.begin() + static_cast<std::ptrdiff_t>(s.at),
                           result.output.begin() +
                               static_cast<std::ptrdiff_t>(s.at + s.n));
        auto tell = [&](int32_t kind, std::string note = {}) {
            result.findings.push_back(Finding{kind, s.place.line, s.place.column, s.at,
                                              input, output, std::move(note)});
        };
        if (s.kind >= 0)
            tell(s.kind);
        if (s.kind != -2)
            continue;
        const unsigned lead = in[s.at], trail = in[s.at + 1];
        // Not null for a character, since the same lookup gave the sequence its kind.
        const unsigned char *e = EntryOf(lead, trail, from, to, table);
        // Reported when the table writes the square for a character other than the square itself.
        // The output is tested as well, because a phrase or a script replacement may since have
        // put something else there.
        if (!copy && Code(e[0], e[1]) == outSquare && Code(lead, trail) != inSquare &&
            Code(output[0], output[1]) == outSquare)
            tell(DRAVON_FINDING_SQUARE);
        if (gb && outside >= 0 && !IsGb2312(lead, trail))
            tell(outside);
        if (s.at == decidedAt)
            tell(DRAVON_FINDING_TRADITIONAL, decidedNote);
        // A mark is set only in the phrase pass, so phrases is not null when one is found.
        if (alone[s.at]) {
            const auto note = phrases->notes.find(Code(lead, trail));
            if (note != phrases->notes.end())
                tell(DRAVON_FINDING_DOUBT, note->second);
        }
    }
    return result;
}

namespace {

// The two bytes at character i of text.
Bytes CharAt(const Bytes &text, size_t i)
{
    return Bytes(text.begin() + static_cast<std::ptrdiff_t>(2 * i),
                 text.begin() + static_cast<std::ptrdiff_t>(2 * i + 2));
}

Bytes Slice(const Bytes &text, size_t from, size_t to)
{
    return Bytes(text.begin() + static_cast<std::ptrdiff_t>(2 * from),
                 text.begin() + static_cast<std::ptrdiff_t>(2 * to));
}

// What the doubtful character p of run is written as, and whether no
// phrase decided it.
std::pair<Bytes, bool> Decide(const Bytes &run, size_t p, const PhraseSet &set)
{
    const size_t n = run.size() / 2;
    const Bytes c = CharAt(run, p);
    Bytes single;
    for (const auto &s : set.singles)
        if (s.first == c)
            single = s.second;
    bool agree = true;
    size_t first = p, end = p + 1;
    for (const auto &phrase : set.phrases) {
        const size_t len = phrase.first.size() / 2;
        // Tries each start at which the phrase would cover p and still fit in the run: with p = 3
        // and a length of 3, starts 1 to 3.
        for (size_t s = p + 1 >= len ? p + 1 - len : 0; s <= p && s + len <= n; ++s) {
            if (Slice(run, s, s + len) != phrase.first)
                continue;
            // One covering phrase that writes p differently from the single is enough to call for
            // the word path below. Matches that agree still widen first and end.
            agree &= CharAt(phrase.second, p - s) == single;
            first = std::min(first, s);
            end = std::max(end, s + len);
        }
    }
    // Without any match first and end are untouched, and the character counts as decided by the
    // single alone.
    if (agree)
        return {single, first == p && end == p + 1};
    // The stretch reaches the window on both sides, or further where a matching phrase does,
    // within the run. With p = 10, a window of 5 and a phrase over 8 to 12, it runs from 5 up to
    // but not including 16.
    const size_t a = std::min(first, p >= set.window ? p - set.window : 0);
    const size_t b = std::min(n, std::max(end, p + set.window + 1));
    // From b backwards: the least cost to b from each place, and the
    // length of the word that starts the path there.
    std::vector<unsigned> best(b - a + 1, 0);
    std::vector<size_t> length(b - a, 1);
    // Working backwards means that the best cost from every later place is known. A step of one
    // character is possible everywhere, so a path to b exists even where no word fits.
    for (size_t i = b; i-- > a;) {
        const auto cost = set.charCosts.find(CharAt(run, i));
        best[i - a] = (cost != set.charCosts.end() ? cost->second : set.unknownCost) +
                      best[i + 1 - a];
        for (size_t len = 2; i + len <= b; ++len) {
            const auto word = set.words.find(Slice(run, i, i + len));
            if (word == set.words.end())
                continue;
            const unsigned total = word->second.cost + best[i + len - a];
            // Lengths are tried in rising order and a tie replaces, so the longer word wins: a
            // character at 3 with 4 to follow loses to a word at 5 with 2 to follow.
            if (total <= best[i - a]) {
                best[i - a] = total;
                length[i - a] = len;
            }
        }
    }
    size_t i = a;
    // Follows the cheapest path from a until its word covers p; k is then the place of p in that
    // word.
    while (i + length[i - a] <= p)
        i += length[i - a];
    const size_t k = p - i;
    const Bytes word = Slice(run, i, i + length[i - a]);
    // A phrase that equals the whole word goes before the word's own target.
    for (const auto &phrase : set.phrases)
        if (phrase.first == word)
            return {CharAt(phrase.second, k), false};
    const auto lexicon = set.words.find(word);
    // Without a target to read from, the single stands and no phrase has decided it.
    if (lexicon == set.words.end() || lexicon->second.target.empty())
        return {single, true};
    // Bit k of the mask belongs to character k of the word, so a mask of 4 marks the third.
    return {CharAt(lexicon->second.target, k), (lexicon->second.alone >> k & 1) != 0};
}

}  // namespace

void ApplyPhrases(const Bytes &run, const PhraseSet &phrases, Bytes &out,
                  std::vector<bool> &alone)
{
    alone.assign(run.size(), false);
    for (size_t p = 0; 2 * p < run.size(); ++p) {
        bool doubtful = false;
        for (const auto &s : phrases.singles)
            doubtful |= s.first == CharAt(run, p);
        if (!doubtful)
            continue;
        // Decided from the input run and not from out, so one decision does not affect the next.
        const auto decided = Decide(run, p, phrases);
        out[2 * p] = decided.first[0];
        out[2 * p + 1] = decided.first[1];
        alone[2 * p] = decided.second;
    }
}

Converted ByChar(const Bytes &in, Direction direction, const CharTbl *table)
{
    Converted result{in, {}, 0};
    // Without a table the output stays the copy made above; the test for empty input avoids
    // handing Span pointers to nothing.
    if (table != nullptr && !in.empty())
        Span(in.data(), in.size(), result.output.data(), *table, LayoutOf(direction));
    Place place;
    for (size_t i = 0; i < in.size();) {
        const unsigned char b = in[i];
        if (b < 0xA0) {
            place.Pass(b);
            ++i;
            continue;
        }
        // A lead at the end or before a zero byte is reported and stepped over alone, so the zero
        // is then read as a byte of its own.
        if (i + 1 == in.size() || in[i + 1] == 0) {
            result.findings.push_back(Finding{DRAVON_FINDING_LONE_LEAD,
                                              place.line,
                                              place.column,
                                              i,
                                              Bytes{b},
                                              Bytes{b},
                                              {}});
            ++place.column;
            ++i;
            continue;
        }
        // Pairs that the table leaves as they are count as characters too.
        ++result.characters;
        const Bytes pair{b, in[i + 1]};
        if (table != nullptr) {
            const int32_t entry = LayoutOf(direction)(b, in[i + 1]) + 1;
            // Such a pair is reported with the same bytes as input and output, since it is kept.
            const bool kept = entry < 0 || entry >= kEntries ||
                              table->entry[entry][0] == 0x20 ||
                              table->entry[entry][0] == 0 || table->entry[entry][1] == 0;
            if (kept)
                result.findings.push_back(Finding{DRAVON_FINDING_KEPT_PAIR,
                                                  place.line,
                                                  place.column,
                                                  i,
                                                  pair,
                                                  pair,
                                                  {}});
        }
        // The trail is not looked at for line feeds: B0 0A is one pair and one column, and starts
        // no new line.
        ++place.column;
        i += 2;
    }
    return result;
}

}  // namespace dravon::model
