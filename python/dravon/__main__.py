"""python3 -m dravon -f FROM -t TO [--tables DIR] [--by-char] [--report]
                   [--trust-label] [FILE...]

Converts each FILE (standard input when there is none, or for -) in turn
to standard output, as dravon-conv does; --report names each finding on
standard error as FILE:LINE:COLUMN.  A file whose first 64 KiB look
strongly like another encoding than FROM is not converted, unless
--trust-label is given.
"""
import argparse
import sys

import dravon

# How much of each input the label check looks at.
SAMPLE = 1 << 16
NAMES = {"utf-8": "UTF-8", "big5": "Big5", "gbk": "GBK"}


def refuse(name, sample, label):
    """Exits when sample looks strongly like another encoding than label."""
    check = dravon.check_label(sample, label)
    if check.strong:
        sys.exit("dravon: %s: looks like %s, not %s; not converted (--trust-label converts it)"
                 % (name, NAMES[check.looks], label))


def main():
    parser = argparse.ArgumentParser(prog="python3 -m dravon",
                                     description="Simplified (GB2312, GBK, zh_CN.UTF-8) <-> "
                                                 "Traditional (Big5, zh_TW.UTF-8) with the "
                                                 "dravon library")
    parser.add_argument("-f", "--from-code", required=True, help="encoding of the input")
    parser.add_argument("-t", "--to-code", required=True, help="encoding of the output")
    parser.add_argument("--tables", help="read the tables and phrase data from DIR")
    parser.add_argument("--by-char", action="store_true",
                        help="the library's own scan and tables (gb2312 and big5 only)")
    parser.add_argument("--report", action="store_true",
                        help="name each finding on standard error")
    parser.add_argument("--trust-label", action="store_true",
                        help="convert as FROM whatever the input looks like")
    parser.add_argument("files", nargs="*", metavar="FILE")
    args = parser.parse_args()

    name = "-"

    def report(finding):
        what = finding.note or "%s %s" % (finding.kind, finding.input.hex(" ").upper())
        print("%s:%d:%d: %s" % (name, finding.line, finding.column, what), file=sys.stderr)

    try:
        converter = dravon.Converter(args.from_code, args.to_code, tables=args.tables,
                                     by_char=args.by_char,
                                     findings=report if args.report else None)
    except dravon.Error as error:
        sys.exit("dravon: %s" % error)
    out = sys.stdout.buffer
    with converter:
        for name in args.files or ["-"]:
            source = sys.stdin.buffer if name == "-" else open(name, "rb")
            with source:
                piece = source.read(SAMPLE)
                if not args.trust_label:
                    refuse(name, piece, args.from_code)
                while piece:
                    out.write(converter.convert(piece))
                    piece = source.read(1 << 20)
            out.write(converter.finish())
    out.flush()


if __name__ == "__main__":
    main()
