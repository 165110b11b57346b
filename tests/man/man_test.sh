#!/usr/bin/env bash
# The man pages as man shows them: each renders without a warning, in a
# plain and in a UTF-8 locale; dravon-conv(1) names every option that
# dravon-conv --help lists, and dravon(3) every function of the public
# headers.
#
#   man_test.sh DRAVON_CONV MAN_DIR INCLUDE_DIR
set -u
conv=$1
pages=$2
include=$3

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

for page in "$pages/dravon-conv.1" "$pages/dravon.3"; do
    for locale in C C.UTF-8; do
        warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "${page##*/} in $locale: $warnings"
    done
done

# name_in TEXT NAME: NAME stands in TEXT as a word of its own.
name_in() {
    grep -Eq -- "(^|[^[:alnum:]_-])$2([^[:alnum:]_-]|$)" <<<"$1"
}

text=$(LC_ALL=C MANWIDTH=200 man -l "$pages/dravon-conv.1" 2>/dev/null)
options=$("$conv" --help | grep -E '^ +-' | grep -oE -- '--?[A-Za-z][A-Za-z-]*' | sort -u)
[ -n "$options" ] || fail "dravon-conv --help lists no options"
for option in $options; do
    name_in "$text" "$option" || fail "dravon-conv(1) does not name $option"
done

text=$(LC_ALL=C MANWIDTH=200 man -l "$pages/dravon.3" 2>/dev/null)
functions=$(sed -nE 's/.*DRAVON_CALL ([A-Za-z_0-9]+)\(.*/\1/p' "$include"/*.h)
[ -n "$functions" ] || fail "no functions found in $include"
for function in $functions; do
    name_in "$text" "$function" || fail "dravon(3) does not name $function"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "man: all passed"
