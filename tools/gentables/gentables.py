#!/usr/bin/env python3
"""Generates dravon's code tables, dravongb.cod and dravonbg.cod, from the
public mapping data installed on a Debian system:

- glibc's iconv, for the code-to-Unicode mapping of GB2312 (EUC-CN) and of
  Big5 (CP950), called through libc itself;
- OpenCC's character dictionaries STCharacters and TSCharacters, exported to
  text by opencc_dict;
- Unihan's kTraditionalVariant and kSimplifiedVariant;
- data/symbols.txt and data/overrides.txt of this repository.

It writes both tables and the list of GB2312 codes whose round trip through
Big5 does not come back, prints coverage counts, and on request writes a
readable listing of both tables for review.  The same sources always give
the same bytes.
"""

import argparse
import bz2
import ctypes
import ctypes.util
import os
import subprocess
import sys
import tempfile

GB_CHARSET = "EUC-CN"
BIG5_CHARSET = "CP950"

OPENCC_DIR = "/usr/share/opencc"
UNIHAN_VARIANTS = "/usr/share/unicode/Unihan_Variants.txt.bz2"

NO_COUNTERPART = b"  "

GB_CODES = [(lead << 8) | trail
            for lead in range(0xA1, 0xFF) for trail in range(0xA1, 0xFF)]
BIG5_TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))
BIG5_CODES = [(lead << 8) | trail
              for lead in range(0xA1, 0xFF) for trail in BIG5_TRAILS]
assert len(GB_CODES) == 8836 and len(BIG5_CODES) == 14758


# --- Sources -----------------------------------------------------------------

class Iconv:
    """Decodes single codes through the C library's iconv."""

    def __init__(self):
        libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6",
                           use_errno=True)
        self._open = libc.iconv_open
        self._open.restype = ctypes.c_void_p
        self._open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self._iconv = libc.iconv
        self._iconv.restype = ctypes.c_size_t
        self._iconv.argtypes = [ctypes.c_void_p,
                                ctypes.POINTER(ctypes.c_char_p),
                                ctypes.POINTER(ctypes.c_size_t),
                                ctypes.POINTER(ctypes.c_char_p),
                                ctypes.POINTER(ctypes.c_size_t)]
        self._close = libc.iconv_close
        self._close.argtypes = [ctypes.c_void_p]

    def decode_codes(self, charset, codes):
        """Maps each two-byte code the charset defines to its one character."""
        cd = self._open(b"UTF-32LE", charset.encode("ascii"))
        if cd is None or cd == ctypes.c_void_p(-1).value:
            sys.exit("gentables: iconv cannot convert from " + charset)
        failed = ctypes.c_size_t(-1).value
        out = ctypes.create_string_buffer(16)
        result = {}
        try:
            for code in codes:
                raw = bytes([code >> 8, code & 0xFF])
                inbuf = ctypes.create_string_buffer(raw, 2)
                inptr = ctypes.c_char_p(ctypes.addressof(inbuf))
                inleft = ctypes.c_size_t(2)
                outptr = ctypes.c_char_p(ctypes.addressof(out))
                outleft = ctypes.c_size_t(16)
                # Back to the initial state after any error.
                self._iconv(cd, None, None, None, None)
                r = self._iconv(cd, ctypes.byref(inptr), ctypes.byref(inleft),
                                ctypes.byref(outptr), ctypes.byref(outleft))
                if r == failed or inleft.value != 0:
                    continue
                text = out.raw[:16 - outleft.value].decode("utf-32-le")
                if len(text) != 1:
                    sys.exit("gentables: %s %04X decodes to %d characters"
                             % (charset, code, len(text)))
                result[code] = text
        finally:
            self._close(cd)
        return result


def is_private_use(ch):
    return 0xE000 <= ord(ch) <= 0xF8FF


def read_charset(iconv, charset, codes):
    """Code-to-character and character-to-code maps of one charset.

    Codes that iconv maps into the Private Use Area are user-defined and
    count as outside the charset.  Where two codes share a character, the
    lower code is the one written.
    """
    decoded = iconv.decode_codes(charset, codes)
    to_char = {c: ch for c, ch in decoded.items() if not is_private_use(ch)}
    to_code = {}
    for code in sorted(to_char):
        to_code.setdefault(to_char[code], code)
    return to_char, to_code


def read_opencc(name, workdir):
    """Exports one OpenCC dictionary to text and reads it as a map from one
    character to its candidates, in OpenCC's order."""
    text = os.path.join(workdir, name + ".txt")
    source = os.path.join(OPENCC_DIR, name + ".ocd2")
    if not os.path.isfile(source):
        sys.exit("gentables: %s is missing; install libopencc-data" % source)
    try:
        subprocess.run(["opencc_dict", "-i", source, "-o", text, "-f", "ocd2", "-t", "text"],
                       check=True, stdout=subprocess.DEVNULL)
    except FileNotFoundError:
        sys.exit("gentables: opencc_dict not found; install opencc")
    except subprocess.CalledProcessError as e:
        sys.exit("gentables: opencc_dict failed on %s: %s" % (source, e))
    result = {}
    with open(text, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            key, _, values = line.partition("\t")
            candidates = [v for v in values.split(" ") if len(v) == 1]
            if len(key) == 1 and candidates:
                result[key] = candidates
    return result


def read_unihan():
    """kTraditionalVariant and kSimplifiedVariant, each a map from a
    character to its variants in Unihan's order."""
    fields = {"kTraditionalVariant": {}, "kSimplifiedVariant": {}}
    if not os.path.isfile(UNIHAN_VARIANTS):
        sys.exit("gentables: %s is missing; install unicode-data" % UNIHAN_VARIANTS)
    with bz2.open(UNIHAN_VARIANTS, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3 or parts[1] not in fields:
                continue
            fields[parts[1]][parse_char(parts[0])] = [
                parse_char(v) for v in parts[2].split()]
    return fields["kTraditionalVariant"], fields["kSimplifiedVariant"]


def parse_char(token):
    """A character written as itself or as U+XXXX."""
    if token.startswith("U+") and len(token) > 2:
        return chr(int(token[2:], 16))
    if len(token) != 1:
        raise ValueError("not one character: " + token)
    return token


def read_rules_file(path):
    """Lines of 'direction from to reason'; direction is gb>b5, b5>gb or
    both.  Returns two maps, GB2312-to-Big5 and Big5-to-GB2312, from a
    character to the one it takes."""
    gb2b5, b52gb = {}, {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = line.split(None, 3)
            where = "%s:%d" % (path, number)
            if len(parts) < 4:
                sys.exit("gentables: %s: expected direction, from, to and a reason"
                         % where)
            direction, src, dst = parts[0], parse_char(parts[1]), parse_char(parts[2])
            if direction not in ("gb>b5", "b5>gb", "both"):
                sys.exit("gentables: %s: unknown direction %s" % (where, direction))
            if direction in ("gb>b5", "both"):
                if src in gb2b5:
                    sys.exit("gentables: %s: %s given twice" % (where, parts[1]))
                gb2b5[src] = dst
            if direction in ("b5>gb", "both"):
                back_src, back_dst = (dst, src) if direction == "both" else (src, dst)
                if back_src in b52gb:
                    sys.exit("gentables: %s: %s given twice" % (where, parts[2]))
                b52gb[back_src] = back_dst
    return gb2b5, b52gb


def check_rules(name, rules, source_code, target_code, identity_unused=False):
    """Stops on a line of a rules file that names a character outside its
    charsets, or a symbol equivalence that Unicode identity makes idle."""
    for src in sorted(rules):
        dst = rules[src]
        if src not in source_code or dst not in target_code:
            sys.exit("gentables: %s: U+%04X -> U+%04X is not a pair of the two charsets"
                     % (name, ord(src), ord(dst)))
        if identity_unused and src in target_code:
            sys.exit("gentables: %s: U+%04X already has its own counterpart"
                     % (name, ord(src)))


# --- Rules -------------------------------------------------------------------

def is_hanzi(ch):
    cp = ord(ch)
    return (0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF
            or 0xF900 <= cp <= 0xFAFF or 0x20000 <= cp <= 0x3FFFF)


def invert(opencc):
    """For each character, the characters whose OpenCC candidates name it,
    those naming it earliest first."""
    inverse = {}
    for key in sorted(opencc):
        for rank, candidate in enumerate(opencc[key]):
            inverse.setdefault(candidate, []).append((rank, key))
    return {ch: [key for _, key in sorted(keys)] for ch, keys in inverse.items()}


def choose(ch, target, opencc, reverse, unihan, symbols, overrides):
    """The counterpart of ch in the target charset and the rule that gave
    it, or (None, rule) when there is none.  reverse is the other
    direction's OpenCC dictionary inverted: a character that no rule maps
    still finds the one whose conversion gives it."""
    if ch in overrides:
        dst = overrides[ch]
        if dst not in target:
            sys.exit("gentables: override %s -> %s: the target charset lacks %s"
                     % (ch, dst, dst))
        return dst, "override"
    if not is_hanzi(ch):
        if ch in target:
            return ch, "same"
        if ch in symbols and symbols[ch] in target:
            return symbols[ch], "symbol"
        return None, "none"
    for candidate in opencc.get(ch, []):
        if candidate in target:
            return candidate, "opencc"
    if ch in target:
        return ch, "same"
    for variant in unihan.get(ch, []):
        if variant in target:
            return variant, "unihan"
    for source in reverse.get(ch, []):
        if source in target:
            return source, "reverse"
    return None, "none"


def build(source, target_code, opencc, reverse, unihan, symbols, overrides, codes):
    """Records for every code in order, with the chosen character and the
    rule behind each."""
    records = []
    for code in codes:
        ch = source.get(code)
        if ch is None:
            records.append((code, None, None, "outside"))
            continue
        dst, rule = choose(ch, target_code, opencc, reverse, unihan, symbols,
                           overrides)
        records.append((code, ch, dst, rule))
    return records


def encode(records, target_code):
    out = bytearray()
    for _, _, dst, _ in records:
        if dst is None:
            out += NO_COUNTERPART
        else:
            code = target_code[dst]
            out += bytes([code >> 8, code & 0xFF])
        out += b"\n"
    # The loader ends a file at 0x1A, drops a carriage return before the
    # line feed, and keeps the input pair for an entry holding a zero byte.
    assert b"\x1a" not in out and b"\r" not in out
    assert all(out[i] and out[i + 1] for i in range(0, len(out), 3))
    return bytes(out)


# --- Reports -----------------------------------------------------------------

def coverage(name, records):
    """Coverage lines: codes mapped to another character, kept as the same
    character, and without a counterpart, for hanzi and symbols."""
    counts = {}
    for _, ch, dst, rule in records:
        if ch is None:
            continue
        kind = "hanzi" if is_hanzi(ch) else "symbols"
        outcome = "none" if dst is None else ("same" if dst == ch else "changed")
        counts[(kind, outcome)] = counts.get((kind, outcome), 0) + 1
    lines = []
    outside = sum(1 for r in records if r[1] is None)
    for kind in ("hanzi", "symbols"):
        changed = counts.get((kind, "changed"), 0)
        same = counts.get((kind, "same"), 0)
        none = counts.get((kind, "none"), 0)
        lines.append("%s %-7s %5d codes: %5d mapped to another character, "
                     "%5d to the same character, %4d without counterpart"
                     % (name, kind, changed + same + none, changed, same, none))
    lines.append("%s %5d records, %d of them outside the charset"
                 % (name, len(records), outside))
    rules = {}
    for _, ch, _, rule in records:
        if ch is not None:
            rules[rule] = rules.get(rule, 0) + 1
    lines.append("%s by rule: %s" % (name, ", ".join(
        "%s %d" % (rule, rules[rule]) for rule in sorted(rules))))
    return lines


def listing(records, target_code, title):
    lines = ["# " + title]
    for code, ch, dst, rule in records:
        if ch is None:
            continue
        if dst is None:
            lines.append("%04X %s ->      (%s)" % (code, ch, rule))
        else:
            lines.append("%04X %s -> %04X %s (%s)"
                         % (code, ch, target_code[dst], dst, rule))
    return lines


def round_trips(gb_to_char, b5_to_char, gb_records, b5_records, b5_code, gb_code):
    """GB2312 codes that do not come back from Big5, as the library converts:
    a code whose entry is the no-counterpart mark is kept, and the kept bytes
    are then read as a Big5 code."""
    to_b5 = {code: (b5_code[dst] if dst else None) for code, _, dst, _ in gb_records}
    to_gb = {code: (gb_code[dst] if dst else None) for code, _, dst, _ in b5_records}
    lines = []
    for code in GB_CODES:
        ch = gb_to_char.get(code)
        if ch is None:
            continue
        mid = to_b5[code] if to_b5[code] is not None else code
        back = to_gb.get(mid) if to_gb.get(mid) is not None else mid
        if back == code:
            continue
        mid_ch = b5_to_char.get(mid, "?")
        back_ch = gb_to_char.get(back, "?")
        if to_b5[code] is None:
            reason = "Big5 has no counterpart, so the code is kept and read as Big5"
        elif to_gb.get(mid) is None:
            reason = "%s has no GB2312 counterpart, so it is kept and read as GB2312" % mid_ch
        elif back_ch == mid_ch:
            reason = "%s is a GB2312 character too, so it comes back as itself" % mid_ch
        elif to_b5.get(back) == mid:
            reason = "%s and %s both become %s in Big5, which gives back %s" % (
                ch, back_ch, mid_ch, back_ch)
        else:
            reason = "%s goes back to %s, its usual GB2312 counterpart" % (mid_ch, back_ch)
        lines.append("%04X %s\t%04X %s\t%04X %s\t%s"
                     % (code, ch, mid, mid_ch, back, back_ch, reason))
    return lines


# --- Main --------------------------------------------------------------------

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_data = os.path.normpath(os.path.join(here, "..", "..", "data"))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=default_data,
                        help="directory for the generated files (default: data/)")
    parser.add_argument("--data", default=default_data,
                        help="directory holding symbols.txt and overrides.txt")
    parser.add_argument("--listing",
                        help="also write a readable listing of both tables to "
                             "this file, or to standard output for -")
    args = parser.parse_args()

    iconv = Iconv()
    gb_to_char, gb_code = read_charset(iconv, GB_CHARSET, GB_CODES)
    b5_to_char, b5_code = read_charset(iconv, BIG5_CHARSET, BIG5_CODES)
    with tempfile.TemporaryDirectory(prefix="gentables-") as workdir:
        s2t = read_opencc("STCharacters", workdir)
        t2s = read_opencc("TSCharacters", workdir)
    unihan_trad, unihan_simp = read_unihan()
    sym_gb2b5, sym_b52gb = read_rules_file(os.path.join(args.data, "symbols.txt"))
    over_gb2b5, over_b52gb = read_rules_file(os.path.join(args.data, "overrides.txt"))

    check_rules("symbols.txt", sym_gb2b5, gb_code, b5_code, identity_unused=True)
    check_rules("symbols.txt", sym_b52gb, b5_code, gb_code, identity_unused=True)
    check_rules("overrides.txt", over_gb2b5, gb_code, b5_code)
    check_rules("overrides.txt", over_b52gb, b5_code, gb_code)

    gb_records = build(gb_to_char, b5_code, s2t, invert(t2s), unihan_trad,
                       sym_gb2b5, over_gb2b5, GB_CODES)
    b5_records = build(b5_to_char, gb_code, t2s, invert(s2t), unihan_simp,
                       sym_b52gb, over_b52gb, BIG5_CODES)

    outputs = {
        "dravongb.cod": encode(gb_records, b5_code),
        "dravonbg.cod": encode(b5_records, gb_code),
        "roundtrip-gb2312.txt": "\n".join(
            ["# GB2312 codes whose round trip through Big5 does not come back,",
             "# generated by tools/gentables/gentables.py.  Columns: the GB2312",
             "# code, the Big5 code it becomes, the GB2312 code that comes back,",
             "# and why.",
             ] + round_trips(gb_to_char, b5_to_char, gb_records, b5_records,
                             b5_code, gb_code)).encode("utf-8") + b"\n",
    }
    os.makedirs(args.out, exist_ok=True)
    for name, content in outputs.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(content)

    # With the listing on standard output, the coverage goes to standard
    # error.
    report = sys.stdout
    if args.listing:
        lines = (listing(gb_records, b5_code, "GB2312 -> Big5 (dravongb.cod)")
                 + listing(b5_records, gb_code, "Big5 -> GB2312 (dravonbg.cod)"))
        text = "\n".join(lines) + "\n"
        if args.listing == "-":
            sys.stdout.buffer.write(text.encode("utf-8"))
            report = sys.stderr
        else:
            with open(args.listing, "w", encoding="utf-8") as f:
                f.write(text)

    for line in coverage("GB2312->Big5", gb_records) + coverage("Big5->GB2312", b5_records):
        print(line, file=report)
    trips = outputs["roundtrip-gb2312.txt"].count(b"\n") - 4
    print("GB2312 codes not coming back through Big5: %d of %d"
          % (trips, len(gb_to_char)), file=report)


if __name__ == "__main__":
    main()
