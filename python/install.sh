#!/usr/bin/env bash
# Installs the package pfsfilter from this tree into a virtual environment of
# Debian's interpreter (/usr/bin/python3, whose pybind11 and pytest these
# are; another python3 may come first on PATH), reusing a CMake build folder
# so that nothing is compiled twice.
#
#     python/install.sh [BUILD_DIR [VENV]]    defaults: build/default build/python-venv
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${PFSFILTER_CMAKE_BUILD:-build/default}}
venv=${2:-${PFSFILTER_VENV:-build/python-venv}}

bash tools/install-deps.sh python3-pybind11 pybind11-dev python3-pytest python3-venv python3-dev

# A build folder configured before pybind11 was installed has no extension
# target yet: configuring it again finds pybind11 now.
if [ -f "$build/CMakeCache.txt" ] && [ ! -d "$build/python/CMakeFiles/_pfsfilter.dir" ]; then
    cmake "$build" >/dev/null
fi
if [ ! -x "$venv/bin/python" ]; then
    /usr/bin/python3 -m venv --system-site-packages "$venv"
fi
if [ -f "$build/CMakeCache.txt" ]; then
    export PFSFILTER_CMAKE_BUILD=$build
fi
"$venv/bin/pip" install --quiet --no-build-isolation --no-index .
