#!/usr/bin/env bash
# Builds the Debian packages of the tree into build/deb/: installs what the
# package build needs (as root), builds in a copy of the tree under
# build/deb/src/ (so that the tree gets no debian/tmp, obj-* or packages in
# its parent folder), moves the .deb files to build/deb/ and runs lintian,
# which must report no error. DEB_BUILD_OPTIONS=nocheck leaves out the
# tests (CI runs them on its own builds); JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/deb
jobs=${JOBS:-6}

bash tools/install-deps.sh dpkg-dev debhelper lintian
profiles=()
if [[ " ${DEB_BUILD_OPTIONS:-} " == *" nocheck "* ]]; then
    export DEB_BUILD_PROFILES="nocheck ${DEB_BUILD_PROFILES:-}"
    profiles=(-P nocheck)
fi
if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
    if [ "$(id -u)" -ne 0 ]; then
        dpkg-checkbuilddeps || true
        echo "build dependencies missing: install them as root (apt-get build-dep ./)" >&2
        exit 1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -qq "${profiles[@]}" ./
fi

version=$(dpkg-parsechangelog -S Version)
rm -rf "$out"
src=$out/src/pfsfilter-$version
mkdir -p "$src"
tar -C "$root" --exclude=./build --exclude=./.git --exclude='./obj-*' \
    --exclude=./debian/tmp -cf - . | tar -C "$src" -xf -

start=$(date +%s)
(cd "$src" && dpkg-buildpackage -us -uc -b -j"$jobs") >"$out/build.log" 2>&1 || {
    tail -40 "$out/build.log" >&2
    echo "dpkg-buildpackage failed: $out/build.log" >&2
    exit 1
}
echo "dpkg-buildpackage: $(($(date +%s) - start)) s"
# The source package too, for lintian's checks of debian/ (it is not kept).
(cd "$src" && debian/rules clean && cd .. && dpkg-source -b "$(basename "$src")") \
    >>"$out/build.log" 2>&1
mv "$out"/src/*.deb "$out"/src/*.changes "$out"/src/*.buildinfo "$out"/
find "$out"/src -maxdepth 1 -name '*.ddeb' -exec mv {} "$out"/ \;
ls "$out"/*.deb

# lintian runs as root too, but says so; its verdict is the exit status.
status=0
lintian --fail-on error "$out"/*.changes "$out"/src/*.dsc >"$out/lintian.log" 2>&1 || status=$?
grep -v 'root privileges' "$out/lintian.log" || true
rm -rf "$out/src"
[ "$status" -eq 0 ] || { echo "lintian reports errors" >&2; exit 1; }
