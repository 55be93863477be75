#!/usr/bin/env bash
# Draws the first page of a document as each paged output lays it out, side
# by side: the HTML printed by headless Chromium, the ODT turned to PDF by
# LibreOffice, and the laid-out text (-t text --layout) as a line printer
# shows it. The pictures of the README's page section.
#   tools/page-picture.sh DOCUMENT [OUT.png]   (default docs/page-example.png)
# Needs the default build; installs Chromium, LibreOffice, poppler-utils,
# netpbm and enscript when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
doc=${1:?usage: tools/page-picture.sh DOCUMENT [OUT.png]}
out=${2:-docs/page-example.png}

bash tools/install-deps.sh chromium libreoffice-writer-nogui poppler-utils netpbm enscript \
    ghostscript

work=$(mktemp -d "${TMPDIR:-/tmp}/pfs-page-picture.XXXXXX")
trap 'rm -rf "$work"' EXIT
pfsconv=build/default/cli/pfsconv
"$pfsconv" -t html -o "$work/html.html" "$doc"
"$pfsconv" -t odt -o "$work/odt.odt" "$doc"
"$pfsconv" -t text --layout -o "$work/text.txt" "$doc"
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
timeout 120 chromium --headless --disable-gpu "${sandbox[@]}" --no-pdf-header-footer \
    "--print-to-pdf=$work/html.pdf" "file://$work/html.html" >/dev/null 2>&1
HOME="$work" timeout -k 10 300 soffice --headless --norestore --nologo \
    "-env:UserInstallation=file://$work/profile" --convert-to pdf --outdir "$work" \
    "$work/odt.odt" >/dev/null
# The laid-out text's first page on a letter page in 12-point Courier
# without margins of its own: its columns and lines are the page's (ten to
# the inch, six), the blank top margin not printed.
awk 'BEGIN { RS = "\f" } NR == 1 { printf "%s", $0 }' "$work/text.txt" |
    enscript -q -B -f Courier12 --margins=0:0:0:0 -M Letter -o "$work/text.ps" 2>/dev/null
ps2pdf "$work/text.ps" "$work/text.pdf"
pages=()
for kind in html odt text; do
    pdftoppm -r 48 -f 1 -l 1 "$work/$kind.pdf" "$work/$kind"
    p=$(ls "$work/$kind"-*.ppm | head -n 1)
    pnmmargin -color grey60 1 "$p" | pnmmargin -white 8 >"$p.framed"
    pages+=("$p.framed")
done
mkdir -p "$(dirname "$out")"
pamcat -leftright -white "${pages[@]}" | pnmtopng -compression 9 >"$out"
echo "$out: $(wc -c <"$out") bytes"
