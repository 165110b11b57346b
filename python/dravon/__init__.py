"""Chinese text between Simplified (GB2312, GBK, UTF-8) and Traditional
(Big5, UTF-8) with the dravon library.

The library's converter (dravon_converter.h) through ctypes: GB2312 and
GBK input read as GBK, Big5 input as code page 950, each by its
encoding's structure, and UTF-8 of either script ("zh_CN.UTF-8"
Simplified, "zh_TW.UTF-8" Traditional) as the legacy encoding of its
script is; runs of Chinese characters converted by phrases
where a character has several counterparts; a character the other side
lacks written as that side's white square; and findings told by line
and column.

    import dravon
    big5 = dravon.convert(gb_bytes, "gb2312", "big5")
    traditional = dravon.convert(text.encode(), "zh_CN.UTF-8", "zh_TW.UTF-8").decode()

    with dravon.Converter("gb2312", "big5", findings=print) as c:
        for piece in pieces:
            out.write(c.convert(piece))
        out.write(c.finish())

The library is the one installed beside this module, else the one the
system's loader finds (libdravon.so.1, dravon.dll); library= names
another.  The tables and phrase data are read from tables=, else
$DRAVON_TABLES, else the installed share/dravon: the first of those that
holds the table the conversion needs.
"""

import ctypes
import os
import sys
from typing import NamedTuple

try:
    from . import _where  # written by the install: where the library and data are
except ImportError:
    _where = None

__all__ = ["Converter", "Counts", "Error", "Finding", "KINDS", "LabelCheck", "check_label",
           "convert", "encodings"]

OK = 0
ERROR_ENCODING = -3
ERROR_PAIR = -4
ERROR_DATA_MISSING = -5
ERROR_DATA_READ = -6
ERROR_DATA_DAMAGED = -7
ERROR_OUTPUT_ROOM = -8

BY_CHAR = 1
NO_PHRASES = 2

# The kinds of finding, by their numbers in dravon_converter.h.
KINDS = ("not-char", "four-byte", "square", "outside-label", "kept-gbk", "doubt",
         "kept-pair", "lone-lead", "traditional")
_KIND_SLOTS = 16

# What dravon_check_label says a sample looks like, by its DRAVON_LOOKS_*.
LOOKS = ("as-labelled", "utf-8", "big5", "gbk")


class Error(Exception):
    """A call of the library failed: code is its DRAVON_ERROR_*, path and
    reason name the data file concerned, when there is one."""

    def __init__(self, code, message, path="", reason=""):
        super().__init__(message)
        self.code = code
        self.path = path
        self.reason = reason


class Finding(NamedTuple):
    """What the converter saw at one place of the stream."""
    kind: str
    line: int
    column: int
    offset: int
    input: bytes
    output: bytes
    note: str = None


class Counts(NamedTuple):
    """The counts of a stream: bytes read, characters of more than one
    byte, and findings by kind."""
    bytes: int
    characters: int
    findings: dict


class LabelCheck(NamedTuple):
    """What a sample looks like against its label: looks is one of LOOKS,
    strong whether the evidence is strong enough not to convert unless
    asked; the counts as dravon_label_check gives them."""
    looks: str
    strong: bool
    characters: int
    common: int
    other_characters: int
    other_common: int
    utf8_sequences: int


class _LabelCheck(ctypes.Structure):
    _fields_ = [("looks", ctypes.c_int32), ("strong", ctypes.c_int32),
                ("characters", ctypes.c_uint64), ("common", ctypes.c_uint64),
                ("other_characters", ctypes.c_uint64), ("other_common", ctypes.c_uint64),
                ("utf8_sequences", ctypes.c_uint64)]


class _Finding(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("line", ctypes.c_uint64),
                ("column", ctypes.c_uint64), ("offset", ctypes.c_uint64),
                ("input", ctypes.c_void_p), ("input_size", ctypes.c_uint32),
                ("output", ctypes.c_void_p), ("output_size", ctypes.c_uint32),
                ("note", ctypes.c_char_p)]


class _Counts(ctypes.Structure):
    _fields_ = [("bytes", ctypes.c_uint64), ("characters", ctypes.c_uint64),
                ("findings", ctypes.c_uint64 * _KIND_SLOTS)]


# The library's functions are caller-cleans (__cdecl) on 32-bit Windows
# too: CDLL and CFUNCTYPE, never WinDLL.
_FindingFn = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(_Finding))

_libraries = {}


def _here(relative):
    return os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                         relative))


def _default_library():
    if _where is not None and os.path.exists(_here(_where.LIBRARY)):
        return _here(_where.LIBRARY)
    return "dravon.dll" if sys.platform == "win32" else "libdravon.so.1"


def _load(library=None):
    name = library or _default_library()
    lib = _libraries.get(name)
    if lib is not None:
        return lib
    lib = ctypes.CDLL(name)
    p, size, u32, i32 = ctypes.c_void_p, ctypes.c_size_t, ctypes.c_uint32, ctypes.c_int32
    handle = ctypes.POINTER(p)
    bytes_in = ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))
    signatures = {
        "dravon_encoding_names": (ctypes.c_char_p, [size]),
        "dravon_table_file": (ctypes.c_char_p, [ctypes.c_char_p, ctypes.c_char_p, u32]),
        "dravon_open": (i32, [handle, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p, u32]),
        "dravon_close": (None, [handle]),
        "dravon_set_findings": (i32, [p, u32, _FindingFn, p]),
        "dravon_set_threads": (i32, [p, u32]),
        "dravon_max_output": (size, [p, size]),
        "dravon_convert": (i32, [p, bytes_in, ctypes.POINTER(size), bytes_in,
                                 ctypes.POINTER(size)]),
        "dravon_finish": (i32, [p, bytes_in, ctypes.POINTER(size)]),
        "dravon_reset": (i32, [p]),
        "dravon_phrase_index": (i32, [p, ctypes.POINTER(ctypes.c_char_p)]),
        "dravon_get_counts": (i32, [p, ctypes.POINTER(_Counts)]),
        "dravon_strerror": (ctypes.c_char_p, [i32]),
        "dravon_error_path": (ctypes.c_char_p, [p]),
        "dravon_error_reason": (ctypes.c_char_p, [p]),
        "dravon_version": (ctypes.c_char_p, []),
        "dravon_check_label": (i32, [ctypes.c_char_p, ctypes.c_char_p, size,
                                     ctypes.POINTER(_LabelCheck)]),
    }
    for function, (result, arguments) in signatures.items():
        fn = getattr(lib, function)
        fn.restype = result
        fn.argtypes = arguments
    _libraries[name] = lib
    return lib


def encodings(library=None):
    """The names the converter takes: one list per encoding, its canonical
    name first."""
    lib = _load(library)
    groups = []
    while True:
        names = lib.dravon_encoding_names(len(groups))
        if names is None:
            return groups
        groups.append(names.decode("ascii").split())


def _places(tables):
    """Where the data is looked for, each with why, in order."""
    if tables is not None:
        return [(os.fspath(tables), "tables=")]
    env = os.environ.get("DRAVON_TABLES")
    if env:
        return [(env, "DRAVON_TABLES")]
    if _where is not None:
        return [(_here(_where.DATA), "installed")]
    return [(os.curdir, "the current directory")]


def _data_dir(lib, from_code, to_code, flags, tables):
    """The first place that holds the conversion's table."""
    table = lib.dravon_table_file(from_code.encode(), to_code.encode(), flags)
    places = _places(tables)
    if table is None:
        return places[0][0]
    table = table.decode()
    for directory, _ in places:
        # Whatever stands under the name: the library says what is wrong
        # with a FIFO or a link to nothing.
        if os.path.lexists(os.path.join(directory, table)):
            return directory
    looked = ", ".join("%s (%s)" % place for place in places)
    raise Error(ERROR_DATA_MISSING, "%s: no such table file; looked in %s" % (table, looked),
                table, "no such table file")


class Converter:
    """A converter from from_code to to_code, each a name encodings()
    lists.  phrases=False converts character by character; by_char=True
    converts exactly as dravon.h's five functions do with the two
    library tables.  findings, when given, is called with each Finding in
    the order of the stream (with by_char, asking for them also counts
    characters).  threads > 1 converts a large piece on that many threads
    (0: one per processor), cut after line feeds, with the same output
    and findings as on one; findings is still called on the calling
    thread."""

    def __init__(self, from_code, to_code, *, tables=None, phrases=True, by_char=False,
                 findings=None, threads=1, library=None):
        self._lib = _load(library)
        self._handle = ctypes.c_void_p()
        flags = (BY_CHAR if by_char else 0) | (0 if phrases else NO_PHRASES)
        directory = _data_dir(self._lib, from_code, to_code, flags, tables)
        code = self._lib.dravon_open(ctypes.byref(self._handle), from_code.encode(),
                                     to_code.encode(), os.fsencode(directory), flags)
        if code != OK:
            path = (self._lib.dravon_error_path(self._handle) or b"").decode(errors="replace")
            reason = (self._lib.dravon_error_reason(self._handle) or b"").decode(
                errors="replace")
            self.close()
            message = "%s: %s" % (path, reason) if path else self._strerror(code)
            raise Error(code, message, path, reason)
        self._told = findings
        self._failure = None
        # Kept while the converter lives: the library calls it.
        self._callback = _FindingFn(self._tell)
        if findings is not None:
            self._check(self._lib.dravon_set_findings(self._handle, 0xFFFFFFFF,
                                                      self._callback, None))
        if threads != 1:
            self._check(self._lib.dravon_set_threads(self._handle, threads))

    def _strerror(self, code):
        return self._lib.dravon_strerror(code).decode()

    def _check(self, code):
        if code != OK:
            raise Error(code, self._strerror(code))

    def _tell(self, _context, finding):
        if self._failure is not None:
            return
        f = finding.contents
        try:
            kind = KINDS[f.kind] if f.kind < len(KINDS) else str(f.kind)
            self._told(Finding(kind, f.line, f.column, f.offset,
                               ctypes.string_at(f.input, f.input_size),
                               ctypes.string_at(f.output, f.output_size),
                               f.note.decode("utf-8") if f.note is not None else None))
        except BaseException as error:  # raised again once the library returns
            self._failure = error

    def _run(self, call):
        code = call()
        if self._failure is not None:
            failure, self._failure = self._failure, None
            raise failure
        self._check(code)

    def _out(self, n):
        room = self._lib.dravon_max_output(self._handle, n)
        buffer = (ctypes.c_ubyte * max(room, 1))()
        return buffer, ctypes.cast(buffer, ctypes.POINTER(ctypes.c_ubyte)), ctypes.c_size_t(room)

    def convert(self, data):
        """The output of data, the next piece of the stream; what cannot be
        decided yet is held for the next piece or finish()."""
        data = bytes(data)
        source = (ctypes.c_ubyte * max(len(data), 1)).from_buffer_copy(data or b"\0")
        inp = ctypes.cast(source, ctypes.POINTER(ctypes.c_ubyte))
        left = ctypes.c_size_t(len(data))
        buffer, outp, room = self._out(len(data))
        start = room.value
        self._run(lambda: self._lib.dravon_convert(self._handle, ctypes.byref(inp),
                                                   ctypes.byref(left), ctypes.byref(outp),
                                                   ctypes.byref(room)))
        return bytes(buffer[:start - room.value])

    def finish(self):
        """Ends the stream: the output of what was held.  The next convert()
        starts a new stream, at line 1."""
        buffer, outp, room = self._out(0)
        start = room.value
        self._run(lambda: self._lib.dravon_finish(self._handle, ctypes.byref(outp),
                                                  ctypes.byref(room)))
        return bytes(buffer[:start - room.value])

    def reset(self):
        """Drops what is held and starts a new stream."""
        self._check(self._lib.dravon_reset(self._handle))

    @property
    def counts(self):
        """The Counts of the current stream, or of the one finish() ended."""
        counts = _Counts()
        self._check(self._lib.dravon_get_counts(self._handle, ctypes.byref(counts)))
        return Counts(counts.bytes, counts.characters,
                      {kind: counts.findings[k] for k, kind in enumerate(KINDS)})

    @property
    def phrase_index(self):
        """(True, path) when phrases are matched by the index at path;
        (False, path) when the data directory held no index there and the
        conversion goes character by character; (False, "") when it looks
        for none (by_char, phrases=False, or both sides alike)."""
        path = ctypes.c_char_p()
        read = self._lib.dravon_phrase_index(self._handle, ctypes.byref(path))
        self._check(min(read, 0))
        return read == 1, (path.value or b"").decode(errors="replace")

    def close(self):
        if getattr(self, "_handle", None) is not None:
            self._lib.dravon_close(ctypes.byref(self._handle))
            self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def __del__(self):
        self.close()


def convert(data, from_code, to_code, **options):
    """data converted in one call; options as Converter takes them."""
    with Converter(from_code, to_code, **options) as converter:
        return converter.convert(data) + converter.finish()


def check_label(sample, label, library=None):
    """What sample, some bytes of input such as its first 64 KiB, looks like
    against the encoding named label: a LabelCheck."""
    lib = _load(library)
    check = _LabelCheck()
    sample = bytes(sample)
    code = lib.dravon_check_label(label.encode(), sample, len(sample), ctypes.byref(check))
    if code != OK:
        raise Error(code, lib.dravon_strerror(code).decode())
    looks = LOOKS[check.looks] if check.looks < len(LOOKS) else str(check.looks)
    return LabelCheck(looks, bool(check.strong), check.characters, check.common,
                      check.other_characters, check.other_common, check.utf8_sequences)


def version(library=None):
    """The library's version, such as "1.2.0"."""
    return _load(library).dravon_version().decode()
