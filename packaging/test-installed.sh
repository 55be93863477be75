#!/usr/bin/env bash
# The Debian packages as they are used: installs build/deb/*.deb into the
# system with apt-get, then, in a folder outside the tree, converts an
# installed example with /usr/bin/pfsconv, builds and runs the installed host
# examples (C++ and C99) through pkg-config and through find_package(pfsfilter), reads the
# example with the Python package, and at the end purges the packages and checks that nothing of them is left. Needs
# root and the packages built (make deb); refuses to run when one of them is
# installed already, since that installation is not its own to remove.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "installing the packages needs root"
mapfile -t debs < <(find "$root/build/deb" -maxdepth 1 -name '*.deb' ! -name '*-dbgsym_*' | sort)
[ ${#debs[@]} -gt 0 ] || fail "no packages in build/deb (make deb)"
packages=()
for deb in "${debs[@]}"; do
    packages+=("$(dpkg-deb -f "$deb" Package)")
done
# The state dpkg knows of a package: empty when it knows none, else e.g.
# "install ok installed" or "deinstall ok config-files".
state() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -v ' not-installed$' || true; }
for p in "${packages[@]}"; do
    [ -z "$(state "$p")" ] || fail "$p is installed already ($(state "$p")); remove it first"
done
bash tools/install-deps.sh gcc g++ cmake pkg-config desktop

work=$(mktemp -d /tmp/pfsfilter-installed.XXXXXX)
purge() {
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap purge EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${debs[@]}" >/dev/null
dpkg -L "${packages[@]}" | sort -u >"$work/files"
cd "$work"
unset PFSFILTER_MODULE

# The converter, as installed, with the installed examples.
examples=/usr/share/doc/pfsconv/examples
/usr/bin/pfsconv "$examples/write_b.doc" >write_b.text
cmp -s write_b.text "$root/tests/golden/write_b.text" || fail "pfsconv's text differs from the golden file"
/usr/bin/pfsconv -t html -o letter.html "$examples/prowrite_1.doc"
grep -q '<html' letter.html || fail "no HTML page"
if /usr/bin/pfsconv --help | grep -q '^  pdf '; then
    /usr/bin/pfsconv -o letter.pdf "$examples/prowrite_1.doc"
    head -c 5 letter.pdf | grep -q '%PDF-' || fail "no PDF document"
fi
# The ODT and PDF renderers are modules beside the filter module, which a
# conversion to text never maps.
grep -q '/pfsfilter/libpfsrender-odf\.so$' files || fail "no ODT renderer module"
/usr/bin/pfsconv -t odt -o letter.odt "$examples/prowrite_1.doc"
head -c 2 letter.odt | grep -q 'PK' || fail "no ODT package"
if ldd /usr/bin/pfsconv | grep -Eq 'libcairo|libodfgen|librevenge'; then
    fail "pfsconv links the ODT or PDF libraries: $(ldd /usr/bin/pfsconv)"
fi
/usr/bin/pfsconv --identify "$examples/first_choice_3.doc" | grep -q '(1058)' || fail "--identify"
/usr/bin/pfsconv --version | grep -q '^module: /usr/lib/.*/pfsfilter/libpfsfilter\.so$' ||
    fail "pfsconv does not load the installed module: $(/usr/bin/pfsconv --version | grep module)"
man -w pfsconv >/dev/null 2>&1 || [ -f /usr/share/man/man1/pfsconv.1.gz ] || fail "no pfsconv(1)"

# The host examples, C++ and C99, through pkg-config and through the CMake
# package; the first finds the module at its installed path, the second is
# given it by the package. The C host names the format of every installed
# example as pfsconv does and prints its text.
cp -r /usr/share/doc/libpfsfilter-dev/examples/host src
expect=$(head -n 1 write_b.text)
# shellcheck disable=SC2046
c++ -std=c++20 -o print_text_pc src/print_text.cpp $(pkg-config --cflags --libs pfshost)
[ "$(./print_text_pc "$examples/write_b.doc" | head -n 1)" = "$expect" ] || fail "pkg-config build"
# shellcheck disable=SC2046
cc -std=c99 -pedantic -o print_text_c_pc src/print_text.c $(pkg-config --cflags --libs pfshost) -ldl
cmake -S src -B cmake-build -DCMAKE_BUILD_TYPE=Release >cmake.log || { cat cmake.log; fail "configure"; }
cmake --build cmake-build >>cmake.log || { cat cmake.log; fail "CMake build"; }
[ "$(cmake-build/print_text "$examples/write_b.doc" | head -n 1)" = "$expect" ] || fail "CMake build"
for c_host in ./print_text_c_pc cmake-build/print_text_c; do
    for doc in "$examples"/*.doc; do
        "$c_host" "$doc" >c.text || fail "$c_host $doc"
        [ "$(head -n 1 c.text)" = "$(/usr/bin/pfsconv --identify "$doc")" ] ||
            fail "$c_host $doc: the format line '$(head -n 1 c.text)'"
        tail -n +2 c.text | tr -d '\t\f' | grep -v '^$' >c.lines || true
        /usr/bin/pfsconv "$doc" | tr -d '\t\f' | grep -v '^$' >pfsconv.lines || true
        cmp -s c.lines pfsconv.lines || fail "$c_host $doc: other text than pfsconv's"
    done
done

# The Python package, where it was built: Debian's interpreter imports it
# from the system and it reads with the installed module, not a copy of its
# own.
if [[ " ${packages[*]} " == *" python3-pfsfilter "* ]]; then
    cd "$work"
    /usr/bin/python3 - "$examples/write_b.doc" "$expect" <<'PY' || fail "the Python package"
import sys, pfsfilter, pfsfilter._lookup as lookup
doc = pfsfilter.read(sys.argv[1])
assert doc.running_lines[0].text == sys.argv[2], doc.running_lines[0].text
assert pfsfilter.__file__.startswith("/usr/lib/python3/dist-packages/"), pfsfilter.__file__
module = lookup.find_module()
assert module.startswith("/usr/lib/") and module.endswith("/pfsfilter/libpfsfilter.so"), module
PY
fi

# The MIME types, magic, thumbnailer, viewer and Recoll filter as installed:
# the system's MIME and desktop databases updated by dpkg's triggers.
bash "$root/desktop/check.sh" /usr /usr/bin/pfsconv || fail "the desktop files as installed"

# Purged, nothing of the packages is left (folders that other packages
# share, such as /usr/include, stay).
cd "$root"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${packages[@]}" >/dev/null
left=()
while IFS= read -r f; do
    if [ -e "$f" ] && [ ! -d "$f" ]; then
        left+=("$f")
    elif [ -d "$f" ] && [[ $f == */pfsfilter* || $f == */pfsconv* || $f == */libpfs* ]]; then
        left+=("$f")
    fi
done <"$work/files"
[ ${#left[@]} -eq 0 ] || fail "left after the purge: ${left[*]}"
# dpkg's trigger made the system's MIME database again without the types.
! grep -qx 'application/x-pfs-write' /usr/share/mime/types || fail "the MIME types outlive the purge"
for p in "${packages[@]}"; do
    [ -z "$(state "$p")" ] || fail "$p is left as: $(state "$p")"
done
echo "installed, used from outside the tree, and purged without a trace: ${packages[*]}"
