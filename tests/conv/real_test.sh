#!/usr/bin/env bash
# dravon-conv on real text with the shipped data: GBK notes with CR LF
# line ends and Big5 letters with Hong Kong characters, the sample, under
# their labels and wrong ones, in the default mode, by character, with
# --report, --summary and --strict, from a file with a Chinese name and
# from standard input, and into an -o FILE that exists.  What it writes is
# compared byte for byte with real/expected, which the Linux command wrote
# and the Windows suites hold dravon-conv.exe to.
#
#   real_test.sh DRAVON_CONV SOURCE_DIR [--write]
#
# --write makes real/expected anew from DRAVON_CONV, after a change of the
# data or the command that changes what it writes (run it with the native
# build, and read the difference before committing it).
set -u
conv=$(realpath "$1")
src=$(realpath "$2")
write=${3:-}
real=$src/tests/conv/real
work=$(mktemp -d "${TMPDIR:-/tmp}/dravon-real-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset DRAVON_TABLES
cp "$real"/notes-gbk.txt "$real"/letter-big5.txt "$src"/examples/sample-gb2312.txt .
cp notes-gbk.txt 筆記.txt
# The shipped data by a name of this directory, as the report names the
# phrase index.
ln -s "$src/data" data

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# same NAME KIND FILE: FILE holds expected/NAME.KIND, or nothing when there
# is none; with --write, it becomes it.
same() {
    local expected=$real/expected/$1.$2
    if [ "$write" = --write ]; then
        if [ -s "$3" ]; then cp "$3" "$expected"; else rm -f "$expected"; fi
    elif [ -f "$expected" ]; then
        cmp -s "$3" "$expected" || fail "$1: standard ${2/err/error} differs: $(cmp "$3" "$expected")"
    else
        [ ! -s "$3" ] || fail "$1: unexpected $2: $(head -c 200 "$3")"
    fi
}

while IFS='|' read -r name status input args; do
    [[ -z $name || $name == "#"* ]] && continue
    # shellcheck disable=SC2086
    if [ "$input" = - ]; then
        "$conv" $args --tables data <notes-gbk.txt >out 2>err
    else
        "$conv" $args --tables data "$input" >out 2>err
    fi
    rc=$?
    [ "$rc" = "$status" ] || fail "$name: exit status $rc, expected $status ($(head -2 err))"
    same "$name" out out
    same "$name" err err
done <"$real/cases"

# The sample as the README converts it, and -o over a file that exists.
"$conv" -f gb2312 -t big5 --tables "$src/data" sample-gb2312.txt >out 2>err
cmp -s out "$src/examples/sample-big5.txt" && [ ! -s err ] || fail "the sample: $(cat err)"
echo "an older file" >existing.txt
"$conv" -f big5 -t gb2312 --tables "$src/data" -o existing.txt letter-big5.txt 2>/dev/null
cmp -s existing.txt "$real/expected/letter-to-gb2312.out" || fail "-o over an existing file"
[ "$(ls -a | grep -c existing)" = 1 ] || fail "-o left a temporary file: $(ls -a)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "real text: all passed"
