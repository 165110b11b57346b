#!/usr/bin/env bash
# What only dravon-conv.exe has, under Wine with a non-Chinese ANSI code
# page (1252): file and directory names in Chinese, the report on a
# console and redirected, the progress on a console, an input that is the
# output as cmd.exe redirects it, a read-only target, the tables beside
# the .exe and the Windows paths of the messages.
#
#   windows_test.sh DRAVON_CONV_EXE WINE_SH WINE_PREFIX SOURCE_DIR
set -u
exe=$(realpath "$1")
wine=$(realpath "$2")
prefix=$(realpath "$3")
src=$(realpath "$4")
work=$(mktemp -d "${TMPDIR:-/tmp}/dravon-windows-test.XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
unset DRAVON_TABLES
export LC_ALL=C.UTF-8

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}
conv() {
    "$wine" "$prefix" run "$exe" "$@"
}
real=$src/tests/conv/real

# Names in Chinese: the input, the output and the data directory, which
# the library reaches by its short name.
mkdir 資料
cp "$src"/data/*.cod "$src"/data/*.idx "$src"/data/doubtful-*.txt 資料/
cp "$real/letter-big5.txt" 信.txt
conv -f big5 -t gb2312 --report --tables 資料 -o 簡體.txt 信.txt 2>err
[ $? = 0 ] && cmp -s 簡體.txt "$real/expected/letter-to-gb2312.out" ||
    fail "Chinese names: $(head -2 err)"
sed 's/^letter-big5\.txt/信.txt/; s/^dravon-conv: letter-big5\.txt/dravon-conv: 信.txt/
     s/^dravon-conv: phrases from data/dravon-conv: phrases from 資料/' \
    "$real/expected/letter-to-gb2312.err" >want
cmp -s err want || fail "Chinese names, the report: $(diff err want | head -3)"

# On a console the report's characters are written as characters, so that
# they show whatever its code page; redirected they are UTF-8 (above).
script -qefc "'$wine' '$prefix' run '$exe' -f big5 -t gb2312 --report --tables 資料 信.txt >/dev/null" \
    log </dev/null >/dev/null
grep -q '信.txt:2:24: 著 -> 着 (also 著)' log || fail "console: $(sed -n 2p log | od -c | head -3)"

# A read-only target is not replaced; a writable one is.
echo old >locked.txt
chmod a-w locked.txt
conv -f big5 -t gb2312 --tables 資料 -o locked.txt 信.txt 2>err
[ $? = 1 ] && [ "$(cat err)" = "dravon-conv: locked.txt: Permission denied" ] &&
    [ "$(cat locked.txt)" = old ] || fail "read-only target: $(cat err)"

# The tables beside the .exe, else where the messages say, as Windows
# paths; DRAVON_TABLES before them.
mkdir alone empty
cp "$exe" "$(dirname "$exe")/dravon.dll" alone/
printf 'a\xD6\xD0\r\n' >in.txt
conv_alone() { "$wine" "$prefix" run alone/"$(basename "$exe")" "$@"; }
conv_alone -f gb2312 -t big5 in.txt >out 2>err
[ $? = 1 ] && grep -Eq '^dravon-conv: gbk-to-big5.cod: no such table file; looked in [A-Z]:\\.*\\alone \(beside the command\)$' err ||
    fail "no tables beside the .exe: $(cat err)"
DRAVON_TABLES=empty conv_alone -f gb2312 -t big5 in.txt >out 2>err
[ "$(cat err)" = "dravon-conv: gbk-to-big5.cod: no such table file; looked in empty (DRAVON_TABLES)" ] ||
    fail "DRAVON_TABLES: $(cat err)"
cp 資料/* alone/
conv_alone -f gb2312 -t big5 in.txt >out 2>err
[ "$(od -An -tx1 out)" = " 61 a4 a4 0d 0a" ] && [ ! -s err ] || fail "tables beside the .exe: $(cat err)"

# A long run's progress on the console, taken away at the end (Wine draws
# the spaces that erase it as an erasure of the line).
head -c $((20 << 20)) /dev/zero | tr '\0' a >a20
script -qefc "{ cat a20; sleep 0.7; cat a20; } | '$wine' '$prefix' run '$exe' -f gb -t big5 --tables 資料 >/dev/null" \
    log </dev/null >/dev/null
grep -aq 'dravon-conv: 3[2-9] MiB, [0-9]* MiB/s' log && LC_ALL=C grep -aq $'\r\e\[K' log ||
    fail "progress on the console: $(tr '\r\033' '/^' <log | tail -c 300)"

# An input that is the output, as cmd.exe redirects it, is refused.
printf 'a\xD6\xD0\r\n' >self.txt
cp self.txt self.keep
"$wine" "$prefix" run cmd.exe /c "alone\\$(basename "$exe") -f gb -t big5 self.txt >> self.txt" \
    >/dev/null 2>err
cmp -s self.txt self.keep && grep -q 'self.txt: input file is output file' err ||
    fail "input file is output file: $(cat err)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "windows: all passed"
