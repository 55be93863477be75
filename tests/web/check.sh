#!/usr/bin/env bash
# The viewer in the browser, end to end: `make web`, then the WebAssembly
# module under Node against the native pfsconv (node_check.js) and the page
# in headless Chromium (browser_check.js). Uses the native tools of
# build/default; installs the Debian packages it needs when missing.
#
#   tests/web/check.sh [--screenshot docs/web-viewer.png]
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/install-deps.sh chromium nodejs
start=$(date +%s)
PFS_WEB_WERROR=1 make --no-print-directory web
built=$(date +%s)

pfsconv=build/default/cli/pfsconv
make_samples=build/default/tools/pfs_make_samples
# The native side: CI has built it already (make test).
[ -x "$pfsconv" ] && [ -x "$make_samples" ] || make --no-print-directory build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
docs=(examples/*.doc)
# The real documents of the shared corpus, when it lies beside the tree.
for doc in "${PFS_CORPUS_DIR:-../shared/corpus}"/*; do
    if [ -f "$doc" ] && "$pfsconv" --identify "$doc" | grep -qv ': not a PFS document$'; then
        docs+=("$doc")
    fi
done

# A damaged document: the first fuzz input (its control bytes cut off) that
# the native converter finds damaged. A file of another kind beside it.
damaged=
for input in fuzz/corpus/open_read/*; do
    tail -c +5 "$input" > "$work/damaged.doc"
    said=$("$pfsconv" -t html "$work/damaged.doc" 2>&1 >/dev/null || true)
    if [[ $said == *'the data ends before'* ]]; then
        damaged=$work/damaged.doc
        break
    fi
done
# A document with embedded commands and characters above 127 (code page
# 437 and 866 differ there): the first fuzz input, converted without
# damage, that both switches change.
switches=
for input in fuzz/corpus/open_read/*; do
    tail -c +5 "$input" > "$work/switches.doc"
    "$pfsconv" -t html "$work/switches.doc" > "$work/plain.html" 2>/dev/null || continue
    "$pfsconv" -t html --drop-commands "$work/switches.doc" | cmp -s - "$work/plain.html" && continue
    "$pfsconv" -t html --codepage 866 "$work/switches.doc" | cmp -s - "$work/plain.html" && continue
    switches=$work/switches.doc
    break
done
# A document with an unreadable sector: the imaging tools' filler over the
# sector at byte 4096 of its body.
"$make_samples" --format first-choice3 --size-mib 0.015 -o "$work/gap.doc"
for i in $(seq 32); do printf -- '-=[BAD SECTOR]=-'; done |
    dd of="$work/gap.doc" bs=512 seek=8 conv=notrunc status=none
printf 'Shopping list\r\nbread, milk\r\n' > "$work/notes.txt"
"$make_samples" --format write-b --size-mib 256 -o "$work/large.doc"

timeout 300 node tests/web/node_check.js --web build/web --pfsconv "$pfsconv" \
    --fuzz-corpus fuzz/corpus/open_read --large "$work/large.doc" "${docs[@]}" "$work/gap.doc"
timeout 300 node tests/web/browser_check.js --web build/web --pfsconv "$pfsconv" \
    ${damaged:+--damaged "$damaged"} ${switches:+--switches "$switches"} \
    --gap "$work/gap.doc" --not-pfs "$work/notes.txt" --large "$work/large.doc" \
    "$@" "${docs[@]}"
echo "web check: build $(( built - start )) s, checks $(( $(date +%s) - built )) s"
