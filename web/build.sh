#!/usr/bin/env bash
# `make web`: the WebAssembly module and the page, as static files in
# build/web/ (web/README.md says how to serve them).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh emscripten node-acorn nodejs nlohmann-json3-dev

# em++ runs its JavaScript optimizer with the node on PATH, which finds
# Debian's acorn parser only through NODE_PATH.
acorn_dir=$(dirname "$(dpkg -L node-acorn | grep -m1 '/acorn$')")
export NODE_PATH="$acorn_dir${NODE_PATH:+:$NODE_PATH}"

jobs=${JOBS:-6}
[ "$jobs" -gt 6 ] && jobs=6
start=$(date +%s)
# PFS_WEB_WERROR=1 makes warnings errors (tests/web/check.sh sets it).
make --no-print-directory -f web/wasm.mk -j "$jobs" OBJ=build/web-obj OUT=build/web \
    WERROR="${PFS_WEB_WERROR:-0}"
cp web/page/index.html web/page/app.js web/page/worker.js web/page/pfs-web.js \
   web/page/style.css web/node/pfsconv.js build/web/
echo "build/web: $(( $(date +%s) - start )) s"
