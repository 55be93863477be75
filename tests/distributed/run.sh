#!/usr/bin/env bash
# The distributed batch's tests (pytest), on the package installed from
# this tree into a venv of /usr/bin/python3 (python/install.sh, reusing
# the CMake build folder), against the pfsconv of the same build.
#
#     tests/distributed/run.sh [PYTEST_ARGS...]    PFSFILTER_CMAKE_BUILD (build/default)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${PFSFILTER_CMAKE_BUILD:-build/default}
venv=$(realpath -m "${PFSFILTER_VENV:-build/python-venv}")
bash tools/install-deps.sh python3-distributed parallel
bash python/install.sh "$build" "$venv"
cmake --build "$build" --target pfsconv pfs_make_samples pfs_fake_module >/dev/null
build=$(cd "$build" && pwd)
# The corpora are thousands of files: made in a folder of this run's own,
# removed at the end.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd tests/distributed
PFSFILTER_BUILD=$build "$venv/bin/python" -m pytest -q -p no:cacheprovider \
    --basetemp="$scratch/pytest" "$@" .
