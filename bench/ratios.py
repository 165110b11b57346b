#!/usr/bin/env python3
"""Each conversion's speed and its ratios to memcpy and to the plain loop.

Reads the JSON of `dravon-bench --benchmark_format=json` (a file, or standard
input) and pairs every case <case>/<direction>/<input>/<size> with
memcpy/<direction>/<input>/<size> and plain/<direction>/<input>/<size> where
the run has them.  Short-string cases count strings, not bytes: their
speed is in millions of strings a second.  With repetitions it uses the
medians.
"""
import argparse
import json
import sys


def speeds(benchmarks):
    """bytes per second by case name, medians preferred over single runs."""
    plain, medians = {}, {}
    for b in benchmarks:
        rate = b.get("bytes_per_second", b.get("items_per_second"))
        if rate is None:
            continue
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = rate
        else:
            plain.setdefault(name, []).append(rate)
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
    print(f"{'case':<42} {'M/s':>9} {'/memcpy':>8} {'/plain':>7} {'cv':>6}")
    for name, rate in speed.items():
        parts = name.split("/")
        ratios = []
        for base, width, digits in (("memcpy", 8, 3), ("plain", 7, 2)):
            other = "/".join([base] + parts[1:])
            if other in speed and parts[0] not in ("memcpy", "plain"):
                ratios.append(f"{rate / speed[other]:{width}.{digits}f}")
            else:
                ratios.append(f"{'-':>{width}}")
        c = cv.get(name)
        c = f"{100 * c:5.1f}%" if c is not None else f"{'-':>6}"
        print(f"{name:<42} {rate / 1e6:9.1f} {ratios[0]} {ratios[1]} {c}")


if __name__ == "__main__":
    main()
