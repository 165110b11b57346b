#!/usr/bin/env python3
"""dravon-conv's default mode against the reference model of its
decisions (tools/gentables/wordmodel.py), with the shipped data, on
random text made of the data's own phrases and lexicon words, whole and
cut at either end, and doubtful and other characters, and on Traditional
text in GBK: the same bytes, and --report naming the same characters.

    reference_test.py DRAVON_CONV [SEED]
"""

import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "gentables"))
import wordmodel  # noqa: E402

ENCODINGS = {"gb-big5": ("gbk", "big5", "gbk"), "big5-gb": ("big5", "gb2312", "cp950")}


def random_text(model, rnd, pieces):
    """Phrases and lexicon words, whole and cut at either end, doubtful
    and other characters, and now and then a space or a line feed."""
    kinds = [sorted(model.phrases), sorted(model.words), sorted(model.single),
             sorted(model.out)]
    parts = []
    for _ in range(pieces):
        r = rnd.random()
        if r < 0.04:
            parts.append(rnd.choice([b"\n", b" "]))
            continue
        w = rnd.choice(kinds[0 if r < 0.35 else 1 if r < 0.6 else 2 if r < 0.8 else 3])
        if len(w) > 2 and rnd.random() < 0.3:
            w = w[2:] if rnd.random() < 0.5 else w[:-2]
        parts.append(w)
    return b"".join(parts)


def traditional_text(model, rnd, pieces):
    """The phrases' targets, Traditional text, written in GBK."""
    targets = sorted(model.phrases.values())
    parts = []
    for _ in range(pieces):
        text = rnd.choice(targets).decode("cp950")
        parts.append(text.encode("gbk", errors="ignore"))
    return b"".join(parts)


def places(data, offsets):
    """Line and column of each offset, for text of ASCII bytes and
    two-byte characters."""
    wanted, found = set(offsets), []
    line, column, i = 1, 1, 0
    while i < len(data):
        if i in wanted:
            found.append((line, column))
        if data[i] == 0x0A:
            line, column = line + 1, 1
        else:
            column += 1
        i += 1 if data[i] < 0x80 else 2
    return found


def main():
    conv = os.path.abspath(sys.argv[1])
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    failures = 0
    for direction, (source, target, charset) in ENCODINGS.items():
        model = wordmodel.Model(direction)
        notes = set()
        with open(os.path.join(wordmodel.DATA, "doubtful-%s.txt" % direction)) as f:
            for line in f:
                if not line.startswith("#"):
                    notes.add(bytes.fromhex(line[:4]))
        rnd = random.Random(seed)
        texts = [random_text(model, rnd, size) for size in (5, 200, 20000)]
        if direction == "gb-big5":
            texts += [traditional_text(model, rnd, size) for size in (3, 5000)]
        for data in texts:
            alone = []
            want = model.convert(data, detect=True, alone=alone)
            want_report = ["in:%d:%d" % p for p in
                           places(data, [k for k in alone if data[k:k + 2] in notes])]
            with tempfile.TemporaryDirectory() as work:
                path = os.path.join(work, "in")
                with open(path, "wb") as f:
                    f.write(data)
                r = subprocess.run([conv, "-f", source, "-t", target, "--report", "--report-lines=all", "in"],
                                   cwd=work, capture_output=True)
            got_report = [line.split(": ")[0] for line in r.stderr.decode().splitlines()
                          if " -> " in line]
            what = "%s, %d bytes" % (direction, len(data))
            if r.returncode != 0 or r.stdout != want:
                at = next((k for k, (a, b) in enumerate(zip(r.stdout, want)) if a != b),
                          min(len(r.stdout), len(want)))
                print("FAILED: %s: output differs from the model's at byte %d, in %s"
                      % (what, at, data[max(0, at - 24):at + 24].decode(charset, "replace")))
                failures += 1
            elif got_report != want_report:
                extra = sorted(set(got_report) ^ set(want_report))[:5]
                print("FAILED: %s: --report differs from the model's: %s" % (what, extra))
                failures += 1
    if failures:
        print("%d failed" % failures)
        sys.exit(1)
    print("reference: all passed")


if __name__ == "__main__":
    main()
