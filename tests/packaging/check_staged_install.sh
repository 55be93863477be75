#!/bin/sh
# `cmake --install` into a staging prefix, then used as a host developer uses
# it: the layout, pfsconv finding the module by its relative path, the host
# example built through pkg-config (shared and static) and through
# find_package(pfsfilter).
set -eu
build=$1 work=$2 examples=$3 cxx=$4 libdir=$5
rm -rf "$work"
mkdir -p "$work"
stage=$work/prefix
cmake --install "$build" --prefix "$stage" >"$work/install.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/pfsconv "$libdir/pfsfilter/libpfsfilter.so" "$libdir/libpfshost.so.1" \
         "$libdir/libpfshost.a" include/pfsfilter/pfsfilter.h include/pfsfilter/host/document.h \
         "$libdir/pkgconfig/pfsfilter.pc" "$libdir/pkgconfig/pfshost.pc" \
         "$libdir/cmake/pfsfilter/pfsfilterConfig.cmake" share/doc/pfsfilter/examples/write_b.doc \
         share/doc/pfsfilter/examples/host/print_text.cpp share/bash-completion/completions/pfsconv; do
    [ -e "$stage/$f" ] || fail "$f is not installed"
done
[ ! -e "$stage/$libdir/libpfsfilter.so" ] || fail "the module is also in the library folder"

doc=$examples/write_b.doc
unset PFSFILTER_MODULE
"$stage/bin/pfsconv" "$doc" >"$work/staged.txt" || fail "the installed pfsconv did not convert"
"$build/cli/pfsconv" "$doc" >"$work/built.txt"
cmp -s "$work/staged.txt" "$work/built.txt" || fail "the installed pfsconv gives other text"

expect=$(head -n 1 "$work/built.txt")
check_output() { # PROGRAM [ENV...]: prints the example's first line
    first=$("$@" "$doc" | head -n 1) || fail "$1 failed"
    [ "$first" = "$expect" ] || fail "$1 printed '$first', not '$expect'"
}

export PKG_CONFIG_PATH="$stage/$libdir/pkgconfig"
pc() { pkg-config --define-variable=prefix="$stage" "$@"; }
src=$stage/share/doc/pfsfilter/examples/host
module=$(pc --variable=module pfshost)
[ -f "$module" ] || fail "pkg-config names the module $module, which does not exist"
# shellcheck disable=SC2046
"$cxx" -std=c++20 -o "$work/print_text_pc" "$src/print_text.cpp" $(pc --cflags --libs pfshost) \
    -Wl,-rpath,"$stage/$libdir"
PFSFILTER_MODULE=$module check_output "$work/print_text_pc"
# shellcheck disable=SC2046
"$cxx" -std=c++20 -o "$work/print_text_static" "$src/print_text.cpp" \
    $(pc --static --cflags --libs pfshost | sed 's/-lpfshost/-l:libpfshost.a/')
if readelf -d "$work/print_text_static" | grep -q 'libpfshost\.so'; then
    fail "the static build links the shared library"
fi
PFSFILTER_MODULE=$module check_output "$work/print_text_static"

cmake -S "$src" -B "$work/cmake" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_PREFIX_PATH="$stage" >"$work/cmake.log" || { cat "$work/cmake.log" >&2; fail "configure"; }
cmake --build "$work/cmake" >>"$work/cmake.log" || { cat "$work/cmake.log" >&2; fail "build"; }
check_output "$work/cmake/print_text"
rm -rf "$work"
echo "the staged installation works through pkg-config and find_package"
