#!/usr/bin/env bash
# Runs the built dravon-conv as a user would, on small table files and
# inputs made here, and checks its output, messages and exit status.
#
#   conv_test.sh DRAVON_CONV SOURCE_DIR GROUP DRAVON_MODEL
#
# GROUP is one of: convert default usage errors output progress protect
# self report strict tables model threads.  DRAVON_MODEL is the reference model's command, which writes the
# library's table files.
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

# Record numbers of a code (four hex digits) in the default mode's key
# layouts, GBK and code page 950.
gbk_record() {
    local trail=$((0x${1:2:2})) column
    if [ "$trail" -le $((0x7E)) ]; then column=$((trail - 0x40)); else column=$((trail - 0x41)); fi
    echo $((190 * (0x${1:0:2} - 0x81) + column))
}
cp950_record() {
    local trail=$((0x${1:2:2})) column
    if [ "$trail" -le $((0x7E)) ]; then column=$((trail - 0x40)); else column=$((63 + trail - 0xA1)); fi
    echo $((157 * (0x${1:0:2} - 0x81) + column))
}

# The records of each layout.
declare -A records=([gb]=8836 [big5]=14758 [gbk]=23940 [cp950]=19782)

# table FILE gb|big5|gbk|cp950 CODE=COUNTERPART...: a table file of all
# the layout's records in which each CODE has COUNTERPART (both four hex
# digits) and every other record is marked as having no counterpart (for
# the default mode: as no character).  The library's layouts are the
# model's.
table() {
    local file=$1 layout=$2
    if [ "$layout" = gb ] || [ "$layout" = big5 ]; then
        shift
        "$model" table "$@" >"$file" || fail "cannot write the table $file"
    else
        shift 2
        local pair record max=-1
        declare -A counterpart=()
        for pair in "$@"; do
            record=$("${layout}_record" "${pair%%=*}")
            counterpart[$record]=${pair#*=}
            [ "$record" -gt "$max" ] && max=$record
        done
        local r c
        for ((r = 0; r <= max; ++r)); do
            c=${counterpart[$r]:-}
            if [ -n "$c" ]; then printf "\\x${c:0:2}\\x${c:2:2}\n"; else printf '  \n'; fi
        done >"$file"
    fi
    local have=$(($(wc -c <"$file") / 3))
    yes '  ' | head -n $((records[$layout] - have)) >>"$file"
}

# The tables of most cases: GB D6D0 CEC4 are Big5 A4A4 A4E5, and back.
# The default mode's tables add: GBK-only characters, D566 (a traditional
# form, Big5 BBA1) and 8180, FE4F (no Big5 counterpart); GB2312 C3B8 with
# no Big5 counterpart; the squares A1F5 and A1BC; code page 950's F9D6
# (GBK B39E, no GB2312 counterpart).  Codes absent are no characters,
# such as GBK's user-defined AAA1 and code page 950's 8E40 and FA40.
mkdir tables
table tables/dravongb.cod gb D6D0=A4A4 CEC4=A4E5 C0A1=0000
table tables/dravonbg.cod big5 A4A4=D6D0 A4E5=CEC4 BBA1=CBB5 A1BC=A1F5 F9D6=A1F5
table tables/gbk-to-big5.cod gbk D6D0=A4A4 CEC4=A4E5 D566=BBA1 8180=A1BC FE4F=A1BC \
    C3B8=A1BC A1F5=A1BC
table tables/big5-to-gbk.cod cp950 A4A4=D6D0 A4E5=CEC4 BBA1=D566 A1BC=A1F5 F9D6=B39E
T=(--tables tables)

# doubled FILE FORMAT N: FORMAT's bytes repeated 2^N times.
doubled() {
    printf "$2" >"$1"
    for ((k = 0; k < $3; ++k)); do cat "$1" "$1" >"$1.tmp" && mv "$1.tmp" "$1"; done
}

group_convert() {
    bytes gb.txt 'a\xD6\xD0\xCE\xC4 z\n'
    bytes big5.txt 'a\xA4\xA4\xA4\xE5 z\n'
    local mode
    for mode in "" --by-char; do
        run -f gb2312 -t big5 $mode "${T[@]}" gb.txt
        expect "gb2312 to big5 $mode" 0 big5.txt
        run -f big5 -t gb2312 $mode "${T[@]}" big5.txt
        expect "big5 to gb2312 $mode" 0 gb.txt
    done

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
-f GBK -t cp950
-f Cp936 -t big5
-fgb -tbig5
--from-code=gb2312 --to-code=big5
--from-code gb2312 --to-code big5
--from=gb --to big5
--fr gb --to-c=big5
-t big5 -f gb
-t big5 --by -f gb
CASES
    cp gb.txt ./-x
    run -f gb -t big5 "${T[@]}" -- -x
    expect "-- ends the options" 0 big5.txt

    # Standard input, alone or as "-" among files; several files in a row.
    run -f gb -t big5 "${T[@]}" <gb.txt
    expect "standard input" 0 big5.txt
    cat big5.txt big5.txt big5.txt >three.txt
    run -f gb -t big5 "${T[@]}" gb.txt - gb.txt <gb.txt
    expect "several files and -" 0 three.txt

    # --by-char is the library's scan: bytes below 0xA0 and NUL bytes are
    # copied, a NUL is never a trail byte, a lead byte at the very end is
    # copied, a code with no counterpart or a zero entry keeps its bytes.
    bytes zeros.gb '\x00\xD6\xD0\xD6\x00\xB0\xA1\xC0\xA1\x00\x00\xCE\xC4\xD6'
    bytes zeros.big5 '\x00\xA4\xA4\xD6\x00\xB0\xA1\xC0\xA1\x00\x00\xA4\xE5\xD6'
    run -f gb -t big5 --by-char "${T[@]}" zeros.gb
    expect "--by-char: NUL bytes and a trailing lead byte" 0 zeros.big5
    # A GBK lead byte below 0xA0 is a single byte there, and its trail byte
    # pairs with what follows, as the library reads it.
    bytes gbk.gb '\xD5\x66\x81\x80\xD6\xD0'
    run -f gb -t big5 --by-char "${T[@]}" gbk.gb
    bytes gbk.big5 '\xD5\x66\x81\x80\xA4\xA4'
    expect "--by-char: GBK bytes" 0 gbk.big5

    # A lone lead byte at the end of one file stays there; it does not pair
    # with the first byte of the next file.
    bytes lead.gb '\xD6'
    bytes next.gb '\xD0'
    bytes lead.expected '\xD6\xD0'
    run -f gb -t big5 --by-char "${T[@]}" lead.gb next.gb
    expect "--by-char: lead byte at the end of a file" 0 lead.expected

    # More than one read's worth, with a lead byte as the last byte of the
    # first 1 MiB read, from a file and through a pipe (other piece sizes).
    doubled pairs.gb '\xD6\xD0' 20
    doubled pairs.big5 '\xA4\xA4' 20
    { printf a; cat pairs.gb; printf '\xCE\xC4\xD6'; } >big.gb
    { printf a; cat pairs.big5; printf '\xA4\xE5\xD6'; } >big.big5
    run -f gb -t big5 --by-char "${T[@]}" big.gb
    expect "--by-char: large file, lead byte at a read's end" 0 big.big5
    cat big.gb | "$conv" -f gb -t big5 --by-char "${T[@]}" >out 2>err
    rc=$?
    expect "--by-char: large input through a pipe" 0 big.big5

    # The same encoding on both sides copies, and needs no table.
    mkdir notables
    run -f big-5 -t BIG5 --by-char --tables notables zeros.gb
    expect "--by-char: FROM equal to TO copies" 0 zeros.gb

    run -l
    [ "$rc" = 0 ] && [ "$(cat out)" = "$(printf 'gb2312 euc-cn gb zh_CN.GB2312\ngbk cp936 zh_CN.GBK\nbig5 big-5 cp950 zh_TW.Big5\nzh_CN.UTF-8 zh_CN.utf8 zh-Hans\nzh_TW.UTF-8 zh_TW.utf8 zh-Hant')" ] ||
        fail "-l: $rc $(cat out)"
    run --help
    [ "$rc" = 0 ] && grep -q '^Usage: dravon-conv -f FROM -t TO' out || fail "--help: $rc"
    run --version
    [ "$rc" = 0 ] && grep -Eq '^dravon-conv \(dravon\) [0-9]+\.[0-9]+\.[0-9]+$' out ||
        fail "--version: $rc $(cat out)"
}

# The default mode, a case a line: description | options | input |
# expected output | expected standard error (the input is the file "in").
group_default() {
    local desc args input output message
    while IFS='|' read -r desc args input output message; do
        [ -n "$desc" ] || continue
        bytes in "$input"
        bytes expected "$output"
        # shellcheck disable=SC2086
        run $args "${T[@]}" in
        [ "$rc" = 0 ] || fail "$desc: exit status $rc ($(cat err))"
        cmp -s out expected ||
            fail "$desc: output $(od -An -tx1 out) expected $(od -An -tx1 expected)"
        [ "$(cat err)" = "$message" ] || fail "$desc: message '$(cat err)', expected '$message'"
    done <<'CASES'
GB2312 text|-f gb2312 -t big5|a\xD6\xD0\xCE\xC4 z\n|a\xA4\xA4\xA4\xE5 z\n|
GBK-only characters, trail bytes 0x80 and below 0x7F|-f gbk -t big5|\xD5\x66\x81\x80\xFE\x4F\xD6\xD0|\xBB\xA1\xA1\xBC\xA1\xBC\xA4\xA4|
GBK labelled GB2312|-f gb2312 -t big5|\xD6\xD0\xD5\x66\x81\x80|\xA4\xA4\xBB\xA1\xA1\xBC|dravon-conv: in: 2 characters outside GB2312: the file is GBK
the squares are each other's counterpart|-f gbk -t big5|\xA1\xF5|\xA1\xBC|
GB18030 four-byte sequence|-f gbk -t big5|x\x81\x30\x81\x30\xD6\xD0|x\x81\x30\x81\x30\xA4\xA4|dravon-conv: in: not GBK: 1 byte sequence copied unchanged, the first at line 1, column 2
digits after lead bytes that are no four-byte sequence|-f gbk -t big5|\x81\x30\x31\xD6\xD0|\x81\x30\x31\xA4\xA4|dravon-conv: in: not GBK: 1 byte sequence copied unchanged, the first at line 1, column 1
lone lead byte before ASCII|-f gbk -t big5|\xD6a\xD6\xD0|\xD6a\xA4\xA4|dravon-conv: in: not GBK: 1 byte sequence copied unchanged, the first at line 1, column 1
trail bytes out of range: 0x7F and 0xFF|-f gbk -t big5|\xD6\x7F\xD6\xD0\xD6\xFF\xCE\xC4|\xD6\x7F\xA4\xA4\xD6\xFF\xA4\xE5|dravon-conv: in: not GBK: 3 byte sequences copied unchanged, the first at line 1, column 1
a code that is no character is copied whole|-f gbk -t big5|\xAA\xA1\xD6\xD0\xCE\xC4|\xAA\xA1\xA4\xA4\xA4\xE5|dravon-conv: in: not GBK: 1 byte sequence copied unchanged, the first at line 1, column 1
0x80 and a lead byte at the end|-f gbk -t big5|\x80\xD6\xD0\xD6|\x80\xA4\xA4\xD6|dravon-conv: in: not GBK: 2 byte sequences copied unchanged, the first at line 1, column 1
NUL bytes are never trail bytes|-f gbk -t big5|\x00\xD6\xD0\xD6\x00\xCE\xC4\x00|\x00\xA4\xA4\xD6\x00\xA4\xE5\x00|dravon-conv: in: not GBK: 1 byte sequence copied unchanged, the first at line 1, column 3
lines and columns count characters|-f gbk -t big5|ab\n\xD6\xD0\n\xD6\xD0x\x81|ab\n\xA4\xA4\n\xA4\xA4x\x81|dravon-conv: in: not GBK: 1 byte sequence copied unchanged, the first at line 3, column 3
Big5 to GBK keeps traditional forms|-f big5 -t gbk|\xA4\xA4\xBB\xA1|\xD6\xD0\xD5\x66|
code page 950's Eten extension|-f cp950 -t gbk|\xF9\xD6|\xB3\x9E|
user-defined and Hong Kong codes are copied whole|-f big5 -t gbk|\x8E\x40\xA4\xA4\xFA\x40\xA4\xE5|\x8E\x40\xD6\xD0\xFA\x40\xCE\xC4|dravon-conv: in: not Big5: 2 byte sequences copied unchanged, the first at line 1, column 1
Big5 to GB2312 by the library's table|-f big5 -t gb2312|\xA4\xA4\xBB\xA1\x8E\x40\xA4\xE5\xF9\xD6|\xD6\xD0\xCB\xB5\x8E\x40\xCE\xC4\xA1\xF5|dravon-conv: in: not Big5: 1 byte sequence copied unchanged, the first at line 1, column 3
Big5 trail byte 0x80 is out of range|-f big5 -t gbk|\xA4\x80\xA4\xA4|\xA4\x80\xD6\xD0|dravon-conv: in: not Big5: 2 byte sequences copied unchanged, the first at line 1, column 1
GBK to GBK copies and checks|-f gbk -t cp936|\xD5\x66\xAA\xA1|\xD5\x66\xAA\xA1|dravon-conv: in: not GBK: 1 byte sequence copied unchanged, the first at line 1, column 2
GBK labelled GB2312, copied|-f gb2312 -t gb2312|\xD6\xD0\xD5\x66|\xD6\xD0\xD5\x66|dravon-conv: in: 1 character outside GB2312, copied unchanged: the file is GBK
GBK to GB2312 keeps GBK-only characters|-f gbk -t gb2312|\xD5\x66\xD6\xD0|\xD5\x66\xD6\xD0|dravon-conv: in: 1 character outside GB2312, copied unchanged: the output is GBK
GB2312 to GBK copies|-f gb2312 -t gbk|\xD6\xD0|\xD6\xD0|
Big5 to Big5 copies and checks|-f big5 -t big5|\xA4\xA4\x8E\x40|\xA4\xA4\x8E\x40|dravon-conv: in: not Big5: 1 byte sequence copied unchanged, the first at line 1, column 2
both findings in one line|-f gb2312 -t big5|\xD5\x66\xAA\xA1|\xBB\xA1\xAA\xA1|dravon-conv: in: not GBK: 1 byte sequence copied unchanged, the first at line 1, column 2; 1 character outside GB2312: the file is GBK
CASES

    # Sequences across the first 1 MiB read: a character, a code that is
    # no character, a four-byte sequence; a file per case, each of which
    # would misread what follows if a read's end cut it.
    local pad split
    for split in 1 2 3; do
        head -c $(((1 << 20) - split)) /dev/zero | tr '\0' a >pad
        { cat pad; printf '\xD6\xD0\xAA\xA1\xD6\xD0\x81\x30\x81\x30\xCE\xC4'; } >in
        { cat pad; printf '\xA4\xA4\xAA\xA1\xA4\xA4\x81\x30\x81\x30\xA4\xE5'; } >expected
        run -f gbk -t big5 "${T[@]}" in
        cmp -s out expected || fail "read boundary $split bytes before a sequence"
        cat in | "$conv" -f gbk -t big5 "${T[@]}" >out 2>/dev/null
        cmp -s out expected || fail "read boundary $split through a pipe"
    done
    doubled pairs.gb '\xD6\xD0' 20
    { printf a; cat pairs.gb; printf '\xCE\xC4\xD6'; } >big.gb
    doubled pairs.big5 '\xA4\xA4' 20
    { printf a; cat pairs.big5; printf '\xA4\xE5\xD6'; } >big.big5
    run -f gb -t big5 "${T[@]}" big.gb
    cmp -s out big.big5 || fail "large file, a character across each read's end"
    [ "$(cat err)" = "dravon-conv: big.gb: not GBK: 1 byte sequence copied unchanged, the first at line 1, column 1048579" ] ||
        fail "large file: $(cat err)"
}

# Wrong command lines, each with its message, and the short forms of the
# informative options.
group_usage() {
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
-f gbk -t big5 --by-char gb.txt|--by-char converts gb2312 and big5 only
-f gb -t big5 --by-char --strict gb.txt|--strict checks the default mode's reading, not --by-char
-f gb -t utf-8 gb.txt|'utf-8' does not say the script: zh_CN.UTF-8 is Simplified Chinese, zh_TW.UTF-8 Traditional
-f gb -t latin1 gb.txt|unknown encoding 'latin1'; 'dravon-conv -l' lists the names
-f gbk -t zh_CN.UTF-8 gb.txt|GBK to Simplified UTF-8 is an encoding change, not a script change: use iconv
-f zh-Hant -t Big5 gb.txt|Traditional UTF-8 to Big5 is an encoding change, not a script change: use iconv
-f zh_cn.utf8 -t ZH-HANS gb.txt|Simplified UTF-8 to Simplified UTF-8 is an encoding change, not a script change: use iconv
-f gb -t zh_HK.UTF-8 gb.txt|'zh_HK.UTF-8': Hong Kong's forms and Big5-HKSCS are not converted; zh_TW.UTF-8 writes Taiwan's
-f gb -t zh_TW.UTF-8 --by-char gb.txt|--by-char converts gb2312 and big5 only
-f gb -t|option -t needs an encoding name
-f gb --to-code|option --to-code needs an encoding name
-f gb -t big5 --out|option --output needs a file name
-f gb -t big5 --threads=many gb.txt|option --threads needs a number of threads from 1 to 256
-f gb -t big5 -o|option -o needs a file name
-f gb -t big5 --tables|option --tables needs a directory
-f gb -t big5 -x gb.txt|unknown option '-x'
-f gb -t big5 --from-codes=gb gb.txt|unknown option '--from-codes'
-f gb --t big5 gb.txt|option '--t' is ambiguous; it may be '--to-code' '--tables' '--trust-label' '--threads'
-f gb -t big5 --rep gb.txt|option '--rep' is ambiguous; it may be '--report' '--report-lines'
-f gb -t big5 --report-lines=some gb.txt|option --report-lines needs a number or 'all'
-f gb -t big5 --report=yes gb.txt|option '--report' takes no value
-f gb -t big5 --st=1 gb.txt|option '--strict' takes no value
--list=all|option '--list' takes no value
CASES

    # The short forms.
    local short long
    for short in -h:--help -V:--version; do
        long=${short#*:} short=${short%:*}
        "$conv" "$long" >want 2>&1
        run "$short"
        expect "$short as $long" 0 want
    done
}

group_errors() {
    bytes gb.txt '\xD6\xD0\n'
    # What the informative options print fails like any other write.
    local args
    for args in --help --version -l; do
        "$conv" $args >/dev/full 2>err
        rc=$?
        : >out
        expect_error "$args to a full disk" 1 "dravon-conv: standard output: No space left on device"
    done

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
    # A file size limit fails the write: -o FILE untouched and no
    # temporary file left beside it.
    mkdir limited
    echo kept >limited/out.txt
    (ulimit -f 64 && exec "$conv" -f gb -t big5 "${T[@]}" -o limited/out.txt chunk) >out 2>err
    rc=$?
    expect_error "file size limit" 1 "dravon-conv: limited/out.txt: File too large"
    [ "$(ls -A limited)" = out.txt ] && [ "$(cat limited/out.txt)" = kept ] ||
        fail "file size limit: left $(ls -A limited) holding $(head -c 20 limited/out.txt)"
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
    "$conv" -f gb -t big5 --by-char "${T[@]}" --report in.gb >out 2>err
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
    "$conv" -f gb -t big5 --by-char "${T[@]}" --report many - <<<"" >out 2>err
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
    "$conv" -f gb -t big5 --by-char "${T[@]}" --report big.gb >out 2>err
    cat >expected <<'TEXT'
dravon-conv: read 2097154 bytes, 1048576 two-byte characters
dravon-conv: converted 1048576, kept 0 for want of a counterpart
dravon-conv: lead bytes without a trail byte, copied: 1
TEXT
    cmp -s err expected || fail "--report across reads: $(cat err)"

    "$conv" -f gb -t gb --by-char --report in.gb >out 2>err
    printf 'dravon-conv: read 18 bytes, 7 two-byte characters\ndravon-conv: copied, nothing converted\ndravon-conv: lead bytes without a trail byte, copied: 2\n' >expected
    cmp -s err expected || fail "--report on a copy: $(cat err)"

    # The default mode: each character written as the square and each
    # sequence copied for being no character, where it is, in UTF-8; the
    # input is named "-" for standard input.
    bytes in.gbk 'a\xD6\xD0\xC3\xB8\n\x81\x30\x81\x30\xAA\xA1\xD6'
    "$conv" -f gb2312 -t big5 "${T[@]}" --report - <in.gbk >out 2>err
    rc=$?
    cat >expected <<'TEXT'
-:1:3: 酶 (C3B8): no Big5 counterpart, written as □ (A1BC)
-:2:1: 81 30 81 30: a GB18030 four-byte sequence, not a GBK character, copied unchanged
-:2:2: AA A1: not a GBK character, copied unchanged
-:2:3: D6: not a GBK character, copied unchanged
dravon-conv: -: not GBK: 3 byte sequences copied unchanged, the first at line 2, column 1
dravon-conv: read 13 bytes, 2 two-byte characters
dravon-conv: converted 1; no counterpart, written as the square: 1
dravon-conv: not GBK, copied unchanged: 3 byte sequences
dravon-conv: no phrase index tables/phrases-gb-big5.idx: converted character by character
TEXT
    [ "$rc" = 0 ] && cmp -s err expected || fail "--report, default mode: $rc $(diff err expected)"
    bytes in.big5 'a\xA4\xA4\xA1\xBC\n\x81\x30\x81\x30\xAA\xA1\xD6'
    cmp -s out in.big5 || fail "--report, default mode: output differs"

    # Big5 input, over two files: figures for both, lines per file.
    bytes one.big5 '\xF9\xD6\xA4\xA4'
    bytes two.big5 '\n\xA4\xE5\x8E\x40'
    "$conv" -f big5 -t gb2312 "${T[@]}" --report one.big5 two.big5 >out 2>err
    cat >expected <<'TEXT'
one.big5:1:1: 碁 (F9D6): no GB2312 counterpart, written as □ (A1F5)
two.big5:2:2: 8E 40: not a Big5 character, copied unchanged
dravon-conv: two.big5: not Big5: 1 byte sequence copied unchanged, the first at line 2, column 2
dravon-conv: read 9 bytes, 3 two-byte characters
dravon-conv: converted 2; no counterpart, written as the square: 1
dravon-conv: not Big5, copied unchanged: 1 byte sequence
dravon-conv: no phrase index tables/phrases-big5-gb.idx: converted character by character
TEXT
    cmp -s err expected || fail "--report, Big5 input: $(diff err expected)"
    bytes both.gb '\xA1\xF5\xD6\xD0\n\xCE\xC4\x8E\x40'
    cmp -s out both.gb || fail "--report, Big5 input: output differs"

    # The lines listed: 100 unless --report-lines says otherwise, the rest
    # counted; --summary lists none.  The same whatever the reads.
    local k square='\x81\x80'
    for ((k = 0; k < 7; ++k)); do square=$square$square; done
    bytes squares.gb "$square\n"
    local line='no Big5 counterpart, written as □ (A1BC)' totals
    totals=$(printf '%s\n' "dravon-conv: read 257 bytes, 128 two-byte characters" \
        "dravon-conv: converted 0; no counterpart, written as the square: 128" \
        "dravon-conv: no phrase index tables/phrases-gb-big5.idx: converted character by character")
    local args listed rest
    while IFS='|' read -r args listed rest; do
        # shellcheck disable=SC2086
        "$conv" -f gbk -t big5 "${T[@]}" $args squares.gb >out 2>err
        {
            for ((k = 1; k <= listed; ++k)); do echo "squares.gb:1:$k: 亐 (8180): $line"; done
            [ -z "$rest" ] || echo "dravon-conv: listed the first $listed lines, $rest more not listed (--report-lines=all lists them all)"
            echo "$totals"
        } >expected
        cmp -s err expected || fail "--report $args: $(diff err expected | head -5)"
    done <<'CASES'
--report|100|28
--report-lines=3|3|125
--report-lines=all|128|
--report --summary|0|
--report-lines=0|0|
--summary --report-lines=1|1|127
CASES
    doubled big.gb '\x81\x80' 20
    "$conv" -f gbk -t big5 "${T[@]}" --report-lines=5 big.gb >/dev/null 2>want
    "$conv" -f gbk -t big5 "${T[@]}" --report-lines=5 - <big.gb >/dev/null 2>err
    sed -i 's/^big.gb:/-:/' want
    cmp -s err want || fail "--report-lines through a pipe: $(diff err want | head -5)"

    # The report in the order of the places, whatever the reads: 酶 (the
    # square) then 后 (doubtful), at the end of a first read of 32 bytes and
    # in a second of 2, the same as from a file read at once.
    [ -f "$src/data/phrases-gb-big5.idx" ] || { echo "no shipped phrase data: skipped"; return; }
    local ascii=abcdefghijklmnopqrstuvwxyzabcd
    printf '%s\xc3\xb8\xba\xf3' "$ascii" >order.gb
    "$conv" -f gbk -t big5 --tables "$src/data" --report - <order.gb >out 2>whole
    { printf '%s\xc3\xb8' "$ascii"; sleep 0.2; printf '\xba\xf3'; } |
        "$conv" -f gbk -t big5 --tables "$src/data" --report - >out 2>err
    [ "$(head -2 whole)" = "$(printf '%s\n' '-:1:31: 酶 (C3B8): no Big5 counterpart, written as □ (A1BC)' '-:1:32: 后 -> 後 (also 后)')" ] ||
        fail "--report in the order of places: $(cat whole)"
    cmp -s whole err || fail "--report differs with the reads: $(diff whole err)"
}

group_strict() {
    # Each fault fails the run: no output file, the old one kept, the
    # first fault named; the same input without --strict converts.
    local desc args input message
    while IFS='|' read -r desc args input message; do
        [ -n "$desc" ] || continue
        bytes in "$input"
        echo old >target
        # shellcheck disable=SC2086
        run $args --strict "${T[@]}" -o target in
        [ "$rc" = 1 ] || fail "$desc: exit status $rc"
        [ "$(cat err)" = "$message" ] || fail "$desc: message '$(cat err)', expected '$message'"
        [ "$(cat target)" = old ] && [ "$(ls -A | grep -c target)" = 1 ] ||
            fail "$desc: the target changed or a temporary is left: $(ls -A)"
        # shellcheck disable=SC2086
        run $args "${T[@]}" -o target in
        [ "$rc" = 0 ] || fail "$desc: without --strict, exit status $rc"
    done <<'CASES'
no counterpart|-f gb2312 -t big5|\xD6\xD0\n\xCE\xC4\xC3\xB8|dravon-conv: in:2:2: 酶 (C3B8): no Big5 counterpart, written as □ (A1BC) (--strict)
not a character|-f gbk -t big5|\xD6\xD0\xAA\xA1\xC3\xB8|dravon-conv: in:1:2: AA A1: not a GBK character, copied unchanged (--strict)
four-byte sequence|-f gbk -t big5|\x81\x30\x81\x30|dravon-conv: in:1:1: 81 30 81 30: a GB18030 four-byte sequence, not a GBK character, copied unchanged (--strict)
lead byte at the end|-f big5 -t gbk|\xA4\xA4\xA4|dravon-conv: in:1:2: A4: not a Big5 character, copied unchanged (--strict)
GBK into GB2312|-f gbk -t gb2312|\xD6\xD0\xD5\x66|dravon-conv: in:1:2: 說 (D566): not in GB2312, copied unchanged (--strict)
Hong Kong code into GB2312|-f big5 -t gb2312|\xA4\xA4\x8E\x40|dravon-conv: in:1:2: 8E 40: not a Big5 character, copied unchanged (--strict)
CASES

    # The earliest fault is named, whatever its kind.
    bytes in '\xD6\xD0\xC3\xB8\xAA\xA1'
    run -f gb2312 -t big5 --strict "${T[@]}" in
    [ "$(cat err)" = "dravon-conv: in:1:2: 酶 (C3B8): no Big5 counterpart, written as □ (A1BC) (--strict)" ] ||
        fail "earliest fault: $(cat err)"

    # What the label does not cover but converts well is no fault.
    bytes in '\xD6\xD0\xD5\x66'
    bytes expected '\xA4\xA4\xBB\xA1'
    run -f gb2312 -t big5 --strict "${T[@]}" in
    [ "$rc" = 0 ] && cmp -s out expected || fail "--strict, GBK labelled GB2312: $rc"
    [ "$(cat err)" = "dravon-conv: in: 1 character outside GB2312: the file is GBK" ] ||
        fail "--strict, GBK labelled GB2312: $(cat err)"
}

group_tables() {
    bytes in.gb '\xD6\xD0'
    mkdir a b
    table a/gbk-to-big5.cod gbk D6D0=4141
    table b/gbk-to-big5.cod gbk D6D0=4242
    bytes AA AA
    bytes BB BB

    DRAVON_TABLES=b run -f gb -t big5 --tables a in.gb
    expect "--tables before DRAVON_TABLES" 0 AA
    DRAVON_TABLES=b run -f gb -t big5 in.gb
    expect "DRAVON_TABLES before the installed tables" 0 BB
    DRAVON_TABLES=empty-dir run -f gb -t big5 in.gb
    expect_error "DRAVON_TABLES is the only place looked" 1 \
        "dravon-conv: gbk-to-big5.cod: no such table file; looked in empty-dir (DRAVON_TABLES)"

    # With neither, the build tree's command has no installed tables and
    # reads those the build put beside it.
    local dir name
    dir=$(dirname "$conv")
    bytes zhong.big5 '\xA4\xA4'
    for name in gbk-to-big5.cod dravongb.cod; do
        local mode=
        [ "$name" = dravongb.cod ] && mode=--by-char
        DRAVON_TABLES= run -f gb -t big5 $mode in.gb
        if [ -f "$dir/$name" ]; then
            expect "tables beside the command: $name" 0 zhong.big5
        else
            expect_error "tables beside the command: $name (absent)" 1 \
                "dravon-conv: $name: no such table file; looked in $(dirname "$dir")/share/dravon (installed), $dir (beside the command)"
        fi
    done

    mkdir empty
    run -f gb -t big5 --tables empty in.gb
    expect_error "missing table" 1 \
        "dravon-conv: gbk-to-big5.cod: no such table file; looked in empty (--tables)"
    run -f gb -t big5 --by-char --tables empty in.gb
    expect_error "missing table, --by-char" 1 \
        "dravon-conv: dravongb.cod: no such table file; looked in empty (--tables)"

    # Data files that are damaged or no files: refused before anything is
    # written, in one line naming the file and what is wrong, and never
    # waited for.  Each case starts from a copy of the good tables in d,
    # with the shipped phrase data where it sets it up (phrases).
    [ -f "$src/data/phrases-gb-big5.idx" ] || { echo "no shipped phrase data: skipped"; return; }
    phrases() { cp "$src/data/phrases-gb-big5.idx" "$src/data/doubtful-gb-big5.txt" d/; }
    # junk FILE: a megabyte more; mark FILE OFFSET: a 0x1A there.
    junk() { head -c 1048576 /dev/zero | tr '\0' x >>"$1"; }
    mark() { printf '\x1a' | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null; }
    local t=d/gbk-to-big5.cod idx=d/phrases-gb-big5.idx notes=d/doubtful-gb-big5.txt
    local desc args setup message
    while IFS='|' read -r desc args setup message; do
        [ -n "$desc" ] || continue
        rm -rf d && cp -r tables d
        eval "$setup"
        # shellcheck disable=SC2086
        timeout 20 "$conv" $args --tables d in.gb >out 2>err
        rc=$?
        expect_error "$desc" 1 "dravon-conv: $message"
    done <<'CASES'
a FIFO for the table|-f gb -t big5|rm $t; mkfifo $t|d/gbk-to-big5.cod: not a regular file
a FIFO for the phrase index|-f gb -t big5|phrases; rm $idx; mkfifo $idx|d/phrases-gb-big5.idx: not a regular file
a FIFO for the doubtful list|-f gb -t big5|phrases; rm $notes; mkfifo $notes|d/doubtful-gb-big5.txt: not a regular file
a directory for the table|-f big5 -t gb|rm d/dravonbg.cod; mkdir d/dravonbg.cod|d/dravonbg.cod: not a regular file
an empty table|-f gb -t big5|: >$t|d/gbk-to-big5.cod: holds no records where its layout needs 23,940
a table cut short|-f gb -t big5|head -c 1000 tables/gbk-to-big5.cod >$t|d/gbk-to-big5.cod: holds 333 records where its layout needs 23,940
--by-char, a table cut in half|-f gb -t big5 --by-char|head -c 13254 tables/dravongb.cod >d/dravongb.cod|d/dravongb.cod: holds 4,418 records where its layout needs 8,836
a table padded with a megabyte|-f gb -t big5|junk $t|d/gbk-to-big5.cod: holds 373,465 records where its layout needs 23,940
a table cut by a 0x1A|-f gb -t big5|mark $t 30000|d/gbk-to-big5.cod: holds 10,000 records before a 0x1A at byte 30,001 where its layout needs 23,940
bytes after the 0x1A that ends a table|-f gb -t big5|printf '\x1ajunk' >>$t|d/gbk-to-big5.cod: holds bytes after the 0x1A at byte 71,821 that ends its records
a table of another layout|-f gb -t big5|cp tables/dravongb.cod $t|d/gbk-to-big5.cod: holds 8,836 records where its layout needs 23,940
a byte dropped from a table|-f big5 -t gbk|{ head -c 3000 tables/big5-to-gbk.cod; tail -c +3002 tables/big5-to-gbk.cod; } >d/big5-to-gbk.cod|d/big5-to-gbk.cod: record 1,001 does not end in a line feed
a table that is a link to nothing|-f gb -t big5|rm $t; ln -s nowhere $t|d/gbk-to-big5.cod: a symbolic link to nothing
a phrase index that is a link to nothing|-f gb -t big5|phrases; rm $idx; ln -s nowhere $idx|d/phrases-gb-big5.idx: a symbolic link to nothing
a phrase index in a loop of links|-f gb -t big5|phrases; rm $idx; ln -s loop $idx; ln -s phrases-gb-big5.idx d/loop|d/phrases-gb-big5.idx: Too many levels of symbolic links
a phrase index without its doubtful list|-f gb -t big5|phrases; rm $notes|d/doubtful-gb-big5.txt: No such file or directory
an empty doubtful list|-f gb -t big5|phrases; : >$notes|d/doubtful-gb-big5.txt: empty
a doubtful list cut after a line|-f gb -t big5|phrases; head -n 100 $src/data/doubtful-gb-big5.txt >$notes|d/doubtful-gb-big5.txt: no last line "# end: N notes": cut short
a doubtful list cut in a line|-f gb -t big5|phrases; head -c 1000 $src/data/doubtful-gb-big5.txt >$notes|d/doubtful-gb-big5.txt: line 35: no line feed at the end
CASES

    # A block of the phrase index far from its header, damaged: the index
    # opens, and the conversion that reaches the block fails, naming the
    # file and the block, before it writes anything.  The block is that of
    # in.gb's 中 (D6D0) in the characters' table (data/README.md's layout).
    rm -rf d && cp -r tables d
    phrases
    u32() { od -An -tu4 -j "$2" -N4 "$idx" | tr -d ' '; }
    local blocks body entry block from
    blocks=$(u32 x 68)
    body=$((72 + 8 * blocks))
    entry=$((12 * $(u32 x 32) + (1 << $(u32 x 48)) / 8 + 8 * $(u32 x 36) + 2 * (0xD6D0 - $(u32 x 56))))
    block=$((entry / 4096))
    from=$((body + 4096 * block))
    printf '\xff' | dd of="$idx" bs=1 seek=$((body + entry)) conv=notrunc 2>/dev/null
    "$conv" -f gb -t big5 --tables d in.gb >out 2>err
    rc=$?
    expect_error "a block of the phrase index damaged" 1 \
        "dravon-conv: d/phrases-gb-big5.idx: block $((block + 1)) of $blocks (bytes $from to $((from + 4095))) does not match its checksum"

    # What the five functions' loader reads as the same table converts
    # the same: CR LF line ends, a 0x1A after the last record.
    rm -rf d && cp -r tables d
    sed 's/$/\r/' tables/gbk-to-big5.cod >$t
    printf '\x1a' >>$t
    run -f gb -t big5 --tables d in.gb
    expect "CR LF and a final 0x1A" 0 zhong.big5

    # Only an absent index means no phrases, and --report says which.
    run -f gb -t big5 --tables d --report in.gb
    [ "$rc" = 0 ] && [ "$(tail -1 err)" = "dravon-conv: no phrase index $idx: converted character by character" ] ||
        fail "--report without an index: $rc $(cat err)"
    phrases
    run -f gb -t big5 --tables d --report in.gb
    [ "$rc" = 0 ] && [ "$(tail -1 err)" = "dravon-conv: phrases from $idx" ] ||
        fail "--report with an index: $rc $(cat err)"
}

# What protects the user's files: an input that is the output is refused
# before anything is written (group self); an input that looks like
# another encoding than its label is not converted, strongly evidenced or
# in place; a temporary file that cannot be made says why.
group_self() {
    bytes gb.txt 'a\xD6\xD0\xCE\xC4 z\n'
    cp gb.txt keep.txt
    "$conv" -f gb -t big5 "${T[@]}" gb.txt >>gb.txt 2>err
    rc=$?
    : >out
    expect_error "input appended to itself" 1 "dravon-conv: gb.txt: input file is output file"
    cmp -s gb.txt keep.txt || fail "input appended to itself: the file changed"
    "$conv" -f gb -t big5 "${T[@]}" <gb.txt >>gb.txt 2>err
    rc=$?
    expect_error "standard input appended to itself" 1 \
        "dravon-conv: standard input: input file is output file"
    cmp -s gb.txt keep.txt || fail "standard input appended to itself: the file changed"
    run -f gb -t big5 "${T[@]}" /dev/null -o /dev/null
    expect "a device both read and written" 0 /dev/null
}

group_protect() {
    # The samples, in their encodings and in UTF-8, under each label.
    local sample_gb=$src/examples/sample-gb2312.txt sample_big5=$src/examples/sample-big5.txt
    cp "$sample_gb" gb2312.txt
    cp "$sample_big5" big5.txt
    iconv -f GB2312 -t UTF-8 gb2312.txt >utf8.txt
    head -c 10 big5.txt >five.txt
    local common='characters are common ones'
    local desc args file message
    while IFS='|' read -r desc args file message; do
        [ -n "$desc" ] || continue
        # shellcheck disable=SC2086
        run $args "${T[@]}" "$file"
        [ "$rc" = 1 ] && [ ! -s out ] || fail "$desc: exit status $rc, $(wc -c <out) bytes written"
        [ "$(cat err)" = "dravon-conv: $file: $message; not converted (--trust-label converts it)" ] ||
            fail "$desc: message '$(cat err)'"
        # shellcheck disable=SC2086
        run $args --trust-label "${T[@]}" "$file"
        [ "$rc" = 0 ] && [ "$(wc -c <out)" = "$(wc -c <"$file")" ] ||
            fail "$desc: with --trust-label, exit status $rc ($(cat err))"
    done <<CASES
UTF-8 labelled GB2312|-f gb2312 -t big5|utf8.txt|looks like UTF-8, not GB2312 (137 characters of more than one byte, all valid UTF-8)
UTF-8 labelled Big5|-f big5 -t gb2312|utf8.txt|looks like UTF-8, not Big5 (137 characters of more than one byte, all valid UTF-8)
Big5 labelled GB2312|-f gb2312 -t big5|big5.txt|looks like Big5, not GB2312 (read as Big5, 108 of its 137 $common; read as GB2312, 6 of 137)
Big5 labelled GBK, copied|-f gbk -t gbk|big5.txt|looks like Big5, not GBK (read as Big5, 108 of its 137 $common; read as GBK, 6 of 137)
GB2312 labelled Big5|-f big5 -t gb2312|gb2312.txt|looks like GBK, not Big5 (read as GBK, 109 of its 137 $common; read as Big5, 9 of 137)
GB2312 labelled Big5, by character|--by-char -f big5 -t gb2312|gb2312.txt|looks like GBK, not Big5 (read as GBK, 109 of its 137 $common; read as Big5, 9 of 137)
CASES
    run -f gb2312 -t big5 --tables "$src/data" gb2312.txt
    [ "$rc" = 0 ] && cmp -s out big5.txt && [ ! -s err ] || fail "GB2312 labelled GB2312: $rc $(cat err)"
    run -f big5 -t gb2312 --tables "$src/data" big5.txt
    [ "$rc" = 0 ] && [ ! -s err ] || fail "Big5 labelled Big5: $rc $(cat err)"

    # Little evidence is said and converted, except in place.
    local weak="dravon-conv: five.txt: may be Big5, not GB2312 (read as Big5, 5 of its 5 $common; read as GB2312, 0 of 5)"
    run -f gb2312 -t big5 "${T[@]}" five.txt
    [ "$rc" = 0 ] && [ "$(head -1 err)" = "$weak" ] && [ -s out ] ||
        fail "little evidence: $rc $(cat err)"
    cp five.txt five.keep
    for trust in "" --trust-label; do
        run -f gb2312 -t big5 $trust "${T[@]}" -o five.txt five.txt
        [ "$rc" = 1 ] &&
            [ "$(cat err)" = "$weak; not converted in place (into another -o FILE, --trust-label converts it)" ] ||
            fail "in place $trust: $rc $(cat err)"
        cmp -s five.txt five.keep || fail "in place $trust: the file changed"
    done
    # Of several inputs, a wrong one leaves -o FILE as it was.
    echo old >target
    run -f gb2312 -t big5 "${T[@]}" -o target gb2312.txt big5.txt
    [ "$rc" = 1 ] && [ "$(cat target)" = old ] && [ "$(ls -A | grep -c target)" = 1 ] ||
        fail "a wrong second input: $rc, target $(head -c 10 target)"

    # Through a pipe the same first 64 KiB decide, however they arrive.
    { head -c 7 big5.txt; sleep 0.3; tail -c +8 big5.txt; } |
        "$conv" -f gb2312 -t big5 "${T[@]}" >out 2>err
    rc=$?
    [ "$rc" = 1 ] && grep -q '^dravon-conv: standard input: looks like Big5, not GB2312 (read as Big5, 108 of its 137' err ||
        fail "a slow pipe: $rc $(cat err)"
    : >out

    # A temporary file in a directory the user cannot write.
    if [ "$(id -u)" != 0 ]; then
        mkdir ro
        echo mine >ro/mine.txt
        chmod 555 ro
        run -f gb -t big5 "${T[@]}" -o ro/mine.txt gb2312.txt
        expect_error "-o in a directory not writable" 1 \
            "dravon-conv: ro/mine.txt: directory 'ro' is not writable for the temporary file: Permission denied"
        (cd ro && "$conv" -f gb -t big5 --tables ../tables -o mine.txt ../gb2312.txt) >out 2>err
        rc=$?
        expect_error "-o in the current directory, not writable" 1 \
            "dravon-conv: mine.txt: directory '.' is not writable for the temporary file: Permission denied"
        [ "$(cat ro/mine.txt)" = mine ] || fail "-o in a directory not writable: the file changed"
        chmod 755 ro
    fi
}

# The progress line: on a terminal for a large input that takes a while,
# never elsewhere unless --progress asks, never with --no-progress; taken
# away when the run ends.
group_progress() {
    head -c $((20 << 20)) /dev/zero | tr '\0' a >a20
    local slow="{ cat a20; sleep 0.7; cat a20; }"
    local cmd="$conv -f gb2312 -t big5 ${T[*]}"
    script -qefc "$slow | $cmd >/dev/null" log </dev/null >/dev/null
    grep -aq 'dravon-conv: 3[2-9] MiB, [0-9]* MiB/s' log || fail "terminal: no progress: $(tr '\r' '/' <log)"
    LC_ALL=C grep -aq $'\r \\+\r' log || fail "terminal: the line is not taken away"
    script -qefc "$slow | $cmd --no-progress >/dev/null" log </dev/null >/dev/null
    ! grep -aq 'MiB/s' log || fail "--no-progress on a terminal: $(tr '\r' '/' <log)"
    script -qefc "$cmd a20 >/dev/null" log </dev/null >/dev/null
    ! grep -aq 'MiB/s' log || fail "a terminal and a quick run: $(tr '\r' '/' <log)"
    eval "$slow" | "$conv" -f gb2312 -t big5 "${T[@]}" >/dev/null 2>err
    [ ! -s err ] || fail "no terminal: $(tr '\r' '/' <err)"
    "$conv" -f gb2312 -t big5 "${T[@]}" --progress a20 >/dev/null 2>err
    grep -aq 'MiB of 20 MiB ([0-9]*%), [0-9]* MiB/s, [0-9]*:[0-9][0-9] left' err ||
        fail "--progress: $(tr '\r' '/' <err)"
}

# The shipped tables, through the command and through the reference model,
# on every byte pair there is, repeated past the 1 MiB piece the command
# reads at a time, with NUL bytes and bytes 80..9F among them.
group_model() {
    [ -f "$src/data/dravongb.cod" ] || { echo "no shipped tables: skipped"; return; }
    local a b
    for ((a = 0; a < 256; a += 3)); do
        for ((b = 0; b < 256; b += 1)); do printf '\\x%02x\\x%02x' "$a" "$b"; done
    done >pairs.fmt
    doubled all.txt "$(cat pairs.fmt)x" 5
    [ "$(wc -c <all.txt)" = $((32 * (86 * 512 + 1))) ] || fail "the input was not made"
    local direction table from to
    for direction in gb big5; do
        if [ $direction = gb ]; then table=dravongb.cod from=gb2312 to=big5
        else table=dravonbg.cod from=big5 to=gb2312; fi
        "$model" convert $direction "$src/data/$table" <all.txt >want || fail "model: $direction"
        run -f $from -t $to --by-char --tables "$src/data" all.txt
        expect "--by-char: $from to $to as the model converts" 0 want
    done
}

group_threads() {
    [ -f "$src/data/gbk-to-big5.cod" ] || { echo "no shipped tables: skipped"; return; }
    local real=$src/tests/conv/real D=(--tables "$src/data") seed j args
    # Real text some megabytes long, GBK and Big5 (Traditional GBK too:
    # the letter in GBK), with bytes that are no character, a long line
    # and a lone lead byte before a line feed put in at random places.
    cat "$real/notes-gbk.txt" "$src/examples/sample-gb2312.txt" >gb.base
    iconv -c -f BIG5 -t GBK "$real/letter-big5.txt" >trad.base 2>/dev/null
    cat "$real/letter-big5.txt" "$src/examples/sample-big5.txt" >big5.base
    for base in gb trad big5; do
        cp $base.base $base.txt
        for ((k = 0; k < 10; ++k)); do cat $base.txt $base.txt >$base.tmp && mv $base.tmp $base.txt; done
    done
    head -c 700000 /dev/zero | tr '\0' 'x' >long.line
    for seed in 1 2 3; do
        RANDOM=$seed
        for base in gb trad big5; do
            local size at1 at2
            size=$(wc -c <$base.txt)
            cat $base.txt $base.txt >big.tmp
            at1=$(((RANDOM * 32768 + RANDOM) % (2 * size)))
            at2=$(((RANDOM * 32768 + RANDOM) % (2 * size)))
            { head -c "$at1" big.tmp; printf '\x80\xB0\n'; tail -c +$((at1 + 1)) big.tmp; } >big.tmp2
            if [ "$seed" = 2 ]; then
                { head -c "$at2" big.tmp2; cat long.line; tail -c +$((at2 + 1)) big.tmp2; } >$seed-$base.txt
            else
                mv big.tmp2 $seed-$base.txt
            fi
        done
    done
    [ "$(wc -c <1-gb.txt)" -gt 1000000 ] || fail "the inputs were not made"
    # Whatever -j, the same output, messages and exit status: with the
    # report whole and capped, the summary, --strict and --by-char, from a
    # file, from a pipe and into -o FILE.
    while IFS='|' read -r input args; do
        [ -n "$input" ] || continue
        for seed in 1 2 3; do
            # shellcheck disable=SC2086
            "$conv" -j 1 $args "${D[@]}" $seed-$input >want 2>want.err
            local want_rc=$?
            for j in 3 8; do
                # shellcheck disable=SC2086
                run -j $j $args "${D[@]}" $seed-$input
                [ "$rc" = "$want_rc" ] && cmp -s out want && cmp -s err want.err ||
                    fail "-j $j $args $seed-$input: differs from -j 1 (status $rc, $want_rc): $(cmp out want; diff err want.err | head -4)"
            done
        done
    done <<'CASES'
gb.txt|-f gbk -t big5 --report --report-lines=all
gb.txt|-f gb2312 -t big5 --report
gb.txt|-f gbk -t gb2312 --strict
gb.txt|-f gbk -t big5 --strict
trad.txt|-f gbk -t big5 --report
big5.txt|-f big5 -t gbk --report --report-lines=all
big5.txt|-f big5 -t gb2312 --summary
big5.txt|--by-char -f big5 -t gb2312 --report
CASES
    # A file of several blocks (two of 2 MiB a thread at -j 3) is read,
    # converted and written at once; the files above fit in one block.
    cat 1-gb.txt 1-gb.txt 1-gb.txt 1-gb.txt 1-gb.txt >blocks.txt
    "$conv" -j 1 -f gbk -t big5 --report "${D[@]}" blocks.txt >want 2>want.err
    run -j 3 -f gbk -t big5 --report "${D[@]}" blocks.txt
    [ "$rc" = 0 ] && cmp -s out want && cmp -s err want.err ||
        fail "-j 3 of a file of several blocks differs from -j 1 (status $rc)"
    "$conv" -j 1 -f gbk -t big5 --report "${D[@]}" 2-gb.txt >want 2>want.err
    "$conv" -j 4 -f gbk -t big5 --report "${D[@]}" - <2-gb.txt >out 2>err
    cmp -s out want && diff <(sed 's/^-:/2-gb.txt:/; s/^dravon-conv: -:/dravon-conv: 2-gb.txt:/' err) want.err >/dev/null ||
        fail "-j 4 from a pipe differs from -j 1"
    # Several blocks from a pipe that a slow writer feeds in pieces of odd
    # sizes and closes inside a character, a fault in the second block:
    # the same as -j 1 from a pipe.
    cp "$src/examples/sample-gb2312.txt" pipe.base
    for ((k = 0; k < 15; ++k)); do cat pipe.base pipe.base >pipe.tmp && mv pipe.tmp pipe.base; done
    { head -c 6000000 pipe.base; printf '\x80'; tail -c +6000001 pipe.base; printf '\xB0'; } >pipe.txt
    slowly() {
        local k
        for ((k = 0; k * 333333 < $(wc -c <pipe.txt); ++k)); do
            dd if=pipe.txt bs=333333 skip=$k count=1 2>/dev/null || return
            sleep 0.02
        done
    }
    while IFS='|' read -r args; do
        # shellcheck disable=SC2086
        cat pipe.txt | "$conv" -j 1 $args "${D[@]}" - >want 2>want.err
        local want_rc=$?
        # shellcheck disable=SC2086
        slowly | "$conv" -j 2 $args "${D[@]}" - >out 2>err
        rc=$?
        [ "$rc" = "$want_rc" ] && cmp -s out want && cmp -s err want.err ||
            fail "-j 2 $args from a slow pipe differs from -j 1 (status $rc, $want_rc): $(cmp out want; diff err want.err | head -4)"
    done <<'CASES'
-f gb2312 -t big5 --report --report-lines=all
-f gb2312 -t big5 --strict
-f gbk -t big5 --summary
CASES
    # A reader that goes away while blocks are still converted and written:
    # one message (the system's reason: Wine's C runtime has its own).
    "$conv" -j 2 -f gbk -t big5 "${D[@]}" pipe.txt 2>err | head -c 1 >/dev/null
    rc=${PIPESTATUS[0]}
    [ "$rc" = 1 ] && [ "$(wc -l <err)" = 1 ] && grep -q '^dravon-conv: standard output: ' err ||
        fail "-j 2 into a closed pipe: status $rc, $(cat err)"
    run -j 4 -f gbk -t big5 --report "${D[@]}" -o target 2-gb.txt 1-gb.txt
    "$conv" -j 1 -f gbk -t big5 --report "${D[@]}" 2-gb.txt 1-gb.txt >want 2>want.err
    cmp -s target want && cmp -s err want.err || fail "-j 4 -o FILE of two inputs differs from -j 1"

    # Many files, the small ones converted ahead on threads of their own:
    # the same output and messages in the inputs' order, the report's cap
    # over all of them, and the run stopping at the first that fails
    # (--strict, a label), whatever -j.
    head -c 300000 1-gb.txt >small.base
    for ((k = 1; k <= 24; ++k)); do
        head -c $((k * 9000)) small.base >s$k.txt
        printf '\x80\xD6\n' >>s$k.txt
    done
    cp 1-gb.txt s13.txt
    local files=(s*.txt) pass
    for pass in clean label; do
        [ $pass = label ] && cp "$real/letter-big5.txt" s17.txt
        while IFS='|' read -r args; do
            # shellcheck disable=SC2086
            "$conv" -j 1 -f gbk -t big5 $args "${D[@]}" "${files[@]}" >want 2>want.err
            local want_rc=$?
            # shellcheck disable=SC2086
            run -j 5 -f gbk -t big5 $args "${D[@]}" "${files[@]}"
            [ "$rc" = "$want_rc" ] && cmp -s out want && cmp -s err want.err ||
                fail "$pass: -j 5 $args of many files differs from -j 1 (status $rc, $want_rc): $(cmp out want; diff err want.err | head -4)"
        done <<'CASES'
--report
--report --report-lines=7
--report-lines=all
--strict
--summary
CASES
    done
    run -j 5 -f gbk -t big5 "${D[@]}" -o many.big5 "${files[@]}"
    "$conv" -j 1 -f gbk -t big5 "${D[@]}" "${files[@]}" >want 2>/dev/null
    [ "$rc" = 1 ] && [ ! -e many.big5 ] || fail "many files into -o FILE, one failing: status $rc"
    rm s17.txt
    run -j 5 -f gbk -t big5 "${D[@]}" -o many.big5 s*.txt
    "$conv" -j 1 -f gbk -t big5 "${D[@]}" s*.txt >want 2>/dev/null
    [ "$rc" = 0 ] && cmp -s many.big5 want || fail "many files into -o FILE: status $rc"

    local value
    for value in 0 257 x ''; do
        run -f gbk -t big5 -j "$value" "${D[@]}" gb.txt
        expect_error "-j '$value'" 2 "dravon-conv: option -j needs a number of threads from 1 to 256"
    done
}

"group_$group"
if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
