// The reference model of the converter of dravon_converter.h: its default
// mode and its findings written out plainly from their rules, a byte and a
// place at a time, with their own arithmetic and none of the library's
// code.  Only the shape of a table, the directions' names and the public
// header's constants are shared.
#ifndef DRAVON_CONVERTERMODEL_H
#define DRAVON_CONVERTERMODEL_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Model.h"
#include "tables/CharTbl.h"
#include "tables/Direction.h"

namespace dravon::model {

enum class Encoding { Gb2312, Gbk, Big5 };

// A word of the word model: its cost, and for a lexicon word what it
// writes (empty: each character as it is written alone) and which of its
// characters no phrase decides (bit k for the k-th).
struct WordCost {
    unsigned cost;
    Bytes target;
    unsigned alone;
};

// Phrase data: the phrases (two characters or more) and the doubtful
// characters with what each is written as alone, each SOURCE and TARGET
// in the encodings' bytes; what is said of some doubtful characters, by
// their two bytes read big-endian; the word model (the phrases' and the
// lexicon words' costs, the characters', the window); and for GB input
// what tells Traditional input (each character's same character in the
// output encoding, and the characters only one script uses).
struct PhraseSet {
    std::vector<std::pair<Bytes, Bytes>> phrases;
    std::vector<std::pair<Bytes, Bytes>> singles;
    std::map<uint16_t, std::string> notes;
    std::map<Bytes, WordCost> words;  // the phrases' costs among them
    std::map<Bytes, unsigned> charCosts;
    unsigned unknownCost = 0;
    size_t window = 0;
    bool scripts = false;
    std::map<Bytes, Bytes> same;
    std::map<Bytes, char> script;  // 't' or 's'
};

// Phrase data in its text form (data/phrases-*.txt), the word model's
// (data/words-*.txt), what tells Traditional input (data/scripts-*.txt,
// none when empty) and the lines of a doubtful file
// (data/doubtful-*.txt), all well formed.
PhraseSet ReadPhraseSet(const Bytes &text, const Bytes &words, const Bytes &scripts,
                        const Bytes &notes);

// The record of a character's entry in the table a conversion from from
// to to reads; -1 outside it.  Lead and trail are in the input's ranges.
int32_t RecordOf(unsigned lead, unsigned trail, Encoding from, Encoding to);

struct Finding {
    int32_t kind;
    uint64_t line;
    uint64_t column;
    uint64_t offset;
    Bytes input;
    Bytes output;
    std::string note;  // empty where there is none

    bool operator==(const Finding &other) const;
};

struct Converted {
    Bytes output;
    std::vector<Finding> findings;  // in the order of the stream
    uint64_t characters;
};

// The default mode over the whole of in, through the table its
// conversion reads (GBK's layout for GB input, code page 950's for Big5
// to GBK or Big5, the library's Big5 layout for Big5 to GB2312), with
// phrases when set and the conversion goes from one side to the other:
//   - A byte below 0x80 is itself.  A lead byte 81-FE and a trail byte
//     in the input's ranges (GBK 40-7E, 80-FE; code page 950 40-7E,
//     A1-FE) are a character when the table's record holds neither the
//     0x20 mark first nor a zero byte, else a sequence that is no
//     character; in GB input a lead, a digit, a lead and a digit are a
//     four-byte sequence; anything else is a byte that is no character.
//   - A character is written as the table says (itself within a side).
//     In each run of characters each doubtful character is decided as
//     ApplyPhrases says.
//   - GB input that the phrase data tells Traditional input in: among
//     its first 16 characters that only one script uses, within its
//     first 65,536 bytes, at least two only Traditional text uses and at
//     least four times as many as those only Simplified text uses.  Its
//     characters are then written as their same characters, and as the
//     table says where they have none, and no phrase applies.
//   - Findings, by place and kind: each sequence that is no character;
//     a character the table gives the output side's square (but the input
//     side's own square), where the square was written; a GBK character
//     outside GB2312, converted from input labelled GB2312 or kept in
//     GB2312 output; a doubtful character written as its single, where
//     something is said of it; Traditional input told at the character
//     that decided it (the 16th of those characters, else the last).
Converted DefaultMode(const Bytes &in, Encoding from, Encoding to, const CharTbl &table,
                      const PhraseSet *phrases);

// The phrases on one run of characters, out holding what the table writes
// for it.  Each doubtful character takes what the phrases of the run
// covering it write for it, with its single, when they all agree; else
// the span of those phrases is widened to the window's characters on
// either side within the run, and it takes what the word covering it
// writes on the path of words over that span of least total cost, the
// longest word first among equal totals (words: the phrases, the lexicon
// words and each character alone, within the span).  alone (of the
// run's size) marks the doubtful characters no phrase decided: none
// covers them, or their word on the path is the character alone or a
// lexicon word whose phrases leave it alone.
void ApplyPhrases(const Bytes &run, const PhraseSet &phrases, Bytes &out,
                  std::vector<bool> &alone);

// DRAVON_BY_CHAR over the whole of in with the library's table of
// direction (null for a copy): the bytes as Span writes them, the pairs it
// takes counted, and findings for each pair kept for want of a
// counterpart and each lead byte before a NUL or at the end.
Converted ByChar(const Bytes &in, Direction direction, const CharTbl *table);

}  // namespace dravon::model

#endif
