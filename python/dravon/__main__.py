"""python3 -m dravon -f FROM -t TO [--tables DIR] [--by-char] [--report] [FILE...]

Converts each FILE (standard input when there is none, or for -) in turn
to standard output, as dravon-conv does; --report names each finding on
standard error as FILE:LINE:COLUMN.
"""
import argparse
import sys

import dravon


def main():
    parser = argparse.ArgumentParser(prog="python3 -m dravon",
                                     description="GB2312 or GBK <-> Big5 with the dravon library")
    parser.add_argument("-f", "--from-code", required=True, help="encoding of the input")
    parser.add_argument("-t", "--to-code", required=True, help="encoding of the output")
    parser.add_argument("--tables", help="read the tables and phrase data from DIR")
    parser.add_argument("--by-char", action="store_true",
                        help="the library's own scan and tables (gb2312 and big5 only)")
    parser.add_argument("--report", action="store_true",
                        help="name each finding on standard error")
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
                while True:
                    piece = source.read(1 << 20)
                    if not piece:
                        break
                    out.write(converter.convert(piece))
            out.write(converter.finish())
    out.flush()


if __name__ == "__main__":
    main()
