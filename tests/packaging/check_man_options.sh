#!/bin/sh
# Every option that `pfsconv --help` lists is described in pfsconv(1), and
# every option the man page describes is one that pfsconv has. An option is
# described where a line of the page's source starts with it in bold
# ("*-t*, *--type* _TYPE_").
set -eu
pfsconv=$1 page=$2
export LC_ALL=C
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The option column of the help: "  -t,--type TEXT:{...}", "  --force", ...
"$pfsconv" --help | sed -n '/^Options:/,/^[^ ]/p' |
    grep -E '^  +-' | sed -E 's/^ +//; s/[ {].*$//' | tr ',' '\n' | sort -u >"$tmp/help"
[ -s "$tmp/help" ] || { echo "FAIL: no options found in pfsconv --help" >&2; exit 1; }
grep -E '^\*-' "$page" | grep -oE '\*-[^*]+\*' | tr -d '*' | sort -u >"$tmp/man"

status=0
missing=$(comm -23 "$tmp/help" "$tmp/man")
if [ -n "$missing" ]; then
    echo "FAIL: options of pfsconv --help that $page does not describe:" >&2
    printf '  %s\n' $missing >&2
    status=1
fi
extra=$(comm -13 "$tmp/help" "$tmp/man")
if [ -n "$extra" ]; then
    echo "FAIL: options that $page describes and pfsconv --help does not list:" >&2
    printf '  %s\n' $extra >&2
    status=1
fi
[ $status -ne 0 ] || echo "$(wc -l <"$tmp/help") options, in both"
exit $status
