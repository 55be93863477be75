#!/usr/bin/env bash
# Regenerates the seed inputs with the document builder (and the sample
# generator's letters, where it is built) and adds them to every
# target's corpus under their SHA-1 names (what libFuzzer names its inputs).
# Inputs already there stay; run-long.sh minimises the corpus afterwards.
# Usage: fuzz/make-seeds.sh   (builds the generator in build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
. fuzz/targets.sh
build=build/default
cmake --preset default >/dev/null
cmake --build --preset default -j4 --target fuzz_seed_generator >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The sample generator's letters too, where it is built.
samples=()
if cmake --build --preset default -j4 --target pfs_make_samples >/dev/null 2>&1; then
    mkdir -p "$tmp/samples"
    "$build/tools/pfs_make_samples" "$tmp/samples" >/dev/null
    samples=("$tmp/samples")
fi
mkdir -p "$tmp/seeds"
"$build/fuzz/fuzz_seed_generator" "$tmp/seeds" "${samples[@]}"
for t in $(fuzz_document_targets "$build"); do
    mkdir -p "fuzz/corpus/$t"
    for f in "$tmp/seeds"/*; do
        cp "$f" "fuzz/corpus/$t/$(sha1sum "$f" | cut -d' ' -f1)"
    done
done
echo "seeds added to: $(fuzz_document_targets "$build" | tr '\n' ' ')"
