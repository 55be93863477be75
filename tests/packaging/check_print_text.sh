#!/bin/sh
# The host example, linked with the shared host library, gives the text that
# pfsconv gives (tabs aside) for every example, and fails on a file that is
# not a PFS document.
set -eu
print_text=$1 pfsconv=$2 examples=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for doc in "$examples"/*.doc; do
    "$print_text" "$doc" | tr -d '\t' >"$tmp/ours"
    "$pfsconv" "$doc" | tr -d '\t\f' | grep -v '^$' >"$tmp/pfsconv"
    grep -v '^$' "$tmp/ours" | tr -d '\f' >"$tmp/ours.lines"
    if ! cmp -s "$tmp/ours.lines" "$tmp/pfsconv"; then
        echo "FAIL: $doc: the host example and pfsconv differ" >&2
        diff "$tmp/ours.lines" "$tmp/pfsconv" | head -20 >&2
        exit 1
    fi
done
echo "not a PFS document" >"$tmp/plain.txt"
if "$print_text" "$tmp/plain.txt" 2>"$tmp/err"; then
    echo "FAIL: a plain text file was read as a PFS document" >&2
    exit 1
fi
grep -q 'plain.txt: ' "$tmp/err" || { echo "FAIL: no message for plain.txt" >&2; exit 1; }
echo "the shared host library converts every example"
