#!/usr/bin/env python3
"""Draws the benchmarks' own output as SVG charts.

    bench/chart.py speed TITLE < phrase-throughput-output > speed.svg
    bench/chart.py accuracy TITLE < accuracy-output > accuracy.svg
    bench/chart.py scaling TITLE < scaling.tsv > scaling.svg

speed reads the "median:" lines of bench/phrase-throughput ("median: NAME
VALUE MB/s", or several such on one line, comma-separated): one bar for each, on a
logarithmic scale, since the peers differ a hundredfold.  accuracy reads
the lines of bench/accuracy/accuracy.py ("  DIRECTION NAME  N Han
characters, W wrong, P%"): one group of bars for each part and
direction, the wrong characters per 10,000, fewer is better.  scaling
reads the table bench/scaling writes (threads, seconds, MB/s, peak MiB):
MB/s by threads beside one thread's rate times the threads, and the peak
memory on an axis of its own.  The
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


# The threads' chart.
W, H = 640, 400
LEFT, RIGHT, TOP, BOTTOM = 70, 70, 40, 50


def scaling(lines):
    rows = []
    for line in lines[1:]:
        threads, _seconds, rate, peak = line.split("\t")
        rows.append((int(threads), float(rate), float(peak)))
    if not rows:
        sys.exit("chart.py: no rows of bench/scaling's table in the input")
    return rows


def nice(value):
    """A round number at least value, for an axis's top."""
    step = 10 ** (len(str(int(value))) - 1)
    return (int(value / step) + 1) * step


def scaling_svg(title, rows):
    top_threads = rows[-1][0]
    one = rows[0][1]
    top_rate = nice(max(max(r[1] for r in rows), min(one * top_threads, 2 * max(r[1] for r in rows))))
    top_peak = nice(max(r[2] for r in rows))
    plot_w, plot_h = W - LEFT - RIGHT, H - TOP - BOTTOM

    def x(t):
        return LEFT + plot_w * (t - 1) / max(top_threads - 1, 1)

    def y(v, top):
        return TOP + plot_h * (1 - min(v, top) / top)

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
           f'font-family="sans-serif" font-size="12">',
           f'<rect width="{W}" height="{H}" fill="white"/>',
           f'<text x="{W / 2}" y="20" text-anchor="middle" font-size="14">{escape(title)}</text>']
    for k in range(6):
        v = top_rate * k / 5
        yy = y(v, top_rate)
        out.append(f'<line x1="{LEFT}" y1="{yy:.1f}" x2="{W - RIGHT}" y2="{yy:.1f}" stroke="#ddd"/>')
        out.append(f'<text x="{LEFT - 6}" y="{yy + 4:.1f}" text-anchor="end">{v:.0f}</text>')
        p = top_peak * k / 5
        out.append(f'<text x="{W - RIGHT + 6}" y="{yy + 4:.1f}" fill="#b35900">{p:.0f}</text>')
    for t in range(1, top_threads + 1):
        out.append(f'<text x="{x(t):.1f}" y="{H - BOTTOM + 16}" text-anchor="middle">{t}</text>')
    out.append(f'<text x="{LEFT + plot_w / 2}" y="{H - 12}" text-anchor="middle">threads (-j)</text>')
    out.append(f'<text x="16" y="{TOP + plot_h / 2}" text-anchor="middle" '
               f'transform="rotate(-90 16 {TOP + plot_h / 2})">MB/s</text>')
    out.append(f'<text x="{W - 14}" y="{TOP + plot_h / 2}" text-anchor="middle" fill="#b35900" '
               f'transform="rotate(90 {W - 14} {TOP + plot_h / 2})">peak memory, MiB</text>')
    out.append(f'<rect x="{LEFT}" y="{TOP}" width="{plot_w}" height="{plot_h}" fill="none" stroke="#888"/>')

    def polyline(points, colour, dash=""):
        pts = " ".join(f"{px:.1f},{py:.1f}" for px, py in points)
        extra = f' stroke-dasharray="{dash}"' if dash else ""
        out.append(f'<polyline points="{pts}" fill="none" stroke="{colour}" stroke-width="2"{extra}/>')

    polyline([(x(t), y(one * t, top_rate)) for t, _, _ in rows], "#999", "5,4")
    polyline([(x(t), y(r, top_rate)) for t, r, _ in rows], "#1f5fa8")
    polyline([(x(t), y(p, top_peak)) for t, _, p in rows], "#b35900")
    for t, r, _ in rows:
        out.append(f'<circle cx="{x(t):.1f}" cy="{y(r, top_rate):.1f}" r="3" fill="#1f5fa8"/>')
    legend = [("#1f5fa8", "", "MB/s"), ("#999", "5,4", "one thread's MB/s times N"),
              ("#b35900", "", "peak memory (right axis)")]
    for k, (colour, dash, label) in enumerate(legend):
        ly = TOP + 16 + 16 * k
        extra = f' stroke-dasharray="{dash}"' if dash else ""
        out.append(f'<line x1="{LEFT + 10}" y1="{ly - 4}" x2="{LEFT + 34}" y2="{ly - 4}" '
                   f'stroke="{colour}" stroke-width="2"{extra}/>')
        out.append(f'<text x="{LEFT + 40}" y="{ly}">{label}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"



def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("speed", "accuracy", "scaling"):
        sys.exit(__doc__.split("\n\n")[1])
    kind, title = sys.argv[1], sys.argv[2]
    lines = sys.stdin.read().splitlines()
    if kind == "scaling":
        sys.stdout.write(scaling_svg(title, scaling(lines)))
    else:
        groups = speed(lines) if kind == "speed" else accuracy(lines)
        sys.stdout.write(svg(title, groups, kind == "speed"))


if __name__ == "__main__":
    main()
