#!/usr/bin/env bash
# Draws the first page of a document converted to PDF by pfsconv -t pdf, as
# poppler's pdftoppm renders it: the picture of the README's PDF route.
#   tools/pdf-picture.sh DOCUMENT [OUT.png]     (default docs/pdf-example.png)
# Needs the default build; installs poppler-utils and netpbm when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
doc=${1:?usage: tools/pdf-picture.sh DOCUMENT [OUT.png]}
out=${2:-docs/pdf-example.png}

bash tools/install-deps.sh poppler-utils netpbm

work=$(mktemp -d "${TMPDIR:-/tmp}/pfs-pdf-picture.XXXXXX")
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=0 build/default/cli/pfsconv -t pdf -o "$work/doc.pdf" "$doc"
pdftoppm -r 64 -f 1 -l 1 -singlefile "$work/doc.pdf" "$work/page"
# The page framed in grey on a white margin, as the ODT picture.
pnmmargin -color grey60 1 "$work/page.ppm" | pnmmargin -white 8 | pnmtopng -compression 9 >"$out"
echo "$out: $(wc -c <"$out") bytes"
