#!/usr/bin/env python3
"""Converts text between GB2312 and Big5 with the dravon library, from Python.

    dravon.py [--library PATH] [--tables DIR] gb2big5|big52gb [FILE]

Reads FILE (standard input when there is none) and writes the converted
bytes to standard output.

The library is loaded with ctypes.CDLL: libdravon.so on Linux (give its
path with --library when it is not installed where the dynamic linker
looks) and dravon.dll on Windows. On 32-bit Windows the five functions use
the caller-cleans convention (__cdecl), so a 32-bit Windows host must load
dravon.dll with ctypes.CDLL too, never with ctypes.WinDLL: WinDLL calls as
stdcall and leaves the stack off balance after every call.

The library's own rules hold here as in any host:
  - InitCharTbl reads "dravongb.cod" and "dravonbg.cod" from the current
    working directory, so this script changes to the tables' directory
    (--tables, default the current one) for that call only.
  - It converts only on a system whose code page is 936 and copies
    elsewhere. On Linux that is a Simplified Chinese locale: run it under
    LC_ALL=zh_CN.UTF-8 (or zh_SG, or zh); the locale's codeset does not
    matter.
  - The conversions take NUL-terminated strings; the script converts line
    by line, and a NUL byte in the text is kept where it is.
"""
import argparse
import ctypes
import os
import sys


def load(library):
    if library is None:
        library = "dravon.dll" if sys.platform == "win32" else "libdravon.so.1"
    dll = ctypes.CDLL(library)
    dll.InitCharTbl.argtypes = []
    dll.InitCharTbl.restype = ctypes.c_int32
    for name in ("Local2UniChar", "Uni2LocalChar"):
        fn = getattr(dll, name)
        fn.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        fn.restype = None
    # The in-place pair takes a ctypes.create_string_buffer of at most 4,096
    # bytes, terminator included, and its size.
    for name in ("Local2UniChar2", "Uni2LocalChar2"):
        fn = getattr(dll, name)
        fn.argtypes = [ctypes.c_char_p, ctypes.c_int32]
        fn.restype = None
    return dll


def init_tables(dll, tables):
    started = os.getcwd()
    os.chdir(tables)
    try:
        return dll.InitCharTbl() == 1
    finally:
        os.chdir(started)


def convert(fn, text):
    """One call per run of bytes between NUL bytes; the output has the
    input's length."""
    pieces = []
    for piece in text.split(b"\0"):
        out = ctypes.create_string_buffer(len(piece) + 1)
        fn(piece, out)
        pieces.append(out.raw[: len(piece)])
    return b"\0".join(pieces)


def main():
    parser = argparse.ArgumentParser(description="GB2312 <-> Big5 with the dravon library")
    parser.add_argument("--library", help="the library to load (default: libdravon.so.1 or dravon.dll)")
    parser.add_argument("--tables", default=".", help="the directory of dravongb.cod and dravonbg.cod")
    parser.add_argument("direction", choices=("gb2big5", "big52gb"))
    parser.add_argument("file", nargs="?")
    args = parser.parse_args()

    dll = load(args.library)
    if not init_tables(dll, args.tables):
        sys.exit("dravon.py: InitCharTbl found no dravongb.cod and dravonbg.cod in %s" % args.tables)
    fn = dll.Local2UniChar if args.direction == "gb2big5" else dll.Uni2LocalChar

    source = open(args.file, "rb") if args.file else sys.stdin.buffer
    with source:
        for line in source:
            sys.stdout.buffer.write(convert(fn, line))


if __name__ == "__main__":
    main()
