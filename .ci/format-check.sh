#!/usr/bin/env bash
# Every tracked C and C++ file as .clang-format lays it out: clang-format 14
# (Debian's clang-format package) in dry-run mode, any difference an error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh clang-format
git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | xargs -0 clang-format --dry-run --Werror
