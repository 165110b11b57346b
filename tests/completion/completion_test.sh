#!/usr/bin/env bash
# dravon-conv's bash completion, loaded as bash-completion loads it and
# asked as bash asks it: words typed so far, then what it offers.
#
#   completion_test.sh DRAVON_CONV COMPLETION_FILE
set -u
conv=$(realpath "$1")
completion=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/dravon-completion-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir tables texts
: >notes.txt

# shellcheck disable=SC1090
source "$completion"
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# The command is named as the user typed it.
offered() {
    COMP_WORDS=("$conv" "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _dravon_conv
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}

# description|words typed, the last one being completed|what is offered
while IFS='|' read -r description words expected; do
    read -ra words <<<"$words"
    got=$(offered "${words[@]}" | sed 's/ $//')
    [ "$got" = "$expected" ] || fail "$description: '$got', expected '$expected'"
done <<'CASES'
encoding names after -f|-f g|gb gb2312 gbk
after -t|-t big|big-5 big5
after --to-code=|--to-code = c|cp936 cp950
after an abbreviated --from-code|--from gb|gb gb2312 gbk
long options|--ta|--tables
a long option after another|-V --v|--version
directories after --tables|--tables t|tables texts
all after --report-lines=|--report-lines = a|all
files after -o|-o n|notes.txt
files as inputs|-f gbk -t big5 no|notes.txt
CASES
# Empty words: every encoding -l lists, and every option --help lists.
[ "$(COMP_WORDS=("$conv" -f ""); COMP_CWORD=2; _dravon_conv; echo "${COMPREPLY[*]}")" = \
  "$("$conv" -l | tr '\n' ' ' | sed 's/ $//')" ] || fail "-f '': not the names of -l"
COMP_WORDS=("$conv" -); COMP_CWORD=1; _dravon_conv
for option in -f --from-code -t --to-code -o --output -l --list --tables --report \
    --report-lines --summary --strict --trust-label --by-char --progress --no-progress \
    -h --help -V --version; do
    [[ " ${COMPREPLY[*]} " == *" $option "* ]] || fail "'-' does not offer $option"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "completion: all passed"
