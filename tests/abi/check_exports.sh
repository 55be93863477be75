#!/bin/sh
# Checks the module's dynamic symbol table: exactly the entry points defined,
# and no import from the host but UTGetGlobalOption (the C library's versioned
# symbols and, in sanitizer builds, the sanitizer runtime, the fuzzer's
# coverage counters and the C library routines the runtime intercepts, which
# then appear without a version, aside).
set -eu
module=$1
expected=$2
export LC_ALL=C

actual=$(mktemp)
want=$(mktemp)
trap 'rm -f "$actual" "$want"' EXIT
nm -D --defined-only "$module" | awk '{print $NF}' | sed 's/@.*//' | sort -u >"$actual"
sort -u "$expected" >"$want"
if ! diff -u "$want" "$actual"; then
    echo "FAIL: the module's exports differ from $expected" >&2
    exit 1
fi

imports=$(nm -D --undefined-only "$module" | awk '$1 == "U" {print $2}' | grep -v '@' |
          grep -v -E '^(__asan|__ubsan|__sanitizer|__sancov|__lsan|__interceptor)' |
          grep -v -x -E '(malloc|calloc|realloc|free|memcpy|memmove|memset|memcmp)' || true)
if [ "$imports" != "UTGetGlobalOption" ]; then
    echo "FAIL: unversioned imports are not exactly UTGetGlobalOption:" >&2
    printf '%s\n' "$imports" >&2
    exit 1
fi
echo "exports and imports as expected"
