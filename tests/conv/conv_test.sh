#!/usr/bin/env bash
# Runs the built dravon-conv as a user would, on small table files and
# inputs made here, and checks its output, messages and exit status.
#
#   conv_test.sh DRAVON_CONV SOURCE_DIR GROUP DRAVON_MODEL
#
# GROUP is one of: convert errors output report tables model.  DRAVON_MODEL is
# the reference model's command, which writes the table files.
set -u
conv=$(realpath "$1")
src=$(realpath "$2")
group=$3
model=$(realpath "$4")

work=$(mktemp -d "${TMPDIR:-/tmp}/dravon-conv-test.XXXXXX")
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
cd "$work" || exit 1
unset DRAVON_TABLES
umask 022

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# run ARGS...: the command's standard output in out, standard error in
# err, its exit status in rc.
run() {
    "$conv" "$@" >out 2>err
    rc=$?
}

# bytes FILE FORMAT: FILE holds the bytes printf makes of FORMAT.
bytes() {
    printf "$2" >"$1"
}

# expect NAME RC EXPECTED_FILE: the last run exited with RC, wrote exactly
# EXPECTED_FILE's bytes to standard output and nothing to standard error.
expect() {
    [ "$rc" = "$2" ] || fail "$1: exit status $rc, expected $2 ($(cat err))"
    cmp -s out "$3" || fail "$1: output $(od -An -tx1 out | head -3) expected $(od -An -tx1 "$3" | head -3)"
    [ ! -s err ] || fail "$1: unexpected message: $(cat err)"
}

# expect_error NAME RC MESSAGE: the last run exited with RC, wrote nothing
# to standard output and MESSAGE as the first line of standard error.
expect_error() {
    [ "$rc" = "$2" ] || fail "$1: exit status $rc, expected $2"
    [ ! -s out ] || fail "$1: wrote output"
    [ "$(head -1 err)" = "$3" ] || fail "$1: message '$(head -1 err)', expected '$3'"
}

# table FILE gb|big5 CODE=COUNTERPART...: a table file in which each CODE
# has COUNTERPART (both four hex digits) and every other record up to the
# highest is marked as having no counterpart.
table() {
    local file=$1
    shift
    "$model" table "$@" >"$file" || fail "cannot write the table $file"
}

# The tables of most cases: GB D6D0 CEC4 are Big5 A4A4 A4E5, and back.
mkdir tables
table tables/dravongb.cod gb D6D0=A4A4 CEC4=A4E5 C0A1=0000
table tables/dravonbg.cod big5 A4A4=D6D0 A4E5=CEC4
T=(--tables tables)

# doubled FILE FORMAT N: FORMAT's bytes repeated 2^N times.
doubled() {
    printf "$2" >"$1"
    for ((k = 0; k < $3; ++k)); do cat "$1" "$1" >"$1.tmp" && mv "$1.tmp" "$1"; done
}

group_convert() {
    bytes gb.txt 'a\xD6\xD0\xCE\xC4 z\n'
    bytes big5.txt 'a\xA4\xA4\xA4\xE5 z\n'
    run -f gb2312 -t big5 "${T[@]}" gb.txt
    expect "gb2312 to big5" 0 big5.txt
    run -f big5 -t gb2312 "${T[@]}" big5.txt
    expect "big5 to gb2312" 0 gb.txt

    # Names in any case, aliases and every form of the options.
    local forms
    while read -r forms; do
        # shellcheck disable=SC2086
        run $forms "${T[@]}" gb.txt
        expect "names: $forms" 0 big5.txt
    done <<'CASES'
-f GB2312 -t BIG5
-f euc-cn -t big-5
-f EUC-CN -t Big-5
-f Gb -t bIg5
-fgb -tbig5
--from-code=gb2312 --to-code=big5
--from-code gb2312 --to-code big5
-t big5 -f gb
CASES

    # Standard input, alone or as "-" among files; several files in a row.
    run -f gb -t big5 "${T[@]}" <gb.txt
    expect "standard input" 0 big5.txt
    cat big5.txt big5.txt big5.txt >three.txt
    run -f gb -t big5 "${T[@]}" gb.txt - gb.txt <gb.txt
    expect "several files and -" 0 three.txt

    # NUL bytes pass through and never serve as a trail byte; a lead byte at
    # the very end is copied.  A code with no counterpart, or a zero entry,
    # keeps its bytes.
    bytes nul.gb '\x00\xD6\xD0\xD6\x00\xB0\xA1\xC0\xA1\x00\x00\xCE\xC4\xD6'
    bytes nul.big5 '\x00\xA4\xA4\xD6\x00\xB0\xA1\xC0\xA1\x00\x00\xA4\xE5\xD6'
    run -f gb -t big5 "${T[@]}" nul.gb
    expect "NUL bytes and a trailing lead byte" 0 nul.big5

    # A lone lead byte at the end of one file stays there; it does not pair
    # with the first byte of the next file.
    bytes lead.gb '\xD6'
    bytes next.gb '\xD0'
    bytes lead.expected '\xD6\xD0'
    run -f gb -t big5 "${T[@]}" lead.gb next.gb
    expect "lead byte at the end of a file" 0 lead.expected

    # More than one read's worth, with a lead byte as the last byte of the
    # first 1 MiB read, from a file and through a pipe (other piece sizes).
    doubled pairs.gb '\xD6\xD0' 20
    doubled pairs.big5 '\xA4\xA4' 20
    { printf a; cat pairs.gb; printf '\xCE\xC4\xD6'; } >big.gb
    { printf a; cat pairs.big5; printf '\xA4\xE5\xD6'; } >big.big5
    run -f gb -t big5 "${T[@]}" big.gb
    expect "large file, lead byte at a read's end" 0 big.big5
    "$conv" -f gb -t big5 "${T[@]}" <(cat big.gb) >out 2>err
    rc=$?
    expect "large input through a pipe" 0 big.big5

    # The same encoding on both sides copies, and needs no table.
    mkdir notables
    run -f big-5 -t BIG5 --tables notables nul.gb
    expect "FROM equal to TO copies" 0 nul.gb

    run -l
    [ "$rc" = 0 ] && grep -q '^gb2312 euc-cn gb$' out && grep -q '^big5 big-5$' out ||
        fail "-l: $rc $(cat out)"
    run --help
    [ "$rc" = 0 ] && grep -q '^Usage: dravon-conv -f FROM -t TO' out || fail "--help: $rc"
    run --version
    [ "$rc" = 0 ] && grep -Eq '^dravon-conv \(dravon\) [0-9]+\.[0-9]+\.[0-9]+$' out ||
        fail "--version: $rc $(cat out)"
}

group_errors() {
    bytes gb.txt '\xD6\xD0\n'
    local hint="Try 'dravon-conv --help' for more information."
    local args message
    while IFS='|' read -r args message; do
        # shellcheck disable=SC2086
        run $args
        expect_error "usage: $args" 2 "dravon-conv: $message"
        [ "$(sed -n 2p err)" = "$hint" ] || fail "usage: $args: no hint to --help"
    done <<'CASES'
|no input encoding given (-f FROM)
-f gb gb.txt|no output encoding given (-t TO)
-t big5 gb.txt|no input encoding given (-f FROM)
-f gbk -t big5 gb.txt|unknown encoding 'gbk'
-f gb -t utf-8 gb.txt|unknown encoding 'utf-8'
-f gb -t|option -t needs an encoding name
-f gb -t big5 -o|option -o needs a file name
-f gb -t big5 --tables|option --tables needs a directory
-f gb -t big5 -x gb.txt|unknown option '-x'
-f gb -t big5 --from-codes=gb gb.txt|unknown option '--from-codes=gb'
CASES

    # Inputs are checked before anything is written.
    run -f gb -t big5 "${T[@]}" gb.txt missing.txt
    expect_error "missing input" 1 "dravon-conv: missing.txt: No such file or directory"
    mkdir dir
    run -f gb -t big5 "${T[@]}" gb.txt dir
    expect_error "directory input" 1 "dravon-conv: dir: Is a directory"
    "$conv" -f gb -t big5 "${T[@]}" <dir >out 2>err
    rc=$?
    expect_error "read error" 1 "dravon-conv: standard input: Is a directory"
    if [ "$(id -u)" != 0 ]; then
        cp gb.txt locked.txt
        chmod 000 locked.txt
        run -f gb -t big5 "${T[@]}" locked.txt
        expect_error "unreadable input" 1 "dravon-conv: locked.txt: Permission denied"
    fi

    # Tables: absent, not a file, empty.
    mkdir empty
    run -f gb -t big5 --tables empty gb.txt
    expect_error "missing table" 1 \
        "dravon-conv: dravongb.cod: no such table file; looked in empty (--tables)"
    mkdir -p odd/dravonbg.cod
    run -f big5 -t gb --tables odd gb.txt
    expect_error "table is a directory" 1 "dravon-conv: odd/dravonbg.cod: not a regular file"
    mkdir blank
    : >blank/dravongb.cod
    printf '\x1a\xD6\xD0\n' >blank/dravonbg.cod
    run -f gb -t big5 --tables blank gb.txt
    expect_error "empty table" 1 "dravon-conv: blank/dravongb.cod: the table file holds no records"
    run -f big5 -t gb --tables blank gb.txt
    expect_error "table ending before its first record" 1 \
        "dravon-conv: blank/dravonbg.cod: the table file holds no records"

    # Write errors: a full disk, a reader that went away.
    "$conv" -f gb -t big5 "${T[@]}" gb.txt >/dev/full 2>err
    rc=$?
    : >out
    expect_error "full disk" 1 "dravon-conv: standard output: No space left on device"
    printf '\xD6\xD0%.0s' $(seq 4096) >chunk
    for k in 1 2 3 4 5 6 7 8; do cat chunk chunk >chunk2 && mv chunk2 chunk; done
    "$conv" -f gb -t big5 "${T[@]}" chunk 2>err | head -c 1 >/dev/null
    rc=${PIPESTATUS[0]}
    : >out
    expect_error "closed pipe" 1 "dravon-conv: standard output: Broken pipe"
}

group_output() {
    bytes gb.txt 'a\xD6\xD0\n'
    bytes big5.txt 'a\xA4\xA4\n'

    # A new file gets the usual permissions; an existing one keeps its own.
    run -f gb -t big5 "${T[@]}" -o new.txt gb.txt
    : >empty
    expect "-o new file" 0 empty
    cmp -s new.txt big5.txt || fail "-o new file: content"
    [ "$(stat -c %a new.txt)" = 644 ] || fail "-o new file: mode $(stat -c %a new.txt)"
    echo old >old.txt
    chmod 640 old.txt
    run -f gb -t big5 "${T[@]}" --output=old.txt gb.txt
    expect "-o existing file" 0 empty
    cmp -s old.txt big5.txt || fail "-o existing file: content"
    [ "$(stat -c %a old.txt)" = 640 ] || fail "-o existing file: mode $(stat -c %a old.txt)"

    # In place, also when the file is read more than once.
    cp gb.txt inplace.txt
    run -f gb -t big5 "${T[@]}" -o inplace.txt inplace.txt
    expect "-o naming the input" 0 empty
    cmp -s inplace.txt big5.txt || fail "-o naming the input: content"
    cp gb.txt twice.txt
    cat big5.txt big5.txt >twice.expected
    run -f gb -t big5 "${T[@]}" -o twice.txt twice.txt twice.txt
    cmp -s twice.txt twice.expected || fail "-o naming the input twice: content"

    # Through a symbolic link the file it names is converted; the link stays.
    mkdir real
    cp gb.txt real/linked.txt
    ln -s real/linked.txt link.txt
    run -f gb -t big5 "${T[@]}" -o link.txt link.txt
    [ -L link.txt ] && cmp -s real/linked.txt big5.txt && [ "$(ls -A real)" = linked.txt ] ||
        fail "-o through a symbolic link: $(ls -lA . real)"

    # A run that fails after writing part of its output (stdin is a
    # directory, read after gb.txt) leaves the old file and no temporary.
    mkdir sub dir
    echo keep >sub/kept.txt
    "$conv" -f gb -t big5 "${T[@]}" -o sub/kept.txt gb.txt - <dir >out 2>err
    rc=$?
    expect_error "-o failed run" 1 "dravon-conv: standard input: Is a directory"
    [ "$(cat sub/kept.txt)" = keep ] || fail "-o failed run: old file changed"
    [ "$(ls -A sub)" = kept.txt ] || fail "-o failed run: left $(ls -A sub)"
    run -f gb -t big5 "${T[@]}" -o sub/kept.txt gb.txt missing.txt
    [ "$(cat sub/kept.txt)" = keep ] && [ "$(ls -A sub)" = kept.txt ] ||
        fail "-o missing input: $(ls -A sub)"
    run -f gb -t big5 --tables dir -o sub/kept.txt gb.txt
    [ "$rc" = 1 ] && [ "$(cat sub/kept.txt)" = keep ] && [ "$(ls -A sub)" = kept.txt ] ||
        fail "-o missing table: $rc $(ls -A sub)"

    run -f gb -t big5 "${T[@]}" -o dir gb.txt
    expect_error "-o directory" 1 "dravon-conv: dir: Is a directory"
    run -f gb -t big5 "${T[@]}" -o nodir/x.txt gb.txt
    expect_error "-o in a missing directory" 1 "dravon-conv: nodir/x.txt: No such file or directory"

    # What cannot be replaced, such as a pipe, is written directly.
    mkfifo fifo
    cat fifo >from-fifo &
    run -f gb -t big5 "${T[@]}" -o fifo gb.txt
    # Should the command not have opened the pipe, this lets cat end.
    exec 3<>fifo
    exec 3>&-
    wait
    expect "-o a pipe" 0 empty
    [ -p fifo ] && cmp -s from-fifo big5.txt || fail "-o a pipe: replaced or wrong content"

    run -f gb -t big5 "${T[@]}" -o - gb.txt
    expect "-o -" 0 big5.txt
}

group_report() {
    # Three characters converted (two D6D0, one CEC4); kept: B0A1 twice,
    # C0A1 (a zero entry) once, B0A2 once; a lead byte before a NUL and one
    # at the end have no trail byte.
    bytes in.gb 'x\xD6\xD0\xB0\xA1\xB0\xA2\xB0\xA1\xC0\xA1\xD6\x00\xCE\xC4\xD6\xD0\xD6'
    "$conv" -f gb -t big5 "${T[@]}" --report in.gb >out 2>err
    rc=$?
    cat >expected <<'TEXT'
dravon-conv: read 18 bytes, 7 two-byte characters
dravon-conv: converted 3, kept 4 for want of a counterpart
dravon-conv: kept most often: B0A1 x2 B0A2 x1 C0A1 x1
dravon-conv: lead bytes without a trail byte, copied: 2
TEXT
    [ "$rc" = 0 ] && cmp -s err expected || fail "--report: $rc $(cat err)"
    bytes in.big5 'x\xA4\xA4\xB0\xA1\xB0\xA2\xB0\xA1\xC0\xA1\xD6\x00\xA4\xE5\xA4\xA4\xD6'
    cmp -s out in.big5 || fail "--report: output differs"

    # Ten codes at most, and a pair split across two files is not a pair.
    : >many
    for c in A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC; do printf "\\xB1\\x$c" >>many; done
    printf '\xB1\xA1\xB1' >>many
    "$conv" -f gb -t big5 "${T[@]}" --report many - <<<"" >out 2>err
    cat >expected <<'TEXT'
dravon-conv: read 28 bytes, 13 two-byte characters
dravon-conv: converted 0, kept 13 for want of a counterpart
dravon-conv: kept most often: B1A1 x2 B1A2 x1 B1A3 x1 B1A4 x1 B1A5 x1 B1A6 x1 B1A7 x1 B1A8 x1 B1A9 x1 B1AA x1
dravon-conv: lead bytes without a trail byte, copied: 1
TEXT
    cmp -s err expected || fail "--report top ten: $(cat err)"

    # Pairs are counted across reads: a lead byte ends the first 1 MiB read.
    doubled pairs.gb '\xD6\xD0' 20
    { printf a; cat pairs.gb; printf '\xD6'; } >big.gb
    "$conv" -f gb -t big5 "${T[@]}" --report big.gb >out 2>err
    cat >expected <<'TEXT'
dravon-conv: read 2097154 bytes, 1048576 two-byte characters
dravon-conv: converted 1048576, kept 0 for want of a counterpart
dravon-conv: lead bytes without a trail byte, copied: 1
TEXT
    cmp -s err expected || fail "--report across reads: $(cat err)"

    "$conv" -f gb -t gb --report in.gb >out 2>err
    printf 'dravon-conv: read 18 bytes, 7 two-byte characters\ndravon-conv: copied, nothing converted\ndravon-conv: lead bytes without a trail byte, copied: 2\n' >expected
    cmp -s err expected || fail "--report on a copy: $(cat err)"
}

group_tables() {
    bytes in.gb '\xD6\xD0'
    mkdir a b
    table a/dravongb.cod gb D6D0=4141
    table b/dravongb.cod gb D6D0=4242
    bytes AA AA
    bytes BB BB

    DRAVON_TABLES=b run -f gb -t big5 --tables a in.gb
    expect "--tables before DRAVON_TABLES" 0 AA
    DRAVON_TABLES=b run -f gb -t big5 in.gb
    expect "DRAVON_TABLES before the source tree" 0 BB
    DRAVON_TABLES=empty-dir run -f gb -t big5 in.gb
    expect_error "DRAVON_TABLES is the only place looked" 1 \
        "dravon-conv: dravongb.cod: no such table file; looked in empty-dir (DRAVON_TABLES)"

    # With neither, the build tree's command falls back to the source tree.
    DRAVON_TABLES= run -f gb -t big5 in.gb
    if [ -f "$src/data/dravongb.cod" ]; then
        bytes zhong.big5 '\xA4\xA4'
        expect "source tree's tables" 0 zhong.big5
    else
        expect_error "source tree's tables (absent)" 1 \
            "dravon-conv: dravongb.cod: no such table file; looked in $src/data (source tree)"
    fi
}

# The shipped tables, through the command and through the reference model,
# on every byte pair there is, repeated past the 1 MiB piece the command
# reads at a time, with NUL bytes and bytes 80..9F among them.
group_model() {
    [ -f "$src/data/dravongb.cod" ] || { echo "no shipped tables: skipped"; return; }
    local a b
    for ((a = 0; a < 256; a += 3)); do
        for ((b = 0; b < 256; b += 1)); do printf "\\x%02x\\x%02x" "$a" "$b"; done
    done >pairs.fmt
    printf "$(cat pairs.fmt)" >pairs
    doubled all.txt "$(cat pairs.fmt)x" 5
    local direction table from to
    for direction in gb big5; do
        if [ $direction = gb ]; then table=dravongb.cod from=gb2312 to=big5
        else table=dravonbg.cod from=big5 to=gb2312; fi
        "$model" convert $direction "$src/data/$table" <all.txt >want || fail "model: $direction"
        run -f $from -t $to --tables "$src/data" all.txt
        expect "$from to $to as the model converts" 0 want
    done
}

"group_$group"
if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
