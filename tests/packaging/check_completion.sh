#!/usr/bin/env bash
# The bash completion of pfsconv offers the output types after -t, the code
# pages after --codepage, every option of --help after "-", and files
# otherwise. Skipped (77) where bash-completion is not installed.
set -euo pipefail
completion=$1 pfsconv=$2 examples=$3
framework=/usr/share/bash-completion/bash_completion
[ -f "$framework" ] || { echo "bash-completion is not installed"; exit 77; }
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$completion"
PATH=$(dirname "$pfsconv"):$PATH

complete_line() { # LINE: prints the offers, one per line, sorted
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    if [[ $COMP_LINE == *" " ]]; then COMP_WORDS+=(""); fi
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _pfsconv pfsconv "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
fail() { echo "FAIL: $*" >&2; exit 1; }

types=$("$pfsconv" --help | sed -n '/^Output types/,/^$/s/^  \([a-z0-9]*\) .*$/\1/p' | sort)
[ -n "$types" ] || fail "no output types in pfsconv --help"
[ "$(complete_line "pfsconv -t ")" = "$types" ] || fail "-t offers: $(complete_line "pfsconv -t ")"
[ "$(complete_line "pfsconv --type h")" = "$(grep '^h' <<<"$types")" ] || fail "--type h"

codepages=$("$pfsconv" --help | sed -n 's/^ *--codepage [A-Z]* .*: \([0-9][0-9, ]*[0-9]\).*$/\1/p' |
            tr -d ',' | tr ' ' '\n' | grep . | sort || true)
if [ -n "$codepages" ]; then
    [ "$(complete_line "pfsconv --codepage ")" = "$codepages" ] ||
        fail "--codepage offers: $(complete_line "pfsconv --codepage ")"
fi

options=$("$pfsconv" --help | sed -n '/^Options:/,/^[^ ]/p' | grep -E '^  +-' |
          sed -E 's/^ +//; s/[ {].*$//' | tr ',' '\n' | sort -u)
[ "$(complete_line "pfsconv -")" = "$options" ] || fail "- offers: $(complete_line "pfsconv -")"

cd "$examples"
[ "$(complete_line "pfsconv write_")" = "$(printf '%s\n' write_*.doc | sort)" ] ||
    fail "files: $(complete_line "pfsconv write_")"
echo "types, options and files complete"
