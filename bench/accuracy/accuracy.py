#!/usr/bin/env python3
"""Accuracy on Han characters of dravon-conv and OpenCC, on the text that
make-corpus.py makes.

GB2312 to Big5: the human text T is simplified with OpenCC's t2s; each
converter turns that back into Traditional, and every Han character of T
is compared with the character in the same place of the output.  Lines
whose simplified form GB2312 cannot write, or that CP950 cannot write,
are left out for every converter alike.

Big5 to GB2312: T itself is converted, and compared with OpenCC's tw2s
conversion of it (there is no human-written simplified counterpart of the
same text; this is agreement with OpenCC, not accuracy).

Simplified UTF-8 to Traditional UTF-8 (--utf8): on the same lines, the
score and the characters where it writes another character than the
GB2312 path that CP950 also writes (there should be none); then on every
line whose simplified form has the human text's length, whatever GB2312
and CP950 write, the score beside OpenCC's on the same UTF-8 text, and the
score on the lines GB2312 or CP950 cannot write alone.

Each converter is a command reading standard input and writing standard
output; {dir} in it is replaced by the direction, gb-big5 or big5-gb.
"""

import argparse
import os
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "gentables"))
from gentables import Iconv, is_private_use  # noqa: E402


def han(ch):
    cp = ord(ch)
    return 0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF


class Charset:
    """Two-byte characters of a charset through glibc's iconv, ASCII as
    itself."""

    def __init__(self, iconv, name, leads, trails):
        codes = [(l << 8) | t for l in leads for t in trails]
        self.to_char = {c: ch for c, ch in iconv.decode_codes(name, codes).items()
                        if not is_private_use(ch)}
        self.to_code = {}
        for code in sorted(self.to_char):
            self.to_code.setdefault(self.to_char[code], code)

    def encode(self, line):
        out = bytearray()
        for ch in line:
            if ord(ch) < 0x80:
                out.append(ord(ch))
                continue
            code = self.to_code.get(ch)
            if code is None:
                return None
            out += bytes([code >> 8, code & 0xFF])
        return bytes(out)

    def decode(self, data):
        out, i = [], 0
        while i < len(data):
            b = data[i]
            if b < 0x80 or i + 1 == len(data):
                out.append(chr(b) if b < 0x80 else "\ufffd")
                i += 1
            else:
                out.append(self.to_char.get(b << 8 | data[i + 1], "\ufffd"))
                i += 2
        return "".join(out)


def run(command, data):
    r = subprocess.run(command, input=data, capture_output=True, shell=True)
    if r.returncode != 0:
        sys.exit("accuracy: %s failed: %s" % (command, r.stderr.decode(errors="replace")))
    return r.stdout


def opencc(config, lines, program="opencc"):
    out = run(program + " -c " + config, ("\n".join(lines) + "\n").encode()).decode()
    return out.split("\n")[:len(lines)]


CONFUSIONS = {}


def score(reference, output, name=None):
    """Han characters of the reference, and those the output has right.
    With a name, the wrong characters are counted under it."""
    total = right = 0
    confusions = CONFUSIONS.setdefault(name, {}) if name else {}
    for ref, got in zip(reference, output):
        n = sum(1 for c in ref if han(c))
        total += n
        if len(got) != len(ref):
            continue
        for a, b in zip(ref, got):
            if han(a) and a == b:
                right += 1
            elif han(a):
                confusions[(a, b)] = confusions.get((a, b), 0) + 1
    return total, right


def measure_utf8(lines, simplified, keep, default_out, utf8, openccs, b5):
    """Simplified UTF-8 to Traditional: results as measure's, and how many
    Han characters of the kept lines it writes otherwise than the GB2312
    path although CP950 writes both."""
    results = {}
    ref = [lines[k] for k in keep]
    simp = [simplified[k] for k in keep]
    out = run(utf8, ("\n".join(simp) + "\n").encode()).decode().split("\n")
    results[("gb-big5", "dravon-conv UTF-8")] = score(ref, out, "dravon-conv UTF-8")
    differ = both = 0
    for r, u, d in zip(ref, out, default_out):
        for a, x, y in zip(r, u, d):
            if han(a) and b5.encode(x) is not None:
                both += 1
                differ += x != y
    every = [k for k, (t, s) in enumerate(zip(lines, simplified)) if len(s) == len(t)]
    outside = [k for k in every if k not in set(keep)]
    for label, ks in (("all lines", every), ("lines GB2312 or CP950 lacks", outside)):
        ref_all = [lines[k] for k in ks]
        simp_all = [simplified[k] for k in ks]
        got = run(utf8, ("\n".join(simp_all) + "\n").encode()).decode().split("\n")
        results[("utf-8", "dravon-conv UTF-8, " + label)] = score(ref_all, got)
        for name, program in openccs:
            results[("utf-8", "%s s2tw, %s" % (name, label))] = score(
                ref_all, opencc("s2tw.json", simp_all, program))
    return results, differ, both


def measure(lines, systems, openccs, gb, gbk, b5, utf8=None):
    """Scores by direction and converter.  systems: (name, command) of
    commands converting bytes; openccs: (name, program) of OpenCC
    builds, given UTF-8; utf8, when given, the command converting
    Simplified UTF-8 to Traditional."""
    results = {}
    simplified = opencc("t2s.json", lines)
    keep = [k for k, (t, s) in enumerate(zip(lines, simplified))
            if gb.encode(s) is not None and b5.encode(t) is not None
            and len(s) == len(t)]
    ref = [lines[k] for k in keep]
    simp = [simplified[k] for k in keep]
    gb_input = b"".join(gb.encode(s) + b"\n" for s in simp)
    outputs = {}
    for name, command in systems:
        out = b5.decode(run(command.replace("{dir}", "gb-big5"), gb_input)).split("\n")
        outputs[name] = out
        results[("gb-big5", name)] = score(ref, out, name)
    differ = None
    if utf8:
        more, differ, both = measure_utf8(lines, simplified, keep,
                                          outputs["dravon-conv default"], utf8, openccs, b5)
        results.update(more)
        differ = (differ, both)
    for name, program in openccs:
        for config in ("s2t", "s2tw"):
            label = "%s %s" % (name, config)
            results[("gb-big5", label)] = score(
                ref, opencc(config + ".json", simp, program), label)
    reverse = opencc("tw2s.json", ref)
    keep2 = [k for k, r in enumerate(reverse) if gb.encode(r) is not None]
    ref2 = [reverse[k] for k in keep2]
    b5_input = b"".join(b5.encode(ref[k]) + b"\n" for k in keep2)
    for name, command in systems:
        out = gb.decode(run(command.replace("{dir}", "big5-gb"), b5_input)).split("\n")
        results[("big5-gb", name)] = score(ref2, out)
    for name, program in openccs:
        for config in ("t2s", "tw2s"):
            results[("big5-gb", "%s %s" % (name, config))] = score(
                ref2, opencc(config + ".json", [ref[k] for k in keep2], program))
    # Traditional text written as GBK, which holds every character of it:
    # the default mode should write each character as itself in Big5.
    trad = [line for line in ref if gbk.encode(line) is not None]
    gbk_input = b"".join(gbk.encode(line) + b"\n" for line in trad)
    for name, command in systems[1:]:  # --by-char reads GB2312 only
        out = b5.decode(run(command.replace("{dir}", "gb-big5"), gbk_input)).split("\n")
        results[("gbk-trad", name)] = score(trad, out, name + " (GBK traditional)")
    return results, len(keep), len(lines), differ


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--work", required=True, help="make-corpus.py's directory")
    parser.add_argument("--part", action="append", choices=["dev", "held"],
                        help="which part to measure (repeatable; default: dev)")
    parser.add_argument("--by-char", required=True,
                        help="command converting like --by-char, {dir} for the direction")
    parser.add_argument("--default", required=True,
                        help="command converting like the default mode")
    parser.add_argument("--system", action="append", default=[], metavar="NAME=COMMAND",
                        help="another converter to score, a command as above")
    parser.add_argument("--opencc", action="append", default=[], metavar="NAME=PROGRAM",
                        help="another OpenCC build to score beside the one on PATH, "
                             "which makes the references")
    parser.add_argument("--utf8", metavar="COMMAND",
                        help="also score a command converting Simplified UTF-8 to "
                             "Traditional UTF-8")
    parser.add_argument("--confusions", type=int, default=0, metavar="N",
                        help="also list the N commonest wrong characters of each "
                             "converter, GB2312 to Big5")
    args = parser.parse_args()
    iconv = Iconv()
    gb = Charset(iconv, "EUC-CN", range(0xA1, 0xFF), range(0xA1, 0xFF))
    gbk = Charset(iconv, "GBK", range(0x81, 0xFF),
                  list(range(0x40, 0x7F)) + list(range(0x80, 0xFF)))
    b5 = Charset(iconv, "CP950", range(0x81, 0xFF),
                 list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF)))
    systems = [("dravon-conv --by-char", args.by_char),
               ("dravon-conv default", args.default)]
    systems += [tuple(s.split("=", 1)) for s in args.system]
    openccs = [("opencc", "opencc")] + [tuple(s.split("=", 1)) for s in args.opencc]
    for part in args.part or ["dev"]:
        path = os.path.join(args.work, "corpus", part + ".txt")
        with open(path, encoding="utf-8") as f:
            lines = [line.rstrip("\n") for line in f]
        results, kept, total, differ = measure(lines, systems, openccs, gb, gbk, b5,
                                               args.utf8)
        print("%s: %d of %d lines" % (part, kept, total))
        if differ is not None:
            print("  UTF-8 writes otherwise than the GB2312 path: %d of the %d Han "
                  "characters that CP950 writes" % differ)
        for (direction, name), (n, right) in results.items():
            print("  %-8s %-32s %8d Han characters, %7d wrong, %7.3f%%"
                  % (direction, name, n, n - right, 100.0 * right / n))
        for name, confusions in CONFUSIONS.items() if args.confusions else ():
            common = sorted(confusions.items(), key=lambda kv: (-kv[1], kv[0]))
            print("  %s: %s" % (name, " ".join("%s>%s %d" % (a, b, n) for (a, b), n
                                               in common[:args.confusions])))
        CONFUSIONS.clear()


if __name__ == "__main__":
    main()
