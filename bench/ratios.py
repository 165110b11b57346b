#!/usr/bin/env python3
"""Each conversion's speed and its ratio to memcpy of the same buffer.

Reads the JSON of `dravon-bench --benchmark_format=json` (a file, or standard
input) and pairs every case <case>/<direction>/<percent>/<size> with
memcpy/<direction>/<percent>/<size>.  With repetitions it uses the medians.
"""
import argparse
import json
import sys


def speeds(benchmarks):
    """bytes per second by case name, medians preferred over single runs."""
    plain, medians = {}, {}
    for b in benchmarks:
        if "bytes_per_second" not in b:
            continue
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = b["bytes_per_second"]
        else:
            plain.setdefault(name, []).append(b["bytes_per_second"])
    result = {n: sorted(v)[len(v) // 2] for n, v in plain.items()}
    result.update(medians)
    return result


def cvs(benchmarks):
    """the coefficient of variation of each case's time, where reported."""
    return {b["run_name"]: b["real_time"] for b in benchmarks
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "cv"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json", nargs="?", help="benchmark output (default: stdin)")
    args = parser.parse_args()
    data = json.load(open(args.json) if args.json else sys.stdin)
    speed = speeds(data["benchmarks"])
    cv = cvs(data["benchmarks"])
    rows = []
    for name, bps in speed.items():
        parts = name.split("/")
        base = "/".join(["memcpy"] + parts[1:])
        ratio = bps / speed[base] if base in speed else None
        rows.append((name, bps, ratio, cv.get(name)))
    print(f"{'case':<34} {'MB/s':>9} {'/memcpy':>8} {'cv':>6}")
    for name, bps, ratio, c in rows:
        r = f"{ratio:8.3f}" if ratio is not None else f"{'-':>8}"
        c = f"{100 * c:5.1f}%" if c is not None else f"{'-':>6}"
        print(f"{name:<34} {bps / 1e6:9.0f} {r} {c}")


if __name__ == "__main__":
    main()
