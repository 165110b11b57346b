#!/usr/bin/env bash
# dravon-conv's default mode with the shipped tables and phrase data, on
# text written in UTF-8 here and carried through iconv: which phrases
# apply, what --report says about the characters no phrase decided, and
# phrases across a read boundary.
#
#   phrases_test.sh DRAVON_CONV
set -u
conv=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/dravon-phrases-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
unset DRAVON_TABLES

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# convert FROM TO: standard input in UTF-8 through FROM, dravon-conv and
# back from TO to UTF-8 on standard output; dravon-conv's messages in err.
convert() {
    local in=$1 out=$2 from=$3 to=$4
    iconv -f UTF-8 -t "$in" | "$conv" -f "$from" -t "$to" "${@:5}" 2>err | iconv -f "$out" -t UTF-8
}
gb_big5() { convert GBK CP950 gbk big5 "$@"; }
big5_gb() { convert CP950 GBK big5 gb2312 "$@"; }

# description|input|output, GB2312 to Big5.
while IFS='|' read -r description input output; do
    got=$(printf '%s' "$input" | gb_big5)
    [ "$got" = "$output" ] || fail "gb2312 to big5: $description: '$got', expected '$output'"
done <<'CASES'
a phrase alone|头发|頭髮
at the start of a run|头发很长|頭髮很長
in the middle|剪头发了|剪頭髮了
at the end|他的头发|他的頭髮
the phrase's choice against the table's|发现|發現
a phrase keeping the character|公里|公里
Taiwan's form of a character|这里|這裡
a phrase keeping 后|皇后|皇后
以后|以后|以後
a measure word|一只|一隻
several in a row|几只鸟飞过以后|幾隻鳥飛過以後
the longer of two phrases at one place|被发现|被發現
the shorter where the longer does not match|被发了|被髮了
an earlier phrase over a later one|仪表板|儀表板
the later one alone|表板|錶板
台 as Taiwan writes it|台湾|台灣
a phrase against the default|台风|颱風
broken by a comma|头，发|頭，發
broken by an ASCII space|头 发|頭 發
broken by an ASCII letter|头a发|頭a發
broken by a line feed|头\n发|頭\n發
characters of GBK outside GB2312|朱镕基说后来|朱鎔基說後來
a word over the fragment phrase before it|此系统|此系統
a word over the phrase it overlaps|被复制|被複製
lexicon words around a phrase|毫秒表示|毫秒表示
a lexicon word before a phrase|接龙游戏|接龍遊戲
只 as only|这只是|這只是
只 as a measure word|一只猫|一隻貓
CASES

# GBK input that is Traditional already: written character for character,
# and said so on standard error.
printf '這是說明，顯示發現的檔案，游標與分布' | iconv -f UTF-8 -t GBK >in.gb
got=$("$conv" -f gbk -t big5 in.gb 2>err | iconv -f CP950 -t UTF-8)
[ "$got" = '這是說明，顯示發現的檔案，游標與分布' ] || fail "traditional input: '$got'"
grep -qx 'dravon-conv: in.gb: already Traditional Chinese (decided at line 1, column 16): written character for character' err ||
    fail "traditional input: $(cat err)"

# description|input|output, Big5 to GB2312.
while IFS='|' read -r description input output; do
    got=$(printf '%s' "$input" | big5_gb)
    [ "$got" = "$output" ] || fail "big5 to gb2312: $description: '$got', expected '$output'"
done <<'CASES'
著 alone is the particle|看著|看着
a phrase keeping 著|著名|著名
a phrase at the end of a run|一本名著|一本名著
乾 alone|乾燥|干燥
a phrase keeping 乾|乾坤|乾坤
覆 in a phrase|回覆|回复
覆 alone|覆蓋|覆盖
CASES

# --report: a line for each character with several counterparts that no
# phrase decided, by line and column (in characters), as editors read it.
while IFS='|' read -r description input output; do
    printf '%b' "$input" | gb_big5 --report >/dev/null
    got=$(grep -v '^dravon-conv:' err | tr '\n' '/')
    [ "$got" = "$output" ] || fail "report: $description: '$got', expected '$output'"
done <<'CASES'
a character alone|后|-:1:1: 后 -> 後 (also 后)/
none for a phrase|以后|
after ASCII and on the next line|ab后\n以后 后|-:1:3: 后 -> 後 (also 后)/-:2:4: 后 -> 後 (also 后)/
several characters, an ASCII byte between|只 面|-:1:1: 只 -> 只 (also 隻 祇)/-:1:3: 面 -> 面 (also 麵)/
CASES
printf '后' | iconv -f UTF-8 -t GBK >in.gb
"$conv" -f gb2312 -t big5 --report in.gb >/dev/null 2>err
grep -qx 'in.gb:1:1: 后 -> 後 (also 后)' err || fail "report: names the file: $(cat err)"
grep -qx 'dravon-conv: with several counterparts that no phrase decided: 1 character' err ||
    fail "report: no count of the characters no phrase decided: $(cat err)"

# A phrase across the read boundary at 1 MiB, its first character ending
# at the boundary or split by it; so long a run that reads hold back
# their tail; and the same in Big5.
for before in 1048574 1048575 1048573; do
    { head -c "$before" /dev/zero | tr '\0' 'a'; printf '头发'; } | iconv -f UTF-8 -t GBK >in.gb
    { head -c "$before" /dev/zero | tr '\0' 'a'; printf '頭髮'; } >expected
    "$conv" -f gbk -t big5 in.gb | iconv -f CP950 -t UTF-8 >out
    cmp -s out expected || fail "a phrase after $before bytes: $(tail -c 8 out | od -An -tx1)"
done
for chars in 524287 524286; do
    { yes 好 | tr -d '\n' | head -c $((3 * chars)); printf '头发'; } >text
    iconv -f UTF-8 -t GBK text >in.gb
    sed 's/头发$/頭髮/' text >expected
    "$conv" -f gbk -t big5 in.gb | iconv -f CP950 -t UTF-8 >out
    cmp -s out expected || fail "a phrase after $chars characters: $(tail -c 12 out | od -An -tx1)"
done
# The report's columns across reads: a character ending at the boundary,
# and one split by it.
{ head -c 1048574 /dev/zero | tr '\0' 'a'; printf '后 后'; } | iconv -f UTF-8 -t GBK >in.gb
"$conv" -f gbk -t big5 --report in.gb 2>err >/dev/null
[ "$(grep -c ' -> ' err)" = 2 ] && grep -qx 'in.gb:1:1048575: 后 -> 後 (also 后)' err &&
    grep -qx 'in.gb:1:1048577: 后 -> 後 (also 后)' err ||
    fail "report across reads: $(grep ' -> ' err | tr '\n' '/')"
{ head -c 1048575 /dev/zero | tr '\0' 'a'; printf '后'; } | iconv -f UTF-8 -t GBK >in.gb
"$conv" -f gbk -t big5 --report in.gb 2>err >/dev/null
grep -qx 'in.gb:1:1048576: 后 -> 後 (also 后)' err ||
    fail "report of a character split by a read: $(grep ' -> ' err)"
{ head -c 1048574 /dev/zero | tr '\0' 'a'; printf '著名'; } | iconv -f UTF-8 -t CP950 >in.b5
"$conv" -f big5 -t gb2312 in.b5 | tail -c 4 | iconv -f GBK -t UTF-8 >out
[ "$(cat out)" = '著名' ] || fail "big5 to gb2312: a phrase across the read boundary: $(cat out)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "phrases: all passed"
