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

// Phrase data: the phrases (two characters or more) and the doubtful
// characters with what each is written as alone, each SOURCE and TARGET
// in the encodings' bytes; and what is said of some doubtful characters,
// by their two bytes read big-endian.
struct PhraseSet {
    std::vector<std::pair<Bytes, Bytes>> phrases;
    std::vector<std::pair<Bytes, Bytes>> singles;
    std::map<uint16_t, std::string> notes;
};

// Phrase data in its text form (data/phrases-*.txt) and the lines of a
// doubtful file (data/doubtful-*.txt), both well formed.
PhraseSet ReadPhraseSet(const Bytes &text, const Bytes &notes);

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
//     In each run of characters, at each place, the longest phrase that
//     matches is written and the run goes on after it; a doubtful
//     character that no phrase covers is written as its single says.
//   - Findings, by place and kind: each sequence that is no character;
//     a character the table gives the output side's square (but the input
//     side's own square), where the square was written; a GBK character
//     outside GB2312, converted from input labelled GB2312 or kept in
//     GB2312 output; a doubtful character written as its single, where
//     something is said of it.
Converted DefaultMode(const Bytes &in, Encoding from, Encoding to, const CharTbl &table,
                      const PhraseSet *phrases);

// The phrases on one run of characters, out holding what the table writes
// for it: at each place the longest phrase that matches is written and the
// run goes on after it, else a doubtful character is written as its single
// says; alone (of the run's size) marks where a single was written.
void ApplyPhrases(const Bytes &run, const PhraseSet &phrases, Bytes &out,
                  std::vector<bool> &alone);

// DRAVON_BY_CHAR over the whole of in with the library's table of
// direction (null for a copy): the bytes as Span writes them, the pairs it
// takes counted, and findings for each pair kept for want of a
// counterpart and each lead byte before a NUL or at the end.
Converted ByChar(const Bytes &in, Direction direction, const CharTbl *table);

}  // namespace dravon::model

#endif
