"""The dravon module as installed: one call, a stream in pieces, findings,
counts and errors, on the sample and on small inputs of the shipped
data."""
import os
import subprocess
import sys
import tempfile
import unittest

import dravon

SOURCE = os.environ["DRAVON_SOURCE_DIR"]
sys.path.insert(0, os.path.join(SOURCE, "tests", "cases"))
import cases  # noqa: E402
SAMPLE = os.path.join(SOURCE, "examples", "sample-gb2312.txt")
SAMPLE_BIG5 = os.path.join(SOURCE, "examples", "sample-big5.txt")


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Module(unittest.TestCase):
    def test_one_call_writes_what_dravon_conv_writes(self):
        self.assertEqual(dravon.convert(read(SAMPLE), "gb2312", "big5"), read(SAMPLE_BIG5))

    def test_a_stream_in_any_pieces_writes_the_same(self):
        text = read(SAMPLE)
        for size in (1, 2, 3, 7, 64):
            with dravon.Converter("gb2312", "big5") as converter:
                out = b"".join(converter.convert(text[k:k + size])
                               for k in range(0, len(text), size))
                out += converter.finish()
            self.assertEqual(out, read(SAMPLE_BIG5), size)

    def test_threads_write_the_same(self):
        # Some megabytes, so that the input is cut for the threads.
        text = (read(SAMPLE) + b"\x80\n") * 8000
        for threads in (1, 4):
            seen = []
            with dravon.Converter("gb2312", "big5", findings=seen.append,
                                  threads=threads) as converter:
                out = converter.convert(text) + converter.finish()
            if threads == 1:
                want, want_seen = out, seen
            else:
                self.assertEqual(out, want)
                self.assertEqual(seen, want_seen)

    def test_findings_counts_and_modes(self):
        seen = []
        with dravon.Converter("gb2312", "big5", findings=seen.append) as converter:
            out = converter.convert("后\n酶".encode("gbk") + b"\xaa\xa1") + converter.finish()
            counts = converter.counts
        self.assertEqual(out, "後\n□".encode("cp950") + b"\xaa\xa1")
        self.assertEqual([(f.kind, f.line, f.column, f.offset) for f in seen],
                         [("doubt", 1, 1, 0), ("square", 2, 1, 3), ("not-char", 2, 2, 5)])
        self.assertEqual(seen[0].note, "后 -> 後 (also 后)")
        self.assertEqual((seen[1].input, seen[1].output), ("酶".encode("gbk"), b"\xa1\xbc"))
        self.assertEqual((counts.bytes, counts.characters), (7, 2))
        self.assertEqual(counts.findings["square"], 1)
        self.assertEqual(dravon.convert("后".encode("gbk"), "gb2312", "big5", phrases=False),
                         "後".encode("cp950"))
        # By character: the library's scan with its own two tables.
        self.assertEqual(dravon.convert(b"\xd6\xd0\xd6", "gb2312", "big5", by_char=True),
                         "中".encode("cp950") + b"\xd6")
        with dravon.Converter("gb2312", "big5") as converter:
            read, index = converter.phrase_index
        self.assertTrue(read and index.endswith("phrases-gb-big5.idx"), index)
        with dravon.Converter("gb2312", "big5", by_char=True) as converter:
            self.assertEqual(converter.phrase_index, (False, ""))

    def test_utf8_cases_in_every_two_pieces(self):
        # A cut anywhere, inside a UTF-8 sequence too, changes nothing.
        for case in cases.load(os.path.join(SOURCE, "tests", "cases", "utf8.json")):
            name = case["description"]
            if "error" in case:
                with self.assertRaises(dravon.Error, msg=name) as caught:
                    dravon.Converter(case["from"], case["to"])
                code = {"pair": dravon.ERROR_PAIR, "encoding": dravon.ERROR_ENCODING}[case["error"]]
                self.assertEqual(caught.exception.code, code, name)
                continue
            text = case["input"]
            for cut in range(len(text) + 1):
                seen = []
                with dravon.Converter(case["from"], case["to"], findings=seen.append) as c:
                    out = c.convert(text[:cut]) + c.convert(text[cut:]) + c.finish()
                self.assertEqual(out, case["output"], (name, cut))
                if "findings" in case:
                    self.assertEqual([(f.kind, f.line, f.column, f.offset, f.input)
                                      for f in seen], case["findings"], (name, cut))

    def test_a_finding_function_that_raises_stops_the_call(self):
        def fail(finding):
            raise RuntimeError(finding.kind)

        # GB input is held until it is known whether it is Traditional.
        with dravon.Converter("gbk", "big5", findings=fail) as converter:
            with self.assertRaisesRegex(RuntimeError, "not-char"):
                converter.convert(b"\xaa\xa1")
                converter.finish()

    def test_errors_name_what_is_wrong(self):
        with self.assertRaises(dravon.Error) as caught:
            dravon.Converter("utf-8", "big5")
        self.assertEqual(caught.exception.code, dravon.ERROR_ENCODING)
        with tempfile.TemporaryDirectory() as empty:
            with self.assertRaisesRegex(dravon.Error, "gbk-to-big5.cod: no such table file"):
                dravon.Converter("gbk", "big5", tables=empty)
            with open(os.path.join(empty, "gbk-to-big5.cod"), "wb"):
                pass
            with self.assertRaises(dravon.Error) as caught:
                dravon.Converter("gbk", "big5", tables=empty)
            self.assertEqual(caught.exception.code, dravon.ERROR_DATA_DAMAGED)
            self.assertEqual(caught.exception.reason,
                             "holds no records where its layout needs 23,940")
            self.assertTrue(caught.exception.path.endswith("gbk-to-big5.cod"))
            # Refused without waiting for a writer, or for what a link
            # names.
            os.remove(os.path.join(empty, "gbk-to-big5.cod"))
            os.mkfifo(os.path.join(empty, "gbk-to-big5.cod"))
            os.symlink("nowhere", os.path.join(empty, "dravongb.cod"))
            for by_char, reason in ((False, "not a regular file"),
                                    (True, "a symbolic link to nothing")):
                with self.assertRaises(dravon.Error) as caught:
                    dravon.Converter("gb2312", "big5", tables=empty, by_char=by_char)
                self.assertEqual((caught.exception.code, caught.exception.reason),
                                 (dravon.ERROR_DATA_READ, reason))
        self.assertEqual(dravon.encodings()[0], ["gb2312", "euc-cn", "gb", "zh_CN.GB2312"])

    def test_the_command(self):
        done = subprocess.run([sys.executable, "-m", "dravon", "-f", "gb2312", "-t", "big5",
                               SAMPLE], capture_output=True, check=True)
        self.assertEqual(done.stdout, read(SAMPLE_BIG5))
        done = subprocess.run([sys.executable, "-m", "dravon", "-f", "gb2312", "-t", "big5",
                               "--tables", "/nonexistent", SAMPLE], capture_output=True)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"no such table file", done.stderr)

    def test_the_label_check(self):
        check = dravon.check_label(read(SAMPLE_BIG5), "gb2312")
        self.assertEqual((check.looks, check.strong), ("big5", True))
        self.assertEqual(dravon.check_label(read(SAMPLE), "gbk").looks, "as-labelled")
        utf8 = read(SAMPLE).decode("gb2312").encode("utf-8")
        self.assertEqual(dravon.check_label(utf8, "big5").looks, "utf-8")
        command = [sys.executable, "-m", "dravon", "-f", "gb2312", "-t", "big5", SAMPLE_BIG5]
        done = subprocess.run(command, capture_output=True)
        self.assertEqual((done.returncode, done.stdout), (1, b""))
        self.assertIn(b"looks like Big5, not gb2312", done.stderr)
        done = subprocess.run(command + ["--trust-label"], capture_output=True, check=True)
        self.assertEqual(len(done.stdout), len(read(SAMPLE_BIG5)))


if __name__ == "__main__":
    unittest.main()
