"""The shared case tables of tests/cases, as bytes: each case's input and
output in the encodings of its sides, its findings and its error.

    python3 cases.py DRAVON_CONV DATA_DIR TABLE.json

runs each case through dravon-conv, in one piece from a file, and checks
what it writes and its exit status; the Python module's tests read the
same tables for themselves."""
import json
import os
import subprocess
import sys

# Python's codec of each side, for the text of a case.
CODECS = {"gb2312": "gbk", "gbk": "gbk", "big5": "cp950"}


def codec(name):
    return CODECS.get(name.lower(), "utf-8")


def to_bytes(pieces, name):
    return b"".join(bytes.fromhex(p["hex"]) if isinstance(p, dict)
                    else p.encode(codec(name)) for p in pieces)


def load(path):
    with open(path, encoding="utf-8") as f:
        table = json.load(f)
    cases = []
    for case in table["cases"]:
        case = dict(case)
        if "error" not in case:
            case["input"] = to_bytes(case["input"], case["from"])
            case["output"] = to_bytes(case["output"], case["to"])
            if "findings" in case:
                case["findings"] = [(k, line, column, offset, bytes.fromhex(hex_input))
                                    for k, line, column, offset, hex_input in case["findings"]]
        cases.append(case)
    return cases


def main():
    conv, data, path = sys.argv[1:4]
    failures = 0
    for case in load(path):
        name = case["description"]
        command = [conv, "-f", case["from"], "-t", case["to"], "--tables", data]
        done = subprocess.run(command, input=case.get("input", b""), capture_output=True)
        if "error" in case:
            ok = done.returncode == 2 and not done.stdout
        else:
            # Findings make no failure without --strict.
            ok = done.returncode == 0 and done.stdout == case["output"]
        if not ok:
            failures += 1
            print("FAILED: %s: exit status %d, output %r, message %r"
                  % (name, done.returncode, done.stdout, done.stderr.decode(errors="replace")))
    if failures:
        sys.exit("%d failed" % failures)
    print("%s: all passed" % os.path.basename(path))


if __name__ == "__main__":
    main()
