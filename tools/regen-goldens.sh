#!/usr/bin/env bash
# Rewrites the golden files on purpose: builds the default preset, converts
# every example to text and to the trace into tests/golden/. With --samples
# it first writes the examples again with the sample generator. Review the
# diff before committing: a golden file changes only with the change that
# explains it.
set -euo pipefail
cd "$(dirname "$0")/.."

samples=false
for arg in "$@"; do
    case $arg in
    --samples) samples=true ;;
    *) echo "usage: tools/regen-goldens.sh [--samples]" >&2; exit 2 ;;
    esac
done

cmake --preset default >/dev/null
cmake --build --preset default -j4 >/dev/null
build=build/default
if $samples; then
    "$build/tools/pfs_make_samples" examples
fi
export PFSFILTER_MODULE=$PWD/$build/filter/libpfsfilter.so
mkdir -p tests/golden
for example in examples/*.doc; do
    name=$(basename "$example" .doc)
    for type in text trace; do
        "$build/cli/pfsconv" -t "$type" "$example" >"tests/golden/$name.$type"
    done
    echo "tests/golden/$name.{text,trace}"
done
git status --short examples tests/golden
