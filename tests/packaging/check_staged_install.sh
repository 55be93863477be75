#!/bin/sh
# `cmake --install` into a staging prefix, then used as a host developer uses
# it: the layout, every installed header compiling alone with nothing but
# <includedir> on the include path, pfsconv finding the module by its
# relative path, the host examples (C++ and C99) built through pkg-config
# (shared, and static for C++) and through find_package(pfsfilter).
set -eu
build=$1 work=$2 examples=$3 cxx=$4 libdir=$5 cc=$6
rm -rf "$work"
mkdir -p "$work"
stage=$work/prefix
cmake --install "$build" --prefix "$stage" >"$work/install.log"

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/pfsconv "$libdir/pfsfilter/libpfsfilter.so" "$libdir/libpfshost.so.1" \
         "$libdir/libpfshost.a" include/pfsfilter/pfsfilter.h include/pfsfilter/host/document.h \
         "$libdir/pkgconfig/pfsfilter.pc" "$libdir/pkgconfig/pfshost.pc" \
         "$libdir/cmake/pfsfilter/pfsfilterConfig.cmake" share/doc/pfsfilter/examples/write_b.doc \
         include/pfsfilter/host/pfshost.h share/doc/pfsfilter/examples/host/print_text.cpp \
         share/doc/pfsfilter/examples/host/print_text.c share/bash-completion/completions/pfsconv; do
    [ -e "$stage/$f" ] || fail "$f is not installed"
done
[ ! -e "$stage/$libdir/libpfsfilter.so" ] || fail "the module is also in the library folder"

# The installed headers, as a host includes them: <pfsfilter/...> with
# <includedir> alone on the include path, so that none reaches for a header
# that is not installed or for another folder on the path. Every header in
# one C++20 unit, the two C headers in one C99 unit.
(cd "$stage/include" && find pfsfilter -name '*.h' | sort) >"$work/headers"
grep -qx pfsfilter/host/document.h "$work/headers" || fail "no headers under include/pfsfilter/"
compiles() { # LIST COMPILER FLAGS...: the headers of LIST in one unit
    list=$1
    shift
    sed 's/.*/#include <&>/' "$list" | "$@" -Wall -Wextra -pedantic -Werror -fsyntax-only \
        -I"$stage/include" - 2>"$work/header.log" ||
        { cat "$work/header.log" >&2; fail "the installed headers do not compile from <includedir>"; }
}
compiles "$work/headers" "$cxx" -std=c++20 -x c++
grep -E '^pfsfilter/(pfsfilter|host/pfshost)\.h$' "$work/headers" >"$work/c-headers"
[ "$(wc -l <"$work/c-headers")" -eq 2 ] || fail "the C headers are not installed"
compiles "$work/c-headers" "$cc" -std=c99 -x c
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
for p in pfshost pfsfilter; do
    flags=$(pc --cflags-only-I "$p" | sed 's/ *$//')
    [ "$flags" = "-I$stage/include" ] || fail "$p.pc gives '$flags', not -I<includedir>"
done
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

# The C99 example, shared: the format line and the text.
# shellcheck disable=SC2046
"$cc" -std=c99 -pedantic -Wall -Wextra -Werror -o "$work/print_text_c" "$src/print_text.c" \
    $(pc --cflags --libs pfshost) -ldl -Wl,-rpath,"$stage/$libdir"
check_c_output() { # PROGRAM: prints the format line, then the text
    "$1" "$doc" >"$work/c.out" || fail "$1 failed"
    [ "$(sed -n 1p "$work/c.out")" = "$doc: PFS: WRITE B (1013)" ] ||
        fail "$1 printed the format line '$(sed -n 1p "$work/c.out")'"
    [ "$(sed -n 2p "$work/c.out")" = "$expect" ] ||
        fail "$1 printed '$(sed -n 2p "$work/c.out")', not '$expect'"
}
PFSFILTER_MODULE=$module check_c_output "$work/print_text_c"

cmake -S "$src" -B "$work/cmake" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_C_COMPILER="$cc" -DCMAKE_PREFIX_PATH="$stage" >"$work/cmake.log" || { cat "$work/cmake.log" >&2; fail "configure"; }
cmake --build "$work/cmake" >>"$work/cmake.log" || { cat "$work/cmake.log" >&2; fail "build"; }
check_output "$work/cmake/print_text"
check_c_output "$work/cmake/print_text_c"
rm -rf "$work"
echo "the staged installation works through pkg-config and find_package"
