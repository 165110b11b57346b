#!/usr/bin/env python3
"""Writes a phrase index: phrase data as the converter reads it
(src/converter/PhraseIndex.h), its lookup tables made here so that
loading is one read and a check (layout in data/README.md).

    phraseindex.py TEXT INDEX

TEXT is phrase data in its text form: comment lines starting with '#',
then lines of "SOURCE<TAB>TARGET<LF>" in the encodings' own bytes, first
the one-character lines, then the phrases, each part sorted by SOURCE.
genphrases.py writes the shipped indexes with index(); the tests and
fuzz targets build theirs from small text files with this command.
"""

import struct
import sys


M32 = 0xFFFFFFFF


def mix(key):
    """The hash that picks a group's slot (PhraseIndex::SlotHash)."""
    key ^= key >> 16
    key = key * 0x85EBCA6B & M32
    key ^= key >> 13
    key = key * 0xC2B2AE35 & M32
    return key ^ (key >> 16)


def filter_hash(key4, doubt, distance):
    """The filter's hash (PhraseIndex::FilterHash); its top bits pick the
    bit."""
    h = (key4 * 0x9E3779B1 + ((doubt << 5) | distance) * 0x85EBCA77) & M32
    h ^= h >> 15
    return h * 0x2C1B3C6D & M32


def index(lines):
    """The phrase data as the converter reads it: its lookup tables made
    here, so that loading is one read (layout in data/README.md)."""
    singles = [line for line in lines if len(line) == 6]
    phrases = [line for line in lines if len(line) > 6]
    single = {}
    for line in singles:
        single[line[0] << 8 | line[1]] = line[3] << 8 | line[4]
    offsets = dict.fromkeys(single, 0)
    places = []  # (first two characters, doubtful character, distance)
    groups = []
    text = bytearray()
    for line in phrases:
        n = (len(line) - 2) // 2
        key4 = int.from_bytes(line[:4], "big")
        for i in range(0, n, 2):
            key = line[i] << 8 | line[i + 1]
            if key in single:
                offsets[key] |= 1 << (i // 2)
                places.append((key4, key, i // 2))
        if not groups or groups[-1][0] != key4:
            groups.append([key4, len(text), 0])
        groups[-1][2] += 1
        text += line
    size = 16
    while size < 2 * len(groups):
        size *= 2
    slots = [(0, 0, 0)] * size
    for key4, begin, count in groups:
        h = mix(key4) & (size - 1)
        while slots[h][0] != 0:
            h = (h + 1) & (size - 1)
        slots[h] = (key4, begin, count)
    # Sixteen bits a place: few false hits, and the small data's filter
    # stays small.
    log2 = min(max(10, (16 * len(places) - 1).bit_length()), 20)
    bits = bytearray((1 << log2) // 8)
    for place in places:
        bit = filter_hash(*place) >> (32 - log2)
        bits[bit // 8] |= 1 << (bit % 8)
    longest = max([(len(line) - 2) // 4 for line in phrases] + [0])
    out = bytearray(b"DRAVONPX")
    out += struct.pack("<7I", 1, longest, len(single), size, len(phrases), len(text), log2)
    for key in sorted(single):
        out += struct.pack("<HHI", key, single[key], offsets[key])
    out += bits
    for key4, begin, count in slots:
        if count > 0xFF or begin > 0xFFFFFF:
            sys.exit("phraseindex: too many phrases start with the same two characters")
        out += struct.pack("<2I", key4, begin << 8 | count)
    out += text
    return bytes(out)


def read_lines(path):
    """The lines of a phrase data file in text form, comments left out."""
    with open(path, "rb") as f:
        data = f.read()
    lines = [line + b"\n" for line in data.split(b"\n")]
    if lines.pop() != b"\n":
        sys.exit("phraseindex: %s does not end with a line feed" % path)
    return [line for line in lines if not line.startswith(b"#")]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: phraseindex.py TEXT INDEX")
    data = index(read_lines(sys.argv[1]))
    with open(sys.argv[2], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
