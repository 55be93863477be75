#!/usr/bin/env bash
# Prints what the built module says of itself, through a host written in C
# that loads it with dlopen.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/default/tests/abi/c_host build/default/filter/libpfsfilter.so
