#!/bin/sh
# An executable that links pfshost exports UTGetGlobalOption and nothing else
# of its own: the only other dynamic symbols it defines are the ones the C++
# runtime's shared library also defines (weak template instantiations, copy
# relocations of versioned data) and, in sanitizer builds, the sanitizer's.
set -eu
exe=$1
export LC_ALL=C
own=$(nm -D --defined-only "$exe" | awk '$2 ~ /^[TDBR]$/ {print $3}' | grep -v '@' |
      grep -v -E '^(__asan|__ubsan|__sanitizer|__lsan|__interceptor|_fini|_init|_edata|_end|__bss_start|_IO_stdin_used)' || true)
if [ "$own" != "UTGetGlobalOption" ]; then
    echo "FAIL: $exe exports other symbols of its own than UTGetGlobalOption:" >&2
    printf '%s\n' "$own" >&2
    exit 1
fi
if ! nm -D --defined-only "$exe" | grep -q ' T UTGetGlobalOption$'; then
    echo "FAIL: $exe does not export UTGetGlobalOption" >&2
    exit 1
fi
echo "exports as expected"
