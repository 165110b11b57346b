#!/usr/bin/env python3
"""Draws the benchmarks' own output as an SVG bar chart.

    bench/chart.py speed TITLE < phrase-throughput-output > speed.svg
    bench/chart.py accuracy TITLE < accuracy-output > accuracy.svg

speed reads the "median:" lines of bench/phrase-throughput ("median: NAME
VALUE MB/s", or several such on one line, comma-separated): one bar for each, on a
logarithmic scale, since the peers differ a hundredfold.  accuracy reads
the lines of bench/accuracy/accuracy.py ("  DIRECTION NAME  N Han
characters, W wrong, P%"): one group of bars for each part and
direction, the wrong characters per 10,000, fewer is better.  The
figures are written beside the bars, so the chart says what the text
says.  Plain SVG, no library."""
import math
import re
import sys
from xml.sax.saxutils import escape

BAR, GAP, LABEL, WIDTH, TITLE = 22, 6, 260, 420, 34


def speed(lines):
    bars = [(m.group(1).strip(), float(m.group(2)))
            for line in lines if line.startswith("median:")
            for m in re.finditer(r"([^,:]+?) ([0-9.]+) MB/s", line[len("median:"):])]
    if not bars:
        sys.exit("chart.py: no 'median:' lines in the input")
    return [("MB/s, whole process, one core; longer is faster", bars,
             lambda v: ("%.0f MB/s" if v >= 10 else "%.1f MB/s") % v)]


def accuracy(lines):
    groups, part = {}, ""
    for line in lines:
        head = re.match(r"(\w+): \d+ of \d+ lines", line)
        if head:
            part = head.group(1)
            continue
        m = re.match(r"\s+(\S+)\s+(.+?)\s+(\d+) Han characters,\s+(\d+) wrong", line)
        if m:
            direction, name, total, wrong = m.group(1), m.group(2), int(m.group(3)), int(m.group(4))
            key = "%s, %s: wrong Han characters per 10,000; shorter is better" % (part, direction)
            groups.setdefault(key, []).append((name, 1e4 * wrong / total))
    if not groups:
        sys.exit("chart.py: no accuracy lines in the input")
    return [(key, bars, lambda v: "%.1f" % v) for key, bars in groups.items()]


def svg(title, groups, logarithmic):
    rows = sum(len(bars) for _, bars, _ in groups)
    height = TITLE + len(groups) * (BAR + 2 * GAP) + rows * (BAR + GAP) + GAP
    width = LABEL + WIDTH + 110
    top = max(v for _, bars, _ in groups for _, v in bars) or 1
    scale = (lambda v: WIDTH * math.log10(1 + v) / math.log10(1 + top)) if logarithmic \
        else (lambda v: WIDTH * v / top)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'font-family="sans-serif" font-size="13">' % (width, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="8" y="22" font-size="15" font-weight="bold">%s</text>' % escape(title)]
    y = TITLE
    for caption, bars, form in groups:
        y += GAP
        out.append('<text x="8" y="%d" fill="#444">%s</text>' % (y + BAR - 6, escape(caption)))
        y += BAR + GAP
        for name, value in bars:
            w = max(scale(value), 1)
            colour = "#c0392b" if name.startswith("dravon") else "#7f8c8d"
            out.append('<text x="%d" y="%d" text-anchor="end">%s</text>'
                       % (LABEL - 8, y + BAR - 6, escape(name)))
            out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="%s"/>'
                       % (LABEL, y, w, BAR, colour))
            out.append('<text x="%.1f" y="%d">%s</text>'
                       % (LABEL + w + 6, y + BAR - 6, escape(form(value))))
            y += BAR + GAP
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("speed", "accuracy"):
        sys.exit(__doc__.split("\n\n")[1])
    kind, title = sys.argv[1], sys.argv[2]
    lines = sys.stdin.read().splitlines()
    groups = speed(lines) if kind == "speed" else accuracy(lines)
    sys.stdout.write(svg(title, groups, kind == "speed"))


if __name__ == "__main__":
    main()
