#!/usr/bin/env bash
# The pages of every page output compared with the laid-out text, page by
# page and line for line (tests/pdf/compare_pages.py: the page count, the
# lines with text in their columns, runs of spaces counted exactly, and
# their rows on the paper): the PDF as pfsconv paints it, the ODT and the
# RTF as LibreOffice lays them out (one LibreOffice process converts them
# all to PDF). The documents: the examples, the real documents of the
# shared corpus, and the generated multi-page ones of
# pfs_make_samples --page-checks (a table aligned with spaces, double
# spacing, lone lines at page ends, running lines on every page, a narrow
# page with a centred header of two lines and words longer than the line).
# Needs the default build (make test); installs LibreOffice and
# poppler-utils when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh libreoffice-writer-nogui poppler-utils

build=build/default
pfsconv=$build/cli/pfsconv
work=$(mktemp -d "${TMPDIR:-/tmp}/pfs-page-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/docs" "$work/out" "$work/lo" "$work/home"

fail=0
problem() {
    echo "FAIL: $*" >&2
    fail=1
}

shopt -s nullglob
"$build/tools/pfs_make_samples" --page-checks "$work/docs" >/dev/null
docs=(examples/*.doc "$work"/docs/*.doc)
corpus=${PFS_CORPUS_DIR:-../shared/corpus}
for doc in "$corpus"/*; do
    if [ -f "$doc" ] && timeout 60 "$pfsconv" --identify "$doc" | grep -qv ': not a PFS document$'; then
        docs+=("$doc")
    fi
done

# Each document's outputs under a name of its own: NAME.txt (the laid-out
# text), NAME.pdf, NAME-odt.odt, NAME-rtf.rtf (LibreOffice names its PDFs
# after them).
for doc in "${docs[@]}"; do
    name=$(basename "$doc")
    name=${name%.*}
    timeout 60 "$pfsconv" -t text --layout "$doc" >"$work/out/$name.txt" ||
        problem "$doc: pfsconv -t text --layout failed"
    for type in pdf odt rtf; do
        out="$work/out/$name-$type.$type"
        [ $type = pdf ] && out="$work/lo/$name-pdf.pdf"
        timeout 60 "$pfsconv" -t $type -o "$out" "$doc" 2>/dev/null || problem "$doc: pfsconv -t $type failed"
    done
done

office=("$work"/out/*.odt "$work"/out/*.rtf)
HOME="$work/home" timeout -k 10 600 soffice --headless --norestore --nologo \
    "-env:UserInstallation=file://$work/profile" --convert-to pdf --outdir "$work/lo" \
    "${office[@]}" >"$work/lo.log" 2>&1 || { cat "$work/lo.log" >&2; problem "LibreOffice: --convert-to pdf"; }

compared=0
for doc in "${docs[@]}"; do
    name=$(basename "$doc")
    name=${name%.*}
    for type in pdf odt rtf; do
        pdf="$work/lo/$name-$type.pdf"
        if [ ! -s "$pdf" ]; then
            problem "$doc: no PDF of the $type output"
            continue
        fi
        if ! /usr/bin/python3 tests/pdf/compare_pages.py "$pdf" "$work/out/$name.txt" >"$work/compare.log"; then
            problem "$doc: the pages of the $type output differ from the laid-out text:"
            head -n 6 "$work/compare.log" >&2
        fi
        compared=$((compared + 1))
    done
done

[ $fail -eq 0 ] && echo "page check: ${#docs[@]} documents, $compared page outputs matched page for page"
exit $fail
