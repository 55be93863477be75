#!/usr/bin/env bash
# The PDF route, checked end to end on every example document, the real
# document of the shared corpus and a truncated copy of an example:
# pfsconv -t pdf converts it; qpdf --check passes; pdffonts shows every font
# embedded (and subset, with a Unicode map); and the pages are those of
# pfsconv -t text --layout, page for page, line for line, in the same
# columns and on the same rows (tests/pdf/compare_pages.py). Two
# conversions with SOURCE_DATE_EPOCH set give the same bytes.
# Needs the default build (make test); installs poppler-utils and qpdf when
# they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh poppler-utils qpdf

pfsconv=${PFSCONV:-build/default/cli/pfsconv}
work=$(mktemp -d "${TMPDIR:-/tmp}/pfs-pdf-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! "$pfsconv" --help | grep -q -- '--type.*[{,]pdf[,}]'; then
    echo "FAIL: $pfsconv has no -t pdf (built without cairo, FreeType, fontconfig or the page model)" >&2
    exit 1
fi

fail=0
problem() {
    echo "FAIL: $*" >&2
    fail=1
}

shopt -s nullglob
docs=(examples/*.doc)
[ ${#docs[@]} -gt 0 ] || { echo "FAIL: no example documents" >&2; exit 1; }
# The real documents of the shared corpus, when it lies beside the tree.
corpus=${PFS_CORPUS_DIR:-../shared/corpus}
for doc in "$corpus"/*; do
    if [ -f "$doc" ] && timeout 60 "$pfsconv" --identify "$doc" | grep -qv ': not a PFS document$'; then
        docs+=("$doc")
    fi
done
# A copy that ends early: the last page ends with the note of the damage.
head -c 1500 examples/prowrite_2.doc >"$work/truncated.doc"
docs+=("$work/truncated.doc")

checked=0
for doc in "${docs[@]}"; do
    name=$(basename "$doc")
    pdf="$work/$name.pdf"
    text="$work/$name.txt"
    # A damaged document is converted up to the damage and reported (1).
    status=0
    SOURCE_DATE_EPOCH=1700000000 timeout 60 "$pfsconv" -t pdf -o "$pdf" "$doc" 2>/dev/null || status=$?
    if [ ! -s "$pdf" ] || [ $status -gt 1 ]; then
        problem "$doc: pfsconv -t pdf failed ($status)"
        continue
    fi
    SOURCE_DATE_EPOCH=1700000000 timeout 60 "$pfsconv" -t pdf -o "$pdf.again" "$doc" 2>/dev/null || true
    cmp -s "$pdf" "$pdf.again" || problem "$doc: two conversions gave different bytes"
    qpdf --check "$pdf" >"$work/qpdf.log" 2>&1 ||
        problem "$doc: qpdf --check: $(grep -v '^checking\|^PDF Version\|^File is not' "$work/qpdf.log" | head -n 5)"
    # Two header lines, then one line per font with "emb sub uni".
    if pdffonts "$pdf" | tail -n +3 | grep -v ' yes yes yes ' | grep -q .; then
        problem "$doc: a font is not embedded as a subset with a Unicode map: $(pdffonts "$pdf")"
    fi
    timeout 60 "$pfsconv" -t text --layout "$doc" >"$text" 2>/dev/null || true
    if ! /usr/bin/python3 tests/pdf/compare_pages.py "$pdf" "$text" >"$work/compare.log"; then
        problem "$doc: the PDF's pages differ from the layout text:"
        head -n 20 "$work/compare.log" >&2
    fi
    checked=$((checked + 1))
done

[ $fail -eq 0 ] && echo "pdf check: $checked documents converted and matched"
exit $fail
