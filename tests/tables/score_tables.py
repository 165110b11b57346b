#!/usr/bin/env python3
"""Scores the four shipped tables on every code of their source charset,
reading both charsets through the iconv command rather than through the
generator:

- a character of the source charset gets a character of the target
  charset or the white square, never the no-counterpart mark, which would
  keep bytes that the target reads as another character;
- a code that is not a character of the source charset (unassigned,
  user-defined) gets the mark, so its bytes pass unchanged;
- the GBK and code page 950 tables agree with the GB2312 ones where their
  targets are GB2312's;
- the characters whose choice matters get what the table of cases says.

With --kept DIR it also checks tables made by the generator's --keep-pairs:
the shipped ones with the mark wherever they have the square for a
character the other side lacks.

Usage: score_tables.py DATA_DIR [--kept DIR]
"""

import argparse
import subprocess
import sys

MARK = b"  "
SQUARE = "\u25a1"

GB_TRAILS = range(0xA1, 0xFF)
BIG5_TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))
GBK_TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))

# file, source charset, its codes in record order, target charset, the
# target's square.
TABLES = [
    ("dravongb.cod", "EUC-CN",
     [(l, t) for l in range(0xA1, 0xFF) for t in GB_TRAILS], "CP950", b"\xa1\xbc"),
    ("dravonbg.cod", "CP950",
     [(l, t) for l in range(0xA1, 0xFF) for t in BIG5_TRAILS], "EUC-CN", b"\xa1\xf5"),
    ("gbk-to-big5.cod", "GBK",
     [(l, t) for l in range(0x81, 0xFF) for t in GBK_TRAILS], "CP950", b"\xa1\xbc"),
    ("big5-to-gbk.cod", "CP950",
     [(l, t) for l in range(0x81, 0xFF) for t in BIG5_TRAILS], "GBK", b"\xa1\xf5"),
]

# file, source character, what it must become.
CASES = [
    ("dravongb.cod", "幺", "么"),    # Big5 writes the word with 么
    ("dravongb.cod", "∶", "："),    # a plain colon, not the vertical form ︰
    ("dravongb.cod", "酶", SQUARE),  # read as 繪 when the pair was kept
    ("dravongb.cod", "ぁ", SQUARE),
    ("dravongb.cod", "叁", "參"),    # a close substitute wins over the square
    ("dravongb.cod", "①", "１"),
    ("dravongb.cod", "┞", "├"),
    ("dravonbg.cod", "呎", "尺"),
    ("dravonbg.cod", "著", "着"),
    ("dravonbg.cod", "絅", SQUARE),  # its simplified 䌹 is outside GB2312
    ("gbk-to-big5.cod", "镕", "鎔"),  # 朱镕基
    ("gbk-to-big5.cod", "说", "說"),
    ("gbk-to-big5.cod", "說", "說"),  # a traditional character GBK has
    ("gbk-to-big5.cod", "幺", "么"),
    ("gbk-to-big5.cod", "堃", SQUARE),
    ("gbk-to-big5.cod", "ⅰ", "Ⅰ"),
    ("gbk-to-big5.cod", "〇", "○"),  # as Big5 text writes the zero
    ("big5-to-gbk.cod", "鎔", "镕"),  # GB2312 lacks 镕, GBK has it
    ("big5-to-gbk.cod", "說", "说"),
    ("big5-to-gbk.cod", "絅", "絅"),  # its simplified 䌹 is outside GBK too
    ("big5-to-gbk.cod", "妳", "妳"),  # GBK has it: no stand-in needed
    ("big5-to-gbk.cod", "著", "着"),
    ("big5-to-gbk.cod", "﹒", "﹒"),
]


def decode_each(charset, pairs):
    """Each two-byte pair as one character through iconv, or None when it
    is not a character of the charset (iconv -c drops it, leaving at most
    an ASCII trail byte) or a user-defined one in the Private Use Area."""
    data = b"".join(bytes(p) + b"\n" for p in pairs)
    out = subprocess.run(["iconv", "-c", "-f", charset, "-t", "UTF-8"], input=data,
                         stdout=subprocess.PIPE, check=False).stdout
    lines = out.decode("utf-8").split("\n")[:len(pairs)]
    if len(lines) != len(pairs):
        sys.exit("iconv -f %s lost lines" % charset)
    return [l if len(l) == 1 and ord(l) >= 0x80 and not 0xE000 <= ord(l) <= 0xF8FF
            else None for l in lines]


def records(path, count):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != 3 * count:
        sys.exit("%s: %d bytes, expected %d records" % (path, len(data), count))
    return [data[3 * i:3 * i + 2] for i in range(count)]


def score(data_dir):
    faults = []
    by_file = {}
    for name, source, codes, target, square in TABLES:
        entries = records("%s/%s" % (data_dir, name), len(codes))
        chars = decode_each(source, codes)
        targets = [t if e != MARK else "the no-counterpart mark" for e, t in zip(
            entries, decode_each(target, [e if e != MARK else b"AA" for e in entries]))]
        by_file[name] = (codes, chars, entries, targets)
        squares = 0
        for code, ch, entry, got in zip(codes, chars, entries, targets):
            where = "%s %02X%02X" % (name, code[0], code[1])
            if ch is None and entry != MARK:
                faults.append("%s: not a character, but the entry is %s" % (where, entry.hex()))
            elif ch is not None and entry == MARK:
                faults.append("%s %s: the no-counterpart mark keeps the pair" % (where, ch))
            elif ch is not None and got is None:
                faults.append("%s %s: %s is not a character of %s"
                              % (where, ch, entry.hex(), target))
            squares += entry == square and ch != SQUARE
        print("%-16s %5d characters of %-6s %5d to the square, %5d not characters"
              % (name, sum(c is not None for c in chars), source, squares,
                 sum(c is None for c in chars)))

    for name, ch, want in CASES:
        codes, chars, _, targets = by_file[name]
        got = targets[chars.index(ch)] if ch in chars else "(not a source character)"
        if got != want:
            faults.append("%s: %s becomes %s, expected %s" % (name, ch, got, want))

    # The GB2312 codes of GBK take the GB2312 table's records.
    gb_entries = dict(zip(by_file["dravongb.cod"][0], by_file["dravongb.cod"][2]))
    for code, entry in zip(by_file["gbk-to-big5.cod"][0], by_file["gbk-to-big5.cod"][2]):
        if code in gb_entries and gb_entries[code] != MARK and gb_entries[code] != entry:
            faults.append("gbk-to-big5.cod %02X%02X: %s, dravongb.cod has %s"
                          % (code[0], code[1], entry.hex(), gb_entries[code].hex()))
    # Where the code page 950 table writes a GB2312 code, it is the one the
    # GB2312 table writes.
    bg_entries = dict(zip(by_file["dravonbg.cod"][0], by_file["dravonbg.cod"][2]))
    gb2312 = set(c for c, ch in zip(by_file["dravongb.cod"][0], by_file["dravongb.cod"][1])
                 if ch is not None)
    for code, entry in zip(by_file["big5-to-gbk.cod"][0], by_file["big5-to-gbk.cod"][2]):
        bg = bg_entries.get(code, MARK)
        if (tuple(entry) in gb2312 and bg not in (MARK, b"\xa1\xf5") and bg != entry):
            faults.append("big5-to-gbk.cod %02X%02X: %s, dravonbg.cod has %s"
                          % (code[0], code[1], entry.hex(), bg.hex()))
    return faults, by_file


def check_kept(kept_dir, by_file):
    """Tables with kept pairs are the shipped ones with the mark in place of
    each square that stands for a missing counterpart."""
    faults = []
    for name, _, codes, _, square in TABLES:
        _, chars, entries, _ = by_file[name]
        kept = records("%s/%s" % (kept_dir, name), len(codes))
        for code, ch, entry, k in zip(codes, chars, entries, kept):
            squared = entry == square and ch != SQUARE
            if k != (MARK if squared else entry):
                faults.append("%s %02X%02X with kept pairs: %s, shipped %s"
                              % (name, code[0], code[1], k.hex(), entry.hex()))
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("data")
    parser.add_argument("--kept")
    args = parser.parse_args()
    faults, by_file = score(args.data)
    if args.kept:
        faults += check_kept(args.kept, by_file)
    for fault in faults[:50]:
        print(fault)
    if faults:
        sys.exit("%d faults" % len(faults))


if __name__ == "__main__":
    main()
