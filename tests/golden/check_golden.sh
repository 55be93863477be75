#!/bin/sh
# Converts one example with pfsconv and compares the output with its golden
# file, byte for byte. Usage: check_golden.sh PFSCONV TYPE EXAMPLE GOLDEN
# The converter must also succeed: the examples are whole documents.
set -eu
pfsconv=$1
type=$2
example=$3
golden=$4
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$pfsconv" -t "$type" "$example" >"$actual"
if ! cmp -s "$golden" "$actual"; then
    echo "FAIL: pfsconv -t $type $example differs from $golden" >&2
    diff -u "$golden" "$actual" | head -60 >&2
    echo "(tools/regen-goldens.sh rewrites the golden files on purpose)" >&2
    exit 1
fi
echo "$example: $type as golden"
