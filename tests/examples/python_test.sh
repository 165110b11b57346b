#!/usr/bin/env bash
# Runs examples/dravon.py as its docstring says, from a directory without
# the tables: the sample to Big5 and back, through the build's library.
#
#   python_test.sh PYTHON SOURCE_DIR LIBRARY TABLE_DIR
set -euo pipefail
python=$1
src=$2
library=$3
tables=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/dravon-python-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
sample=$src/examples/sample-gb2312.txt
script=$src/examples/dravon.py

export LC_ALL=zh_CN.UTF-8
"$python" "$script" --library "$library" --tables "$tables" gb2big5 "$sample" >big5.txt
"$python" "$script" --library "$library" --tables "$tables" big52gb <big5.txt >back.txt

fail() { echo "example.python: $*"; exit 1; }
[ "$(wc -c <big5.txt)" = "$(wc -c <"$sample")" ] || fail "the Big5 text is not the sample's length"
cmp -s big5.txt "$sample" && fail "nothing was converted"
# The sample opens with 这是, 這是 in Big5.
[ "$(head -c 4 big5.txt | od -An -tx1 | tr -d ' \n')" = b36fac4f ] || fail "the text does not open with Big5 B36F AC4F"
cmp -s back.txt "$sample" || fail "the sample does not come back from Big5"

# Without the tables it says so and fails.
if "$python" "$script" --library "$library" gb2big5 "$sample" >/dev/null 2>err.txt; then
  fail "ran without the tables"
fi
grep -q "found no dravongb.cod" err.txt || fail "without tables: $(cat err.txt)"
echo "example.python: ok"
