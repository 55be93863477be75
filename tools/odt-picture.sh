#!/usr/bin/env bash
# Draws the first two pages of a document converted to OpenDocument, side by
# side, as LibreOffice lays them out: the picture of the README's ODT route.
#   tools/odt-picture.sh DOCUMENT [OUT.png]     (default docs/odt-example.png)
# Needs the default build; installs LibreOffice, poppler-utils and netpbm
# when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
doc=${1:?usage: tools/odt-picture.sh DOCUMENT [OUT.png]}
out=${2:-docs/odt-example.png}

bash tools/install-deps.sh libreoffice-writer-nogui poppler-utils netpbm

work=$(mktemp -d "${TMPDIR:-/tmp}/pfs-odt-picture.XXXXXX")
trap 'rm -rf "$work"' EXIT
build/default/cli/pfsconv -t odt -o "$work/doc.odt" "$doc"
HOME="$work" timeout -k 10 300 soffice --headless --norestore --nologo \
    "-env:UserInstallation=file://$work/profile" --convert-to pdf --outdir "$work" \
    "$work/doc.odt" >/dev/null
pdftoppm -r 64 -f 1 -l 2 "$work/doc.pdf" "$work/page"
# Each page framed in grey on a white margin, the pages side by side.
pages=()
for p in "$work"/page-*.ppm; do
    pnmmargin -color grey60 1 "$p" | pnmmargin -white 8 >"$p.framed"
    pages+=("$p.framed")
done
mkdir -p "$(dirname "$out")"
pamcat -leftright -white "${pages[@]}" | pnmtopng -compression 9 >"$out"
echo "$out: $(wc -c <"$out") bytes"
