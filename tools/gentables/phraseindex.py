#!/usr/bin/env python3
"""Writes a phrase index: phrase data and the word model's data as the
converter reads them (src/converter/PhraseIndex.h), its lookup tables
made here so that nothing is parsed, in blocks that the converter reads
and checks when a lookup first reaches them (layout in data/README.md).

    phraseindex.py PHRASES WORDS [SCRIPTS] INDEX

PHRASES is phrase data in its text form: comment lines starting with
'#', then lines of "SOURCE<TAB>TARGET<LF>" in the encodings' own bytes,
first the one-character lines, then the phrases, each part sorted by
SOURCE.  WORDS is the word model's data in its text form (see
read_words), SCRIPTS what the notice of Traditional input reads (see
read_scripts).  genphrases.py writes the shipped indexes with index();
the tests and fuzz targets build theirs from small text files with this
command.
"""

import struct
import sys


M32 = 0xFFFFFFFF
M64 = 0xFFFFFFFFFFFFFFFF

VERSION = 3
# The body is read and checked in blocks of this many bytes (log2): a
# page, so that a block read takes one page of memory.
BLOCK_LOG2 = 12
# Record kinds: a phrase; a lexicon word with what its phrases write in
# it; a lexicon word that no phrase changes, whose characters are
# decided alone.
PHRASE, WORD, PLAIN_WORD = 0, 1, 2
# Script classes of a character (traditional.py).
TRADITIONAL_ONLY, SIMPLIFIED_ONLY = 1, 2
MAX_COST = 0xFFF
MAX_CHARS = 32


def fail(message):
    sys.exit("phraseindex: " + message)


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


# XXH64 (https://github.com/Cyan4973/xxHash, doc/xxhash_spec.md), seed 0:
# the checksum of an index, as `xxhsum -H64` computes it.
P1, P2, P3, P4, P5 = (0x9E3779B185EBCA87, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9,
                      0x85EBCA77C2B2AE63, 0x27D4EB2F165667C5)


def _rotl(x, r):
    return ((x << r) | (x >> (64 - r))) & M64


def _round(acc, lane):
    return _rotl((acc + lane * P2) & M64, 31) * P1 & M64


def xxh64(data):
    n = len(data)
    at = 0
    if n >= 32:
        v = [(P1 + P2) & M64, P2, 0, (-P1) & M64]
        lanes = struct.unpack_from("<%dQ" % (n // 32 * 4), data)
        for k in range(0, len(lanes), 4):
            v[0] = _round(v[0], lanes[k])
            v[1] = _round(v[1], lanes[k + 1])
            v[2] = _round(v[2], lanes[k + 2])
            v[3] = _round(v[3], lanes[k + 3])
        at = n // 32 * 32
        h = (_rotl(v[0], 1) + _rotl(v[1], 7) + _rotl(v[2], 12) + _rotl(v[3], 18)) & M64
        for x in v:
            h = ((h ^ _round(0, x)) * P1 + P4) & M64
    else:
        h = P5
    h = (h + n) & M64
    while at + 8 <= n:
        h = (_rotl(h ^ _round(0, struct.unpack_from("<Q", data, at)[0]), 27) * P1
             + P4) & M64
        at += 8
    if at + 4 <= n:
        h = (_rotl(h ^ (struct.unpack_from("<I", data, at)[0] * P1 & M64), 23) * P2
             + P3) & M64
        at += 4
    while at < n:
        h = _rotl(h ^ (data[at] * P5 & M64), 11) * P1 & M64
        at += 1
    h ^= h >> 33
    h = h * P2 & M64
    h ^= h >> 29
    h = h * P3 & M64
    return h ^ (h >> 32)


def key_of(pair):
    return pair[0] << 8 | pair[1]


def read_words(lines):
    """The word model's data from its text form's lines (comments left
    out), each ending in a line feed:

        window<TAB>W              characters a contested decision reads on
                                  either side at least
        unknown<TAB>COST          the cost of a character not listed
        SOURCE<TAB>COST           a character's cost, a phrase's, or that
                                  of a lexicon word no phrase changes
        SOURCE<TAB>COST<TAB>TARGET<TAB>MASK
                                  a lexicon word holding a phrase: what it
                                  writes, and in hex the characters no
                                  phrase of it decides (bit k for the k-th)

    Returns (window, unknown, {character: cost}, {word: (cost, target or
    None, mask)}), the phrases' costs among the words."""
    window = unknown = None
    chars, words = {}, {}
    for line in lines:
        parts = line[:-1].split(b"\t")
        if parts[0] in (b"window", b"unknown") and len(parts) == 2:
            value = int(parts[1])
            if parts[0] == b"window":
                window = value
            else:
                unknown = value
            continue
        if len(parts) not in (2, 4) or len(parts[0]) % 2 != 0 or not parts[0]:
            fail("expected SOURCE, its cost and maybe its target and mask: %r" % line)
        source, cost = parts[0], int(parts[1])
        if not 0 <= cost <= MAX_COST:
            fail("a cost out of range: %r" % line)
        if len(parts) == 2:
            if len(source) == 2:
                chars[source] = cost
            else:
                words[source] = (cost, None, (1 << (len(source) // 2)) - 1)
        else:
            if len(parts[2]) != len(source) or len(source) == 2:
                fail("a target of another length: %r" % line)
            words[source] = (cost, parts[2], int(parts[3], 16))
    if window is None or unknown is None:
        fail("the word data lacks its window or its unknown cost")
    return window, unknown, chars, words


def read_scripts(lines):
    """What the notice of Traditional input reads, from lines of
    "SOURCE<TAB>SAME<TAB>CLASS<LF>": each character of GBK that Big5 also
    holds, SAME being its Big5 bytes (empty where Big5 lacks it), and
    CLASS t for a character only Traditional text uses, s for one only
    Simplified text uses, - for others."""
    same, scripts = {}, {}
    for line in lines:
        parts = line[:-1].split(b"\t")
        if len(parts) != 3 or len(parts[0]) != 2 or len(parts[1]) not in (0, 2) \
                or parts[2] not in (b"t", b"s", b"-"):
            fail("expected SOURCE, the same character in Big5 and t, s or -: %r" % line)
        if parts[1]:
            same[parts[0]] = parts[1]
        if parts[2] != b"-":
            scripts[parts[0]] = TRADITIONAL_ONLY if parts[2] == b"t" else SIMPLIFIED_ONLY
    return same, scripts


def index(lines, word_lines, script_lines=None):
    """The phrase data and the word model's data as the converter reads
    them: their lookup tables made here, so that loading is one read
    (layout in data/README.md)."""
    singles = [line for line in lines if len(line) == 6]
    phrases = [line for line in lines if len(line) > 6]
    window, unknown, char_costs, words = read_words(word_lines)
    same, scripts = read_scripts(script_lines) if script_lines is not None else ({}, {})
    single = {}
    for line in singles:
        single[key_of(line)] = key_of(line[3:5])
    offsets = dict.fromkeys(single, 0)
    contests = dict.fromkeys(single, 0)  # where a phrase writes it otherwise
    places = []  # (first two characters, doubtful character, distance)
    records = {}  # source -> record bytes
    for line in phrases:
        n = (len(line) - 2) // 2
        source, target = line[:n], line[n + 1:n + 1 + n]
        key4 = int.from_bytes(source[:4], "big")
        for i in range(0, n, 2):
            key = key_of(source[i:i + 2])
            if key in single:
                offsets[key] |= 1 << (i // 2)
                if key_of(target[i:i + 2]) != single[key]:
                    contests[key] |= 1 << (i // 2)
                places.append((key4, key, i // 2))
        if source not in words:
            fail("no cost for a phrase")
        records[source] = struct.pack("<BBHH", n // 2, PHRASE, words[source][0], 0) \
            + source + target
    for source, (cost, target, mask) in words.items():
        if source in records:
            continue
        kind = PLAIN_WORD if target is None else WORD
        records[source] = struct.pack("<BBHH", len(source) // 2, kind, cost, mask) \
            + source + (target or b"")
    groups = []
    text = bytearray()
    for source in sorted(records):
        key4 = int.from_bytes(source[:4], "big")
        if not groups or groups[-1][0] != key4:
            groups.append([key4, len(text), 0])
        groups[-1][2] += 1
        text += records[source]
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
    longest = max([len(s) // 2 for s in records] + [0])
    if longest > MAX_CHARS or window > MAX_CHARS - 1:
        fail("words or a window longer than the converter reads")
    # The characters' table: an entry for each pair from the first to the
    # last that has a cost, a script or a same character.
    keys = sorted(key_of(pair) for pair in set(char_costs) | set(scripts) | set(same))
    first = keys[0] if keys else 0
    span = keys[-1] + 1 - first if keys else 0
    per_char = [unknown] * span
    for pair, cost in char_costs.items():
        per_char[key_of(pair) - first] = cost
    for pair, script in scripts.items():
        per_char[key_of(pair) - first] |= script << 12
    counts = struct.pack("<11I", longest, window, len(single), size, len(records),
                         len(text), log2, 1 if script_lines is not None else 0, first,
                         span, unknown)
    body = bytearray()
    for key in sorted(single):
        body += struct.pack("<HHII", key, single[key], offsets[key], contests[key])
    body += bits
    for key4, begin, count in slots:
        if count > 0xFF or begin > 0xFFFFFF:
            fail("too many words start with the same two characters")
        body += struct.pack("<2I", key4, begin << 8 | count)
    body += struct.pack("<%dH" % span, *per_char)
    if script_lines is not None:
        table = [0] * span
        for pair, target in same.items():
            table[key_of(pair) - first] = key_of(target)
        body += struct.pack("<%dH" % span, *table)
    body += text
    return sealed(counts, bytes(body))


def sealed(counts, body):
    """The index around its body: the header, whose checksum covers its
    counts and the directory, and the directory, a checksum for each
    block of the body."""
    block = 1 << BLOCK_LOG2
    sums = [xxh64(body[at:at + block]) for at in range(0, len(body), block)]
    checked = counts + struct.pack("<I%dQ" % len(sums), len(sums), *sums)
    head = b"DRAVONPX" + struct.pack("<II", VERSION, BLOCK_LOG2)
    return head + struct.pack("<Q", xxh64(checked)) + checked + body


def read_lines(path):
    """The lines of a data file in text form, comments left out."""
    with open(path, "rb") as f:
        data = f.read()
    lines = [line + b"\n" for line in data.split(b"\n")]
    if lines.pop() != b"\n":
        fail("%s does not end with a line feed" % path)
    return [line for line in lines if not line.startswith(b"#")]


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit("usage: phraseindex.py PHRASES WORDS [SCRIPTS] INDEX")
    scripts = read_lines(sys.argv[3]) if len(sys.argv) == 5 else None
    data = index(read_lines(sys.argv[1]), read_lines(sys.argv[2]), scripts)
    with open(sys.argv[-1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
