#!/usr/bin/env python3
"""A reference model of the default mode's decisions for runs of
characters, by a word model instead of the first long match.

Converts standard input to standard output as `dravon-conv -f gbk -t big5`
(gb-big5) or `-f big5 -t gb2312` (big5-gb) does, from the shipped data:
each sequence read by the input encoding's structure, each character
written as its table writes it, and each doubtful character (one the
phrase data writes otherwise in some phrase) decided as follows.

The words are the phrases of the phrase data, each with its target, the
words of a general lexicon (jieba's dictionary, third_party/jieba)
whose characters the input encoding holds, counted at least
--min-count times and no longer than the longest phrase, and each
character alone.  A lexicon word that is no phrase writes what the
phrases alone write for it (their path of least cost within the word,
as below), so a word holding a phrase keeps the phrase's choice.  Each
word costs round(SCALE * ln(TOTAL / count)) for its count in the
lexicon (TOTAL being the sum of all counts); a phrase the lexicon lacks
counts --phrase-count, a character it lacks --unknown-count.  The
lexicon is of Simplified Chinese: Big5 to GB2312 has no lexicon words,
and a phrase counts as its target does.

For a doubtful character at position p of a run:

1. The candidates are the phrases of the run that cover p, and p
   alone.  Where they all write the same character at p, that is the
   result (a lexicon word writes at p what one of them writes).
2. Otherwise the window is the span of those phrases, widened to reach
   at least W characters on either side of p (W being --window, 4),
   within the run.  Of the paths of words that cover the window
   exactly, each word lying within it, the one of least total cost is
   taken; where two paths tie, the one whose first differing word is
   longer (the path is found from the window's end backwards, keeping
   at each place the longest of the words of least total cost).  p
   takes what that path's word covering p writes.

Words are at most L characters long, L being the longest phrase's
length, so a decision reads at most max(L - 1, W) characters on either
side of p, within its run (11 with the shipped data, as the greedy
matcher does): the stream holds back that many characters of a run's
end and keeps as many before it, and the result is the same for any
cutting of the input.

--report names a doubtful character that no phrase decided: no phrase
covers it (1.), or the path's word covering it is the character alone
or a lexicon word in whose own path of phrases it stands alone (2.).

With --greedy it converts as dravon-conv's matcher does today instead:
the longest phrase at each place, left to right.  With --detect, a
GBK input that is already Traditional Chinese is written character for
character (see traditional.py).
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gentables  # noqa: E402
import traditional  # noqa: E402
from gentables import Iconv  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))
LEXICON = os.path.normpath(os.path.join(HERE, "..", "..", "third_party", "jieba",
                                        "dict.txt"))

GBK_TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))
BIG5_TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))

# Each direction: the input charset, the table with the first lead byte
# and the trail bytes of its layout, the phrase data.
DIRECTIONS = {
    "gb-big5": ("GBK", "gbk-to-big5.cod", 0x81, GBK_TRAILS, "phrases-gb-big5.txt"),
    "big5-gb": ("CP950", "dravonbg.cod", 0xA1, BIG5_TRAILS, "phrases-big5-gb.txt"),
}

# Costs are integers, so that any implementation adds them exactly.
SCALE = 64
# A phrase the lexicon lacks counts as PHRASE_COUNT, a character it lacks
# as UNKNOWN_COUNT; lexicon words counted fewer than MIN_COUNT times are
# left out (they change nothing measurable, and make the data larger).
PHRASE_COUNT = 50
UNKNOWN_COUNT = 1
MIN_COUNT = 100
# How far a contested decision looks on either side at least.
WINDOW = 4


def fail(message):
    sys.exit("wordmodel: " + message)


def cost_of(count, total):
    return round(SCALE * math.log(total / count))


def read_charset(charset, trails):
    """The two-byte characters of a charset as pairs of bytes: character
    to code (the lower of two codes that share it) and code to
    character."""
    to_char, to_code = gentables.read_charset(Iconv(), charset, [
        (lead << 8) | trail for lead in range(0x81, 0xFF) for trail in trails])

    def pair(code):
        return bytes([code >> 8, code & 0xFF])
    return ({ch: pair(code) for ch, code in to_code.items()},
            {pair(code): ch for code, ch in to_char.items()})


class Model:
    """The data of one direction and its conversion of runs."""

    def __init__(self, direction, data=DATA, lexicon=LEXICON, window=WINDOW,
                 phrase_count=PHRASE_COUNT, unknown_count=UNKNOWN_COUNT, use_lexicon=True,
                 min_count=MIN_COUNT, phrases=None):
        charset, table, first_lead, trails, phrase_file = DIRECTIONS[direction]
        phrases = phrases or os.path.join(data, phrase_file)
        self.direction = direction
        with open(os.path.join(data, table), "rb") as f:
            records = f.read()
        self.out = {}  # code bytes of each character -> what the table writes
        for k in range(len(records) // 3):
            rec = records[3 * k:3 * k + 2]
            if rec[0] != 0x20:
                code = bytes([first_lead + k // len(trails), trails[k % len(trails)]])
                self.out[code] = rec
        self.single = {}  # doubtful character -> what it is written as alone
        self.phrases = {}
        with open(phrases, "rb") as f:
            for line in f.read().split(b"\n"):
                if not line or line.startswith(b"#"):
                    continue
                source, target = line.split(b"\t")
                (self.single if len(source) == 2 else self.phrases)[source] = target
        self.plain = dict(self.out)
        self.plain.update(self.single)
        self.scripts = None

        # The lexicon, keyed by the input encoding's bytes.
        to_code, self.to_char = read_charset(charset, trails)
        counts = {}
        with open(lexicon, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                parts = line.split(" ")
                if len(parts) < 2 or not parts[1].isdigit():
                    fail("%s:%d: expected a word, a count and a tag" % (lexicon, number))
                counts[parts[0]] = counts.get(parts[0], 0) + int(parts[1])
        total = sum(counts.values())
        words = {}  # the words the input encoding writes, by its bytes
        for word, count in counts.items():
            if count > 0 and all(ch in to_code for ch in word):
                words[b"".join(to_code[ch] for ch in word)] = count
        self.char_cost = {code: cost_of(count, total) for code, count in words.items()
                          if len(code) == 2}
        self.unknown_cost = cost_of(unknown_count, total)
        # Every word: its cost and what it writes (None: as the phrases
        # alone write it, found when first needed).
        self.words = {}
        for source, target in self.phrases.items():
            if direction == "big5-gb":
                # The lexicon is of Simplified Chinese: a phrase of
                # Traditional text counts as its target.
                count = counts.get(target.decode("gbk"), phrase_count)
            else:
                count = words.get(source, phrase_count)
            self.words[source] = [cost_of(count, total), target]
        self.phrase_lengths = sorted({len(w) for w in self.phrases}, reverse=True)
        self.longest = self.phrase_lengths[0] // 2 if self.phrases else 1
        if use_lexicon and direction == "gb-big5":
            for code, count in words.items():
                if (2 < len(code) <= 2 * self.longest and code not in self.words
                        and count >= min_count):
                    self.words[code] = [cost_of(count, total), None]
        self.lengths = sorted({len(w) for w in self.words}, reverse=True)
        self.window = window

    # --- Words -------------------------------------------------------------

    def words_at(self, run, i, end):
        """The words starting at character i of run and ending by end,
        longest first, as (length in characters, cost)."""
        found = []
        for n in self.lengths:
            if 2 * i + n <= 2 * end and run[2 * i:2 * i + n] in self.words:
                found.append((n // 2, self.words[run[2 * i:2 * i + n]][0]))
        return found

    def target(self, word):
        entry = self.words[word]
        if entry[1] is None:
            entry[1] = self.convert_run(word, phrases_only=True)
        return entry[1]

    def char_cost_of(self, pair):
        return self.char_cost.get(pair, self.unknown_cost)

    # --- Decisions ---------------------------------------------------------

    def best_path(self, run, a, b, phrases_only=False):
        """The path of least cost over characters a to b of run: a list
        of (start, length) in order."""
        best = [0] * (b - a + 1)
        step = [1] * (b - a + 1)
        for i in range(b - 1, a - 1, -1):
            chosen, length = None, 1
            if phrases_only:
                cands = [(n // 2, self.words[run[2 * i:2 * i + n]][0])
                         for n in self.phrase_lengths
                         if 2 * i + n <= 2 * b and run[2 * i:2 * i + n] in self.phrases]
            else:
                cands = self.words_at(run, i, b)
            for n, cost in cands + [(1, self.char_cost_of(run[2 * i:2 * i + 2]))]:
                total = cost + best[i + n - a]
                # Longest first: a tie keeps the longer word.
                if chosen is None or total < chosen:
                    chosen, length = total, n
            best[i - a], step[i - a] = chosen, length
        path, i = [], a
        while i < b:
            path.append((i, step[i - a]))
            i += step[i - a]
        return path

    def covering(self, run, p, n):
        """What the phrases of the run covering p write at p, with p
        alone, and the span of those phrases.  A lexicon word writes at
        p what one of those phrases or p alone writes, so the phrases
        tell whether the words disagree."""
        written = {self.plain[run[2 * p:2 * p + 2]]}
        first, end = p, p + 1
        for s in range(max(0, p - self.longest + 1), p + 1):
            for length in self.phrase_lengths:
                phrase = run[2 * s:2 * s + length]
                if s + length // 2 > p and 2 * s + length <= 2 * n and phrase in self.phrases:
                    written.add(self.phrases[phrase][2 * (p - s):2 * (p - s) + 2])
                    first, end = min(first, s), max(end, s + length // 2)
        return written, first, end

    def write_at(self, word, k):
        if len(word) == 2:
            return self.plain[word]
        return self.target(word)[2 * k:2 * k + 2]

    def decide(self, run, p, n):
        """What the doubtful character at p of a run of n characters is
        written as, and whether no phrase decided it (for --report)."""
        written, first, end = self.covering(run, p, n)
        if len(written) == 1:
            return written.pop(), (first, end) == (p, p + 1)
        a = max(0, min(first, p - self.window))
        b = min(n, max(end, p + self.window + 1))
        for s, length in self.best_path(run, a, b):
            if s <= p < s + length:
                word = run[2 * s:2 * (s + length)]
                return self.write_at(word, p - s), self.alone_in(word, p - s)
        raise AssertionError("no word covers the character")

    def alone_in(self, word, k):
        """Whether character k of a word is decided by no phrase: the
        word is the character alone, or a lexicon word in whose own path
        no phrase covers it."""
        if word in self.phrases:
            return False
        return all(length == 1 for s, length in
                   self.best_path(word, 0, len(word) // 2, phrases_only=True)
                   if s <= k < s + length)

    def convert_run(self, run, greedy=False, phrases_only=False, alone=None):
        """The output for a run of whole two-byte characters; alone, a
        list, gets the offsets of the doubtful characters no phrase
        decided."""
        n = len(run) // 2
        out = bytearray(b"".join(self.plain[run[2 * i:2 * i + 2]] for i in range(n)))
        if greedy:
            i = 0
            while i < n:
                for length in self.phrase_lengths:
                    target = self.phrases.get(run[2 * i:2 * i + length])
                    if target is not None:
                        out[2 * i:2 * i + length] = target
                        i += length // 2
                        break
                else:
                    i += 1
            return bytes(out)
        if phrases_only:
            for s, length in self.best_path(run, 0, n, phrases_only=True):
                if length > 1:
                    out[2 * s:2 * (s + length)] = self.phrases[run[2 * s:2 * (s + length)]]
            return bytes(out)
        for p in range(n):
            if run[2 * p:2 * p + 2] in self.single:
                out[2 * p:2 * p + 2], by_itself = self.decide(run, p, n)
                if by_itself and alone is not None:
                    alone.append(p)
        return bytes(out)

    # --- The data as the converter reads it (phraseindex.py) --------------

    def word_lines(self):
        """The word model's data in the text form phraseindex.py reads:
        the window, the unknown cost, each character's cost, then each
        word's, a lexicon word holding a phrase with what it writes and
        which of its characters no phrase decides."""
        lines = [b"window\t%d\n" % self.window, b"unknown\t%d\n" % self.unknown_cost]
        for code in sorted(self.char_cost):
            lines.append(code + b"\t%d\n" % self.char_cost[code])
        for word in sorted(self.words):
            cost = self.words[word][0]
            chars = len(word) // 2
            mask = 0 if word in self.phrases else sum(
                1 << k for k in range(chars) if self.alone_in(word, k))
            if word in self.phrases or mask == (1 << chars) - 1:
                lines.append(word + b"\t%d\n" % cost)
            else:
                lines.append(word + b"\t%d\t%s\t%x\n" % (cost, self.target(word), mask))
        return lines

    def script_lines(self):
        """What the notice of Traditional input reads, in the text form
        phraseindex.py reads: each character of GBK with the same
        character in Big5 (or nothing) and whether only Traditional (t)
        or only Simplified (s) text uses it."""
        traditional_only, simplified_only = self.scripts_of()
        big5, _ = read_charset("CP950", BIG5_TRAILS)
        lines = []
        for code in sorted(self.to_char):
            ch = self.to_char[code]
            script = (b"t" if ch in traditional_only else
                      b"s" if ch in simplified_only else b"-")
            if ch in big5 or script != b"-":
                lines.append(code + b"\t" + big5.get(ch, b"") + b"\t" + script + b"\n")
        return lines

    def scripts_of(self):
        if self.scripts is None:
            self.scripts = traditional.scripts(set(self.to_char.values()))
        return self.scripts

    def traditional(self, data):
        """Whether a GBK input already holds Traditional Chinese, and
        if so the map that writes each of its characters as the same
        one in Big5 where Big5 has it (see traditional.py)."""
        if self.direction != "gb-big5":
            return None
        if not hasattr(self, "same"):
            self.same = dict(self.out)
            big5, _ = read_charset("CP950", BIG5_TRAILS)
            for code, ch in self.to_char.items():
                if code in self.same and ch in big5:
                    self.same[code] = big5[ch]
        head = data[:traditional.READ]
        chars, i = [], 0
        while i + 1 < len(head):
            ch = self.to_char.get(head[i:i + 2]) if head[i] >= 0x81 else None
            if ch is not None:
                chars.append(ch)
            i += 2 if head[i] >= 0x81 else 1
        found, _ = traditional.decide(chars, *self.scripts_of())
        return self.same if found else None

    def convert(self, data, greedy=False, detect=False, alone=None):
        """Bytes of the input encoding to bytes of the output, as the
        default mode reads and writes them; alone, a list, gets the
        offsets of the doubtful characters no phrase decided."""
        same = self.traditional(data) if detect else None
        out = bytearray()
        i, n = 0, len(data)
        while i < n:
            start = i
            while i + 1 < n and data[i:i + 2] in self.out:
                i += 2
            if i > start and same is not None:
                out += b"".join(same[data[k:k + 2]] for k in range(start, i, 2))
                continue
            if i > start:
                run_alone = []
                out += self.convert_run(data[start:i], greedy, alone=run_alone)
                if alone is not None:
                    alone += [start + 2 * k for k in run_alone]
                continue
            if data[i] >= 0x81 and i + 1 < n and data[i + 1] >= 0x40:
                out += data[i:i + 2]
                i += 2
            else:
                out.append(data[i])
                i += 1
        return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("direction", choices=sorted(DIRECTIONS))
    parser.add_argument("--greedy", action="store_true",
                        help="the longest phrase first, left to right, as today")
    parser.add_argument("--window", type=int, default=WINDOW,
                        help="characters a contested decision reads on either "
                             "side at least")
    parser.add_argument("--phrase-count", type=int, default=PHRASE_COUNT)
    parser.add_argument("--unknown-count", type=int, default=UNKNOWN_COUNT)
    parser.add_argument("--min-count", type=int, default=MIN_COUNT)
    parser.add_argument("--no-lexicon", action="store_true",
                        help="the phrases' words only")
    parser.add_argument("--detect", action="store_true",
                        help="write GBK input that is already Traditional Chinese "
                             "character for character")
    parser.add_argument("--data", default=DATA)
    args = parser.parse_args()
    model = Model(args.direction, args.data, window=args.window,
                  phrase_count=args.phrase_count, unknown_count=args.unknown_count,
                  use_lexicon=not args.no_lexicon, min_count=args.min_count)
    data = sys.stdin.buffer.read()
    sys.stdout.buffer.write(model.convert(data, args.greedy, args.detect))


if __name__ == "__main__":
    main()
