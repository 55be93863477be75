#!/bin/sh
# The C99 host example, linked with the shared host library: for every
# document it names the format as pfsconv --identify does and prints the
# text pfsconv gives (tabs and blank lines aside); a file that is not a PFS
# document, a missing file and a damaged document fail with their messages,
# the damaged one after the text it had.
#   check_print_text_c.sh PRINT_TEXT_C PFSCONV DOCUMENT...
set -eu
print_text=$1 pfsconv=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# pfsconv's text and ours, as lines without tabs, form feeds or blank lines.
lines() { tr -d '\t\f' | grep -v '^$' || true; }

for doc in "$@"; do
    "$print_text" "$doc" >"$tmp/ours" || fail "$doc: exit status $?"
    head -n 1 "$tmp/ours" >"$tmp/format"
    "$pfsconv" --identify "$doc" >"$tmp/identify"
    cmp -s "$tmp/format" "$tmp/identify" ||
        fail "$doc: format line '$(cat "$tmp/format")', pfsconv says '$(cat "$tmp/identify")'"
    tail -n +2 "$tmp/ours" | lines >"$tmp/ours.lines"
    "$pfsconv" "$doc" | lines >"$tmp/pfsconv.lines"
    if ! cmp -s "$tmp/ours.lines" "$tmp/pfsconv.lines"; then
        diff "$tmp/ours.lines" "$tmp/pfsconv.lines" | head -20 >&2
        fail "$doc: the C host and pfsconv differ"
    fi
done
# Every document in one run.
"$print_text" "$@" >/dev/null || fail "several documents in one run"

# Failures: exit status 1 and the reason on standard error.
echo "not a PFS document" >"$tmp/plain.txt"
head -c 900 "$1" >"$tmp/cut.doc"
for row in "plain.txt|not a PFS document" "missing.doc|No such file or directory" \
           ".|Is a directory" "cut.doc|the data ended before the document did"; do
    name=${row%%|*} message=${row#*|}
    status=0
    (cd "$tmp" && "$print_text" "$name") >"$tmp/out" 2>"$tmp/err" || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
    grep -qF "$name: $message" "$tmp/err" || fail "$name: no '$message' in: $(cat "$tmp/err")"
done
# The damaged document's text up to the damage came out.
[ "$(wc -l <"$tmp/out")" -gt 1 ] || fail "cut.doc: no text before the damage"
echo "the C host names the format and prints the text of every document"
