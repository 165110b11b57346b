#!/usr/bin/env python3
"""Generates dravon's code tables from public mapping data, installed on a
Debian system or committed in third_party/: dravongb.cod and dravonbg.cod
(GB2312 and Big5, the tables the library reads) and gbk-to-big5.cod and
big5-to-gbk.cod (GBK and the whole of code page 950, for dravon-conv's
reading of real files).  Sources:

- glibc's iconv, for the code-to-Unicode mapping of GB2312 (EUC-CN), GBK
  and Big5 (CP950), called through libc itself;
- OpenCC's character dictionaries STCharacters and TSCharacters, as
  third_party/opencc holds them (a release of OpenCC's own sources);
- Unihan's kTraditionalVariant and kSimplifiedVariant;
- data/symbols.txt and data/overrides.txt of this repository.

It writes the four tables, the Unicode side of GBK and code page 950 for
UTF-8 on either side of the converter, and the list of GB2312 codes whose round trip
through Big5 does not come back, prints coverage counts, and on request
writes a readable listing of the tables for review.  The same sources always give
the same bytes.
"""

import argparse
import bz2
import ctypes
import ctypes.util
import os
import sys
import unicodedata

GB_CHARSET = "EUC-CN"
GBK_CHARSET = "GBK"
BIG5_CHARSET = "CP950"

OPENCC_DIR = os.path.normpath(os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "third_party", "opencc"))
UNIHAN_VARIANTS = "/usr/share/unicode/Unihan_Variants.txt.bz2"

# A record for a code that is not a character of the source charset: the
# library keeps the input pair, so user-defined characters pass unchanged.
NO_COUNTERPART = b"  "
# The white square, the usual Chinese mark for a missing character, written
# for a character the target charset has no counterpart for.  GBK writes it
# where GB2312 does.
SQUARE = "\u25a1"
SQUARE_CODE = {GB_CHARSET: 0xA1F5, GBK_CHARSET: 0xA1F5, BIG5_CHARSET: 0xA1BC}

GB_CODES = [(lead << 8) | trail
            for lead in range(0xA1, 0xFF) for trail in range(0xA1, 0xFF)]
BIG5_TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))
BIG5_CODES = [(lead << 8) | trail
              for lead in range(0xA1, 0xFF) for trail in BIG5_TRAILS]
# The whole two-byte space of GBK and of code page 950, lead bytes from 0x81.
GBK_TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))
GBK_CODES = [(lead << 8) | trail
             for lead in range(0x81, 0xFF) for trail in GBK_TRAILS]
CP950_CODES = [(lead << 8) | trail
               for lead in range(0x81, 0xFF) for trail in BIG5_TRAILS]
assert len(GB_CODES) == 8836 and len(BIG5_CODES) == 14758
assert len(GBK_CODES) == 23940 and len(CP950_CODES) == 19782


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


def read_opencc_dict(name, directory=OPENCC_DIR):
    """One of OpenCC's dictionary sources, directory/NAME.txt, as (key,
    candidates) pairs in file order; candidates in OpenCC's order.  Lines
    starting with # (comments and OpenCC's annotations) and blank lines
    are skipped; any other line must be KEY, a tab and candidates
    separated by spaces."""
    program = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    path = os.path.join(directory, name + ".txt")
    if not os.path.isfile(path):
        sys.exit("%s: %s is missing; see third_party/opencc/README.md" % (program, path))
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, tab, values = line.partition("\t")
            candidates = values.split(" ")
            if not tab or not key or "" in candidates:
                sys.exit("%s: %s:%d: expected KEY, a tab and candidates separated "
                         "by spaces" % (program, path, number))
            entries.append((key, candidates))
    return entries


def reverse_dict(entries):
    """A dictionary read the other way, as OpenCC makes its reverse
    dictionaries (TWVariantsRev from TWVariants): each candidate becomes a
    key whose candidates are the keys naming it, in file order; sorted by
    key."""
    reverse = {}
    for key, candidates in entries:
        for c in candidates:
            reverse.setdefault(c, []).append(key)
    return sorted(reverse.items())


def read_opencc(name):
    """One OpenCC character dictionary as a map from one character to its
    one-character candidates, in OpenCC's order."""
    result = {}
    for key, values in read_opencc_dict(name):
        candidates = [v for v in values if len(v) == 1]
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


def rule_lines(path, fields):
    """The lines of a hand-written file that are not blank or comments, as
    (where, parts): "FILE:LINE" and the line split at white space into at
    most fields parts, the last holding the rest (the reason)."""
    program = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    if not os.path.isfile(path):
        sys.exit("%s: %s is missing" % (program, path))
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                yield "%s:%d" % (path, number), line.split(None, fields - 1)


def taiwan_forms(variants, data_dir):
    """The form Taiwan's text writes for a character of OpenCC's traditional
    side: OpenCC's TWVariants (variants, as read_opencc_dict gives them),
    with data_dir/taiwan-forms.txt's lines 'OPENCC_FORM TAIWAN_FORM
    reason' winning; a form that is itself replaced ends at the last one."""
    forms = {k: v[0] for k, v in variants}
    given = set()
    for where, parts in rule_lines(os.path.join(data_dir, "taiwan-forms.txt"), 3):
        if len(parts) < 3 or len(parts[0]) != 1 or len(parts[1]) != 1:
            sys.exit("%s: expected a character, the form written instead and a reason"
                     % where)
        if parts[0] in given:
            sys.exit("%s: %s given twice" % (where, parts[0]))
        given.add(parts[0])
        forms[parts[0]] = parts[1]
    for k in list(forms):
        while forms[k] in forms and forms[forms[k]] != forms[k]:
            forms[k] = forms[forms[k]]
    return forms


def read_rules_file(path):
    """Lines of 'direction from to reason'; direction is gb>b5, b5>gb or
    both.  Returns two maps, GB2312-to-Big5 and Big5-to-GB2312, from a
    character to the one it takes."""
    gb2b5, b52gb = {}, {}
    for where, parts in rule_lines(path, 4):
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


class Sources:
    """What the rules of one direction read: the target charset's
    character-to-code map, OpenCC's dictionary of that direction, the other
    direction's inverted (a character that no rule maps still finds the one
    whose conversion gives it), Unihan's variants towards the target, and
    the symbol equivalences and overrides of that direction."""

    def __init__(self, target, opencc, reverse, unihan, symbols, overrides):
        self.target = target
        self.opencc = opencc
        self.reverse = reverse
        self.unihan = unihan
        self.symbols = symbols
        self.overrides = overrides


# The usual order of the hanzi rules: a conversion first, then the character
# itself, then a variant.
HANZI_ORDER = ("opencc", "same", "unihan", "reverse")


def hanzi_step(step, ch, src):
    if step == "same":
        return ch if ch in src.target else None
    candidates = {"opencc": src.opencc, "unihan": src.unihan,
                  "reverse": src.reverse}[step].get(ch, [])
    return next((c for c in candidates if c in src.target), None)


def number_form(ch, target):
    """An enclosed or punctuated number (circled, parenthesised, with a full
    stop) as its number alone, when that is one character: a fullwidth
    digit or a hanzi numeral.  Two-digit ones do not fit one code."""
    plain = unicodedata.normalize("NFKC", ch)
    core = plain.strip("().")
    if plain == ch or len(core) != 1 or unicodedata.numeric(core, None) is None:
        return None
    if "0" <= core <= "9":
        core = chr(ord(core) + 0xFEE0)
    return core if core in target else None


def other_case(ch, target):
    """The same letter in the other case (small roman numerals as capital
    ones)."""
    for other in (ch.upper(), ch.lower()):
        if other != ch and len(other) == 1 and other in target:
            return other
    return None


def box_arms(ch):
    """The arms (up, down, left, right) of a solid box-drawing line, or None
    for anything else.  Arcs count as corners."""
    name = unicodedata.name(ch, "")
    if not name.startswith("BOX DRAWINGS ") or "DASH" in name or "DIAGONAL" in name:
        return None
    words = {"UP": "u", "DOWN": "d", "LEFT": "l", "RIGHT": "r",
             "VERTICAL": "ud", "HORIZONTAL": "lr"}
    return frozenset("".join(words.get(w, "") for w in name.split()[2:]))


def light_boxes():
    """The light solid lines of the box-drawing block by their arms."""
    boxes = {}
    for ch in map(chr, range(0x2500, 0x2580)):
        name = unicodedata.name(ch, "")
        if (name.startswith("BOX DRAWINGS LIGHT ")
                and not any(w in name for w in ("HEAVY", "DOUBLE", "SINGLE", "ARC",
                                                "DASH", "DIAGONAL"))):
            boxes[box_arms(ch)] = ch
    return boxes


LIGHT_BOXES = light_boxes()


def box_shape(ch, target):
    """A box-drawing line of mixed weights or a rounded corner as the light
    line of the same shape."""
    arms = box_arms(ch)
    light = LIGHT_BOXES.get(arms) if arms else None
    return light if light in target and light != ch else None


# Symbols that neither Unicode identity nor symbols.txt maps still take a
# close form where the data gives one.
SYMBOL_FALLBACKS = (("number", number_form), ("case", other_case),
                    ("shape", box_shape))


def choose(ch, src, order=HANZI_ORDER):
    """The counterpart of ch in the target charset and the rule that gave
    it, or (None, "none") when there is none."""
    if ch in src.overrides:
        dst = src.overrides[ch]
        if dst not in src.target:
            sys.exit("gentables: override %s -> %s: the target charset lacks %s"
                     % (ch, dst, dst))
        return dst, "override"
    if not is_hanzi(ch):
        if ch in src.target:
            return ch, "same"
        if ch in src.symbols and src.symbols[ch] in src.target:
            return src.symbols[ch], "symbol"
        for rule, find in SYMBOL_FALLBACKS:
            dst = find(ch, src.target)
            if dst is not None:
                return dst, rule
        return None, "none"
    for step in order:
        dst = hanzi_step(step, ch, src)
        if dst is not None:
            return dst, step
    return None, "none"


def build(source, src, codes):
    """Records for every code in order, with the chosen character and the
    rule behind each: (code, character or None, counterpart or None, rule)."""
    records = []
    for code in codes:
        ch = source.get(code)
        if ch is None:
            records.append((code, None, None, "outside"))
        else:
            records.append((code, ch) + choose(ch, src))
    return records


def build_gbk_to_big5(gbk_to_char, gb_records, src):
    """GBK to Big5.  The codes of GB2312 take the GB2312 table's records, so
    both tables agree there.  A character that only GBK adds and that Big5
    has stays itself: a GBK text writes a traditional form on purpose."""
    from_gb = {code: record for code, *record in gb_records if record[0] is not None}
    records = []
    for code in GBK_CODES:
        ch = gbk_to_char.get(code)
        if code in from_gb:
            records.append((code,) + tuple(from_gb[code]))
        elif ch is None:
            records.append((code, None, None, "outside"))
        else:
            order = ("same", "opencc", "unihan", "reverse")
            records.append((code, ch) + choose(ch, src, order))
    return records


def build_big5_to_gbk(b5_to_char, b5_records, gb_code, src):
    """Big5 (the whole of code page 950) to GBK.  GBK holds every Big5
    hanzi, so a character keeps itself unless GBK has its simplified form.
    Where the GB2312 table had a counterpart in GB2312 by a rule of its
    own, this table keeps it; where it stood in a substitute for a
    character GB2312 lacks (妳 to 你, 鎔 to 熔), GBK writes the character
    or its simplified form (妳, 镕).  An override whose source GB2312 has
    is a choice between two characters of GB2312 and holds here too."""
    from_gb = {code: dst for code, ch, dst, _ in b5_records if dst is not None}
    overrides = {ch: dst for ch, dst in src.overrides.items() if ch in gb_code}
    own = Sources(src.target, src.opencc, src.reverse, src.unihan, src.symbols,
                  overrides)
    gb_codes = set(gb_code.values())
    records = []
    for code in CP950_CODES:
        ch = b5_to_char.get(code)
        if ch is None:
            records.append((code, None, None, "outside"))
            continue
        order = HANZI_ORDER if ch in gb_code else ("opencc", "unihan", "reverse", "same")
        dst, rule = choose(ch, own, order)
        gb_dst = from_gb.get(code)
        # The rules above give the GB2312 table's choice wherever they land
        # on a code of GB2312; a change that breaks this needs a look.
        if (dst is not None and gb_dst is not None and src.target[dst] in gb_codes
                and src.target[dst] != src.target[gb_dst]):
            sys.exit("gentables: Big5 %04X %s: GBK gets %s, GB2312 %s"
                     % (code, ch, dst, gb_dst))
        records.append((code, ch, dst, rule))
    return records


def encode(records, target_code, missing):
    """The table file: two bytes of the counterpart and a line feed per
    record; missing is written for a character without one."""
    out = bytearray()
    for _, ch, dst, _ in records:
        if ch is None:
            out += NO_COUNTERPART
        elif dst is None:
            out += missing
        else:
            code = target_code[dst]
            out += bytes([code >> 8, code & 0xFF])
        out += b"\n"
    # The loader ends a file at 0x1A, drops a carriage return before the
    # line feed, and keeps the input pair for an entry holding a zero byte.
    assert b"\x1a" not in out and b"\r" not in out
    assert all(out[i] and out[i + 1] for i in range(0, len(out), 3))
    return bytes(out)


def unicode_side(records, to_char, direct, name, forms={}):
    """The Unicode side of a charset, for the converter's UTF-8: a line
    CODE<TAB>CHAR for each character of the charset, both in hex, the lower
    code first where two share a character (the converter reads a
    character as the first code naming it); and a third column where UTF-8
    output writes another character than the table's counterpart, the
    rules' choice when no charset limits it: for a hanzi OpenCC's first
    candidate (direct) in the form forms gives it, else the character
    itself; for a symbol the character itself.  An override is a choice of
    its own and stays."""
    lines = ["# The Unicode side of %s for UTF-8 input and output, generated by" % name,
             "# tools/gentables/gentables.py: the code, its character and, where",
             "# UTF-8 output writes another character than the table, that one."]
    for code, ch, dst, rule in records:
        if ch is None:
            continue
        # The charset's own name of the code: GBK's records of GB2312 codes
        # name two of them by GB2312's characters.
        own = to_char[code]
        line = "%04X\t%04X" % (code, ord(own))
        wide = direct.get(ch, [own])[0] if is_hanzi(ch) else own
        wide = forms.get(wide, wide)
        if dst is None or (rule != "override" and wide != dst):
            line += "\t%04X" % ord(wide)
        lines.append(line)
    return ("\n".join(lines) + "\n").encode("ascii")


def converted(table, codes):
    """Each code as the library converts it with this table: the entry's
    pair, or the code itself where the entry is the no-counterpart mark."""
    result = {}
    for i, code in enumerate(codes):
        lead, trail = table[3 * i], table[3 * i + 1]
        result[code] = code if lead == 0x20 else (lead << 8) | trail
    return result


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
        lines.append("%-12s %-7s %5d codes: %5d mapped to another character, "
                     "%5d to the same character, %4d without counterpart"
                     % (name, kind, changed + same + none, changed, same, none))
    lines.append("%-12s %5d records, %d of them not characters of the charset"
                 % (name, len(records), outside))
    rules = {}
    for _, ch, _, rule in records:
        if ch is not None:
            rules[rule] = rules.get(rule, 0) + 1
    lines.append("%-12s by rule: %s" % (name, ", ".join(
        "%s %d" % (rule, rules[rule]) for rule in sorted(rules))))
    return lines


def listing(records, target_code, missing, title):
    lines = ["# " + title]
    for code, ch, dst, rule in records:
        if ch is None:
            continue
        if dst is None and missing is None:
            lines.append("%04X %s ->      (%s)" % (code, ch, rule))
        else:
            shown = dst if dst is not None else SQUARE
            code_shown = target_code[dst] if dst is not None else missing
            lines.append("%04X %s -> %04X %s (%s)" % (code, ch, code_shown, shown, rule))
    return lines


def round_trips(gb_to_char, b5_to_char, gb_table, b5_table, gb_records, b5_records):
    """GB2312 codes that do not come back from Big5, as the library converts:
    a code whose entry is the no-counterpart mark is kept, and the kept bytes
    are then read as a code of the other charset."""
    to_b5 = converted(gb_table, GB_CODES)
    to_gb = converted(b5_table, BIG5_CODES)
    gb_dst = {code: dst for code, _, dst, _ in gb_records}
    b5_dst = {code: dst for code, _, dst, _ in b5_records}
    lines = []
    for code in GB_CODES:
        ch = gb_to_char.get(code)
        if ch is None:
            continue
        mid = to_b5[code]
        back = to_gb.get(mid, mid)
        if back == code:
            continue
        mid_ch = b5_to_char.get(mid, "?")
        back_ch = gb_to_char.get(back, "?")
        if gb_dst[code] is None:
            reason = ("Big5 has no counterpart, so the code is kept and read as Big5"
                      if mid == code else "Big5 has no counterpart: it becomes the square")
        elif b5_dst.get(mid) is None:
            reason = ("%s has no GB2312 counterpart, so it is kept and read as GB2312" % mid_ch
                      if back == mid else
                      "%s has no GB2312 counterpart: it comes back as the square" % mid_ch)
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
                        help="also write a readable listing of the tables to "
                             "this file, or to standard output for -")
    parser.add_argument("--keep-pairs", action="store_true",
                        help="write the no-counterpart mark, which keeps the "
                             "input pair, instead of the white square for a "
                             "character the other charset lacks")
    args = parser.parse_args()

    iconv = Iconv()
    gb_to_char, gb_code = read_charset(iconv, GB_CHARSET, GB_CODES)
    gbk_to_char, gbk_code = read_charset(iconv, GBK_CHARSET, GBK_CODES)
    b5_to_char, b5_code = read_charset(iconv, BIG5_CHARSET, CP950_CODES)
    for charset, to_char in ((GB_CHARSET, gb_to_char), (GBK_CHARSET, gbk_to_char),
                             (BIG5_CHARSET, b5_to_char)):
        if to_char.get(SQUARE_CODE[charset]) != SQUARE:
            sys.exit("gentables: %s %04X is not the white square"
                     % (charset, SQUARE_CODE[charset]))
    # glibc's GBK names two codes of GB2312 by other characters (A1A4 the
    # middle dot U+00B7, A1AA the em dash, while GBK's own A844 is GB2312's
    # dash U+2015).  GBK as a target takes both names, GB2312's first, so
    # that a GB2312 choice is written as the GB2312 table writes it.
    gbk_target = dict(gbk_code)
    gbk_target.update(gb_code)
    s2t = read_opencc("STCharacters")
    t2s = read_opencc("TSCharacters")
    unihan_trad, unihan_simp = read_unihan()
    sym_gb2b5, sym_b52gb = read_rules_file(os.path.join(args.data, "symbols.txt"))
    over_gb2b5, over_b52gb = read_rules_file(os.path.join(args.data, "overrides.txt"))

    check_rules("symbols.txt", sym_gb2b5, gbk_target, b5_code, identity_unused=True)
    check_rules("symbols.txt", sym_b52gb, b5_code, gb_code, identity_unused=True)
    check_rules("overrides.txt", over_gb2b5, gb_code, b5_code)
    check_rules("overrides.txt", over_b52gb, b5_code, gb_code)

    to_big5 = Sources(b5_code, s2t, invert(t2s), unihan_trad, sym_gb2b5, over_gb2b5)
    gb_records = build(gb_to_char, to_big5, GB_CODES)
    b5_to_gb2312 = {c: ch for c, ch in b5_to_char.items() if c >> 8 >= 0xA1}
    b5_records = build(b5_to_gb2312, Sources(gb_code, t2s, invert(s2t), unihan_simp,
                                             sym_b52gb, over_b52gb), BIG5_CODES)
    gbk_records = build_gbk_to_big5(gbk_to_char, gb_records, to_big5)
    cp950_records = build_big5_to_gbk(
        b5_to_char, b5_records, gb_code,
        Sources(gbk_target, t2s, invert(s2t), unihan_simp, sym_b52gb, over_b52gb))

    def missing(charset):
        if args.keep_pairs:
            return NO_COUNTERPART
        return bytes([SQUARE_CODE[charset] >> 8, SQUARE_CODE[charset] & 0xFF])

    tables = {
        "dravongb.cod": (gb_records, b5_code, BIG5_CHARSET),
        "dravonbg.cod": (b5_records, gb_code, GB_CHARSET),
        "gbk-to-big5.cod": (gbk_records, b5_code, BIG5_CHARSET),
        "big5-to-gbk.cod": (cp950_records, gbk_target, GBK_CHARSET),
    }
    outputs = {name: encode(records, target, missing(charset))
               for name, (records, target, charset) in tables.items()}
    outputs["roundtrip-gb2312.txt"] = "\n".join(
        ["# GB2312 codes whose round trip through Big5 does not come back,",
         "# generated by tools/gentables/gentables.py.  Columns: the GB2312",
         "# code, the Big5 code it becomes, the GB2312 code that comes back,",
         "# and why.",
         ] + round_trips(gb_to_char, b5_to_char, outputs["dravongb.cod"],
                         outputs["dravonbg.cod"], gb_records, b5_records)
    ).encode("utf-8") + b"\n"
    # Traditional UTF-8 is Taiwan's, as the phrases' Big5 is.
    forms = taiwan_forms(read_opencc_dict("TWVariants"), args.data)
    outputs["unicode-gbk.txt"] = unicode_side(gbk_records, gbk_to_char, s2t, "GBK", forms)
    outputs["unicode-cp950.txt"] = unicode_side(cp950_records, b5_to_char, t2s,
                                                "code page 950")
    os.makedirs(args.out, exist_ok=True)
    for name, content in outputs.items():
        with open(os.path.join(args.out, name), "wb") as f:
            f.write(content)

    # With the listing on standard output, the coverage goes to standard
    # error.
    report = sys.stdout
    if args.listing:
        lines = []
        for name, (records, target, charset) in tables.items():
            square = None if args.keep_pairs else SQUARE_CODE[charset]
            title = {"dravongb.cod": "GB2312 -> Big5", "dravonbg.cod": "Big5 -> GB2312",
                     "gbk-to-big5.cod": "GBK -> Big5",
                     "big5-to-gbk.cod": "Big5 (code page 950) -> GBK"}[name]
            lines += listing(records, target, square, "%s (%s)" % (title, name))
        text = "\n".join(lines) + "\n"
        if args.listing == "-":
            sys.stdout.buffer.write(text.encode("utf-8"))
            report = sys.stderr
        else:
            with open(args.listing, "w", encoding="utf-8") as f:
                f.write(text)

    for line in (coverage("GB2312->Big5", gb_records) + coverage("Big5->GB2312", b5_records)
                 + coverage("GBK->Big5", gbk_records) + coverage("CP950->GBK", cp950_records)):
        print(line, file=report)
    trips = outputs["roundtrip-gb2312.txt"].count(b"\n") - 4
    print("GB2312 codes not coming back through Big5: %d of %d"
          % (trips, len(gb_to_char)), file=report)


if __name__ == "__main__":
    main()
