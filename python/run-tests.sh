#!/usr/bin/env bash
# The package's pytest suite, on the package installed from this tree into a
# venv of /usr/bin/python3 (python/install.sh), against the pfsconv of the
# same build folder.
#
#     python/run-tests.sh [PYTEST_ARGS...]    PFSFILTER_CMAKE_BUILD (build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PFSFILTER_CMAKE_BUILD:-build/default}
venv=$(realpath -m "${PFSFILTER_VENV:-build/python-venv}")
bash python/install.sh "$build" "$venv"
# From python/tests, so that the source folder python/pfsfilter is not the
# package imported.
cd python/tests
PFSFILTER_BUILD=$(cd ../.. && cd "$build" && pwd) "$venv/bin/python" -m pytest -q -p no:cacheprovider "$@" .
