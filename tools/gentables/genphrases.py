#!/usr/bin/env python3
"""Generates the phrase data of dravon-conv's default mode from OpenCC's
dictionaries (third_party/opencc) and the shipped code tables.

For each direction it writes three files into data/:

- phrases-DIR.txt: lines of "SOURCE<TAB>TARGET<LF>" in the encodings' own
  bytes, both sides of equal length and made of two-byte characters only.
  First the one-character lines, each naming a doubtful character (one
  that some phrase writes otherwise) and what is written for it where no
  phrase covers it; then the phrases, each covering at least one doubtful
  character.  Each part is sorted by SOURCE, byte by byte.
- phrases-DIR.idx: the same with the lookup tables dravon-conv would
  otherwise build from it, so that loading is one read (data/README.md).
- doubtful-DIR.txt: for --report, one line per character with several
  counterparts: its code in hex, a tab, and "后 -> 後 (also 后)" in UTF-8;
  the last line "# end: N notes" counts them, so that a cut file shows.

GB2312 to Big5 follows OpenCC's s2tw: STPhrases, then TWVariants where
CP950 holds the Taiwan form, except in the phrases of TWVariantsPhrases.
Big5 to GB2312 follows tw2s: TWVariantsRevPhrases and TWVariantsRev,
then TSPhrases and TSCharacters.  Only phrases that keep their length,
whose characters both encodings hold, and that cover a character with
several counterparts are kept; with --changing-only, only those that
change what the table alone writes.
The same sources always give the same bytes.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gentables import (Iconv, is_hanzi, is_private_use, read_opencc_dict,  # noqa: E402
                       reverse_dict, rule_lines, taiwan_forms)
import wordmodel  # noqa: E402
from phraseindex import index  # noqa: E402


GBK_CODES = [(lead << 8) | trail for lead in range(0x81, 0xFF)
             for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))]
GB2312_CODES = [(lead << 8) | trail
                for lead in range(0xA1, 0xFF) for trail in range(0xA1, 0xFF)]
CP950_CODES = [(lead << 8) | trail for lead in range(0x81, 0xFF)
               for trail in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))]
BIG5_CODES = [(lead << 8) | trail for lead in range(0xA1, 0xFF)
              for trail in list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))]

# The tables of the default mode in each direction, with the codes their
# records stand for, row by row; the source charset is the one the first
# covers.  A phrase is kept when it writes other bytes than one of them.
TABLES = {
    "gb-big5": [("gbk-to-big5.cod", GBK_CODES)],
    # The GB2312 table first: what the data writes for a character alone
    # must suit -t gb2312 as well as -t gbk.
    "big5-gb": [("dravonbg.cod", BIG5_CODES), ("big5-to-gbk.cod", CP950_CODES)],
}
SOURCE = {"gb-big5": "GBK", "big5-gb": "CP950"}
# Each side's mark for a character the other side lacks.
SQUARE = {"gb-big5": b"\xa1\xbc", "big5-gb": b"\xa1\xf5"}


def fail(message):
    sys.exit("genphrases: " + message)


# --- Sources -----------------------------------------------------------------

def read_charset(iconv, charset, codes):
    """The two-byte characters of a charset, code to character; none in
    the Private Use Area."""
    return {code: ch for code, ch in iconv.decode_codes(charset, codes).items()
            if not is_private_use(ch) and ord(ch) >= 0x80}


def read_table(path, codes):
    """A .cod table as a map from each code to the two bytes written for
    it (the input pair where the record has no counterpart, and for the
    codes a table of the library's layout leaves out)."""
    if not os.path.isfile(path):
        fail("%s is missing" % path)
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != 3 * len(codes):
        fail("%s holds %d bytes, not %d records" % (path, len(data), len(codes)))
    out = {code: bytes([code >> 8, code & 0xFF]) for code in CP950_CODES + GBK_CODES}
    for k, code in enumerate(codes):
        rec = data[3 * k:3 * k + 2]
        out[code] = bytes([code >> 8, code & 0xFF]) if rec[0] == 0x20 else rec
    return out


def read_extra(path):
    """Lines of 'gb-big5|big5-gb SOURCE TARGET reason': phrases of this
    repository's own, which win over OpenCC's."""
    result = {"gb-big5": [], "big5-gb": []}
    for where, parts in rule_lines(path, 4):
        if len(parts) < 4 or parts[0] not in result or len(parts[1]) != len(parts[2]) \
                or len(parts[1]) < 2:
            fail("%s: expected gb-big5 or big5-gb, a phrase, its counterpart of "
                 "the same length and a reason" % where)
        result[parts[0]].append((parts[1], parts[2]))
    return result


# --- OpenCC's conversion, as its dictionaries give it -----------------------

class Converter:
    """Longest match over a group of dictionaries, first candidate, as an
    OpenCC conversion step does."""

    def __init__(self, *dicts):
        self.map = {}
        for entries in dicts:
            for key, candidates in entries:
                self.map.setdefault(key, candidates[0])
        self.longest = max(len(k) for k in self.map)

    def convert(self, text):
        out, i = [], 0
        while i < len(text):
            for n in range(min(self.longest, len(text) - i), 0, -1):
                hit = self.map.get(text[i:i + n])
                if hit is not None:
                    out.append(hit)
                    i += n
                    break
            else:
                out.append(text[i])
                i += 1
        return "".join(out)


# --- Building ----------------------------------------------------------------

def table_output(src, tables):
    """What each table writes for src, one bytes object per table."""
    return [b"".join(t[src[i] << 8 | src[i + 1]] for i in range(0, len(src), 2))
            for t in tables]


class Coder:
    """Characters to a charset's bytes and back."""

    def __init__(self, decoded):
        # Every code that is a character; a character is written as the
        # lower of the codes that share it.
        self.codes = decoded
        self.to_code = {}
        for code, ch in sorted(decoded.items()):
            self.to_code.setdefault(ch, code)
        self.to_char = {code: ch for ch, code in self.to_code.items()}

    def __contains__(self, ch):
        return ch in self.to_code

    def encode(self, text):
        """The bytes of text, or None when the charset lacks a character."""
        out = bytearray()
        for ch in text:
            code = self.to_code.get(ch)
            if code is None:
                return None
            out += bytes([code >> 8, code & 0xFF])
        return bytes(out)

    def decode(self, pair):
        return self.to_char.get(pair[0] << 8 | pair[1], "?")


def build(phrases, chars, src, dst, tables, raw, square, keep_all):
    """The phrase lines and the report lines of one direction.

    phrases: (source text, target text) candidates; chars: a map from a
    character to its counterparts, the usual one first; tables: what the
    default mode writes for each code where no phrase applies, the first
    being the one the report names; raw: the first table as shipped,
    which the command reads for every character the phrase data leaves
    out."""
    several = {}
    for ch, candidates in sorted(chars.items()):
        if ch not in src or not is_hanzi(ch):
            continue
        held = []
        for c in candidates:
            if c in dst and c not in held:
                held.append(c)
        if len(held) > 1:
            several[ch] = held

    # Where no phrase applies, a character with several counterparts takes
    # OpenCC's usual one: its phrase lists are written for that choice,
    # and list the phrases that take another one.
    tables = [dict(t) for t in tables]
    for ch, held in several.items():
        for t in tables:
            t[src.to_code[ch]] = dst.encode(held[0])

    candidates = {}
    for src_text, dst_text in phrases:
        if len(src_text) != len(dst_text) or len(src_text) < 2:
            continue
        s, d = src.encode(src_text), dst.encode(dst_text)
        if s is None or d is None or s in candidates:
            continue
        # The square says the other side lacks the character; a phrase
        # writing one there would contradict it.
        if any(out[i:i + 2] == square and s[i:i + 2] != square
               for out in table_output(s, tables) for i in range(0, len(s), 2)):
            continue
        changes = [i for i in range(0, len(s), 2)
                   if any(d[i:i + 2] != out[i:i + 2]
                          for out in table_output(s, tables))]
        candidates[s] = (d, src_text, changes)

    # The doubtful characters are those some phrase writes otherwise than
    # the character alone: the ones a proofreader may have to look at, and
    # the ones the matcher starts from, so every phrase kept covers one.
    doubtful = {}
    for s, (d, src_text, changes) in sorted(candidates.items()):
        for i in changes:
            ch = src_text[i // 2]
            held = doubtful.setdefault(ch, list(several.get(ch, [])))
            for pair in (table_output(s[i:i + 2], tables)[0], d[i:i + 2]):
                c = dst.decode(pair)
                if c not in held:
                    held.append(c)
    kept = {s: v for s, v in candidates.items()
            if v[2] or (keep_all and any(ch in doubtful for ch in v[1]))}

    lines = {}
    for code in sorted(raw):
        if tables[0][code] != raw[code]:
            lines[bytes([code >> 8, code & 0xFF])] = tables[0][code]
    report = []
    for ch in sorted(doubtful, key=lambda c: src.to_code[c]):
        s = src.encode(ch)
        written = table_output(s, tables)[0]
        lines[s] = written
        others = [c for c in doubtful[ch] if c != dst.decode(written)]
        if not others:
            # Doubtful only as one table writes it; the other agrees with
            # every phrase.
            continue
        report.append("%04X\t%s -> %s (also %s)"
                      % (src.to_code[ch], ch, dst.decode(written), " ".join(others)))
    for s, (d, _, _) in kept.items():
        lines[s] = d
    # A line whose source is no character of the input encoding would
    # never apply: the reading by structure keeps such codes as they are.
    for s in lines:
        for i in range(0, len(s), 2):
            if s[i] << 8 | s[i + 1] not in src.codes:
                fail("%s of the phrase data is not a character of the input "
                     "encoding" % s[i:i + 2].hex().upper())
    # The doubtful characters first: the loader knows them before it reads
    # the phrases that cover them.
    order = sorted(lines, key=lambda s: (len(s) > 2, s))
    return [s + b"\t" + lines[s] + b"\n" for s in order], report


def effective(table, forms, src, dst):
    """A table with each target character in the form of forms."""
    out = dict(table)
    for code, pair in table.items():
        if code not in src.codes:
            # Not a character of the source: its bytes pass unchanged.
            continue
        ch = dst.decode(pair)
        if ch in forms and forms[ch] in dst and not (
                # A character of the source charset that the other side
                # writes alike stays itself.
                ch == src.decode(bytes([code >> 8, code & 0xFF]))):
            out[code] = dst.encode(forms[ch])
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_data = os.path.normpath(os.path.join(here, "..", "..", "data"))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=default_data,
                        help="directory for the generated files (default: data/)")
    parser.add_argument("--data", default=default_data,
                        help="directory holding the tables, taiwan-forms.txt and "
                             "phrases-extra.txt")
    parser.add_argument("--changing-only", action="store_true",
                        help="leave out the phrases that write what the "
                             "characters alone give")
    args = parser.parse_args()
    keep_all = not args.changing_only

    iconv = Iconv()
    codes = {"GBK": GBK_CODES, "EUC-CN": GB2312_CODES, "CP950": CP950_CODES}
    coders = {name: Coder(read_charset(iconv, name, c)) for name, c in codes.items()}
    gb_src, gb2312, cp950 = coders[SOURCE["gb-big5"]], coders["EUC-CN"], coders["CP950"]
    d = {n: read_opencc_dict(n) for n in (
        "STPhrases", "STCharacters", "TWVariants", "TWVariantsPhrases", "TWPhrases",
        "TWPhrasesRev", "TSPhrases", "TSCharacters", "TWVariantsRevPhrases")}
    d["TWVariantsRev"] = reverse_dict(d["TWVariants"])
    raw = {direction: [read_table(os.path.join(args.data, f), codes)
                       for f, codes in files]
           for direction, files in TABLES.items()}

    # GB2312 (read as GBK) to Big5, as s2tw, with Taiwan's forms.
    forms = taiwan_forms(d["TWVariants"], args.data)
    gb_tables = [effective(t, forms, gb_src, cp950) for t in raw["gb-big5"]]
    # Text in the forms Taiwan writes, where CP950 holds them, except in
    # the phrases of TWVariantsPhrases, which keep theirs.
    taiwan = Converter(d["TWVariantsPhrases"],
                       [(k, [v]) for k, v in sorted(forms.items()) if v in cp950]).convert
    s2t_chars = {k: [taiwan(c) for c in v]
                 for k, v in d["STCharacters"] if len(k) == 1}
    extra = read_extra(os.path.join(args.data, "phrases-extra.txt"))
    gb_phrases = [(k, taiwan(v[0])) for k, v in d["STPhrases"]]
    # Taiwan's own words, from OpenCC's lists of them, where their
    # simplified form is no phrase of STPhrases: 游標 is 游标 simplified.
    rev = Converter(d["TWVariantsRevPhrases"], d["TWVariantsRev"])
    t2s = Converter(d["TSPhrases"], d["TSCharacters"])
    # Where STPhrases writes such a word otherwise, in the word itself or
    # inside a longer phrase, Taiwan's form wins.
    words = {}
    for w in sorted({w for _, v in d["TWPhrases"] for w in v}
                    | {k for k, _ in d["TWPhrasesRev"]}):
        simplified = t2s.convert(rev.convert(w))
        if len(simplified) == len(w) > 1:
            words.setdefault(simplified, set()).add(taiwan(w))
    words = {k: v.pop() for k, v in words.items() if len(v) == 1}
    by_first = {}
    for k in words:
        by_first.setdefault(k[0], []).append(k)
    st_keys = set()
    for n, (k, t) in enumerate(gb_phrases):
        st_keys.add(k)
        if len(k) != len(t):
            continue
        for i, ch in enumerate(k):
            for w in by_first.get(ch, ()):
                if k.startswith(w, i):
                    t = t[:i] + words[w] + t[i + len(w):]
        gb_phrases[n] = (k, t)
    gb_phrases += [(k, w) for k, w in sorted(words.items()) if k not in st_keys]
    gb_lines, gb_report = build(extra["gb-big5"] + gb_phrases, s2t_chars, gb_src, cp950, gb_tables,
                                raw["gb-big5"][0], SQUARE["gb-big5"], keep_all)

    # Big5 to GB2312, with tw2s's two steps applied to each phrase.
    keys = [k for k, _ in d["TWVariantsRevPhrases"]]
    keys += [taiwan(k) for k, _ in d["TSPhrases"]]
    keys += [k for k, _ in d["TSPhrases"]]
    b5_phrases = [(k, t2s.convert(rev.convert(k))) for k in keys]
    t2s_chars = {k: v for k, v in d["TSCharacters"] if len(k) == 1}
    for k, v in d["TWVariantsRev"]:
        # A Taiwan form stands for what tw2s makes of it, its own
        # simplified forms and those of the character tw2s reads it as.
        merged = [t2s.convert(rev.convert(k))]
        for c in t2s_chars.get(k, [k]) + t2s_chars.get(v[0], [v[0]]):
            if c not in merged:
                merged.append(c)
        t2s_chars[k] = merged
    b5_lines, b5_report = build(extra["big5-gb"] + b5_phrases, t2s_chars, cp950, gb2312,
                                raw["big5-gb"], raw["big5-gb"][0], SQUARE["big5-gb"],
                                keep_all)

    os.makedirs(args.out, exist_ok=True)
    header = ("# Generated by tools/gentables/genphrases.py from OpenCC's "
              "dictionaries; see data/README.md.\n").encode("ascii")
    words_header = ("# Generated by tools/gentables/genphrases.py from jieba's lexicon "
                    "and the phrases; see data/README.md.\n").encode("ascii")
    for direction, lines, report in (("gb-big5", gb_lines, gb_report),
                                     ("big5-gb", b5_lines, b5_report)):
        def write(name, data):
            with open(os.path.join(args.out, name % direction), "wb") as f:
                f.write(data)
        write("phrases-%s.txt", header + b"".join(lines))
        write("doubtful-%s.txt", header + "".join(r + "\n" for r in report).encode("utf-8")
              + b"# end: %d notes\n" % len(report))
        # The word model's costs and the notice of Traditional input, as
        # the reference model computes them from these phrases.
        model = wordmodel.Model(direction, data=args.data, phrases=os.path.join(
            args.out, "phrases-%s.txt" % direction))
        words = model.word_lines()
        write("words-%s.txt", words_header + b"".join(words))
        scripts = None
        if direction == "gb-big5":
            scripts = model.script_lines()
            write("scripts-%s.txt", words_header + b"".join(scripts))
        write("phrases-%s.idx", index(lines, words, scripts))
        chars = sum(1 for line in lines if len(line) == 6)
        print("%s: %d phrases, %d characters written alone, %d of them reported, "
              "longest phrase %d characters"
              % (direction, len(lines) - chars, chars, len(report),
                 max(len(line) for line in lines) // 4))


if __name__ == "__main__":
    main()
