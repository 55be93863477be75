#!/usr/bin/env bash
# `make demo`: prints the text of a bundled example document through
# pfsconv. Where no example converts (a tree without the examples), it
# prints what the module says of itself, through a host written in C.
set -euo pipefail
cd "$(dirname "$0")/.."

pfsconv=build/default/cli/pfsconv
example=examples/write_b.doc
if [ -x "$pfsconv" ] && [ -f "$example" ] && text=$("$pfsconv" "$example" 2>/dev/null); then
    echo "\$ pfsconv --identify $example"
    "$pfsconv" --identify "$example"
    echo "\$ pfsconv $example"
    printf '%s\n' "$text"
    exit 0
fi
exec build/default/tests/abi/c_host build/default/filter/libpfsfilter.so
