#!/bin/sh
# The shared host library exports its pfs::host interface, the routines of
# its C header and UTGetGlobalOption and nothing else; a program linked with
# it does not define UTGetGlobalOption itself (the module finds it in the
# library).
set -eu
lib=$1 program=$2 cheader=$3
export LC_ALL=C
other=$(nm -D --defined-only "$lib" | awk '{print $3}' | c++filt |
        grep -v -E '^(UTGetGlobalOption@@PFSHOST_1|PfsHost[A-Za-z0-9]+@@PFSHOST_1|PFSHOST_1)$' |
        grep -v -E '^((typeinfo|typeinfo name|vtable) for |non-virtual thunk to )?pfs::host::.*@@PFSHOST_1$' || true)
if [ -n "$other" ]; then
    echo "FAIL: $lib exports more than pfs::host, PfsHost* and UTGetGlobalOption:" >&2
    printf '%s\n' "$other" >&2
    exit 1
fi
nm -D --defined-only "$lib" | grep -q ' T UTGetGlobalOption@@PFSHOST_1$' ||
    { echo "FAIL: $lib does not export UTGetGlobalOption" >&2; exit 1; }
# Every routine the C header declares, with C linkage, and no other.
declared=$(grep -o -E '\bPfsHost[A-Za-z0-9]+\(' "$cheader" | tr -d '(' | sort -u)
exported=$(nm -D --defined-only "$lib" | awk '$2 == "T" {print $3}' |
           sed -n 's/^\(PfsHost[A-Za-z0-9]*\)@@PFSHOST_1$/\1/p' | sort -u)
[ -n "$declared" ] && [ "$declared" = "$exported" ] ||
    { echo "FAIL: $cheader declares [$declared], $lib exports [$exported]" >&2; exit 1; }
readelf -d "$lib" | grep -q 'SONAME.*\[libpfshost\.so\.[0-9]*\]' ||
    { echo "FAIL: $lib has no SONAME libpfshost.so.N" >&2; exit 1; }
if nm -D --defined-only "$program" | grep -q ' UTGetGlobalOption$'; then
    echo "FAIL: $program defines UTGetGlobalOption itself" >&2
    exit 1
fi
echo "exports as expected"
