#!/usr/bin/env bash
# Checks the rich outputs of every example document, end to end through the
# built pfsconv: the HTML is valid under tidy, LibreOffice opens the RTF and
# makes a PDF of it, a JSON parser accepts the JSON, and headless Chromium
# shows the HTML as the document says (browser_check.py). Installs the
# Debian packages it needs when missing. Every step is bounded in time. The
# RTF's PDF has the footer line at the foot of every page.
#
#   tests/rich/check.sh [PFSCONV]      (default: build/default/cli/pfsconv)
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/install-deps.sh tidy chromium libreoffice-writer-nogui python3 python3-pil \
    poppler-utils fonts-dejavu-core

pfsconv=${1:-build/default/cli/pfsconv}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

shopt -s nullglob
examples=(examples/*.doc)
[ ${#examples[@]} -gt 0 ] || { echo "no example documents in examples/"; exit 1; }
# The real documents of the shared corpus, when it lies beside the tree.
corpus=${PFS_CORPUS_DIR:-../shared/corpus}
for doc in "$corpus"/*; do
    if [ -f "$doc" ] && timeout 60 "$pfsconv" --identify "$doc" | grep -qv ': not a PFS document$'; then
        examples+=("$doc")
    fi
done

# A generated narrow page: a centred header of two lines, words longer
# than the line, the three unnamed attributes.
samples=$(dirname "$pfsconv")/../tools/pfs_make_samples
if [ -x "$samples" ]; then
    "$samples" --page-checks "$work/generated" > /dev/null
    examples+=("$work/generated/narrow_page.doc")
fi

names=()
for doc in "${examples[@]}"; do
    [ -f "$doc" ] || continue
    name=$(basename "$doc")
    name=${name%.*}
    case "$doc" in examples/*) ;; "$work"/generated/*) name="generated-$name" ;; *) name="corpus-$name" ;; esac
    names+=("$name")
    for format in html rtf json; do
        timeout 60 "$pfsconv" -t "$format" -o "$work/$name.$format" "$doc" ||
            fail "$doc: pfsconv -t $format exited with $?"
    done
    # tidy: exit 0 is neither errors nor warnings. A tab's spacer holds only
    # the tab, which tidy's clean-up would drop as an empty element.
    if ! timeout 60 tidy -q -e -utf8 --drop-empty-elements no "$work/$name.html" \
            > "$work/$name.tidy" 2>&1; then
        fail "$doc: tidy: $(cat "$work/$name.tidy")"
    fi
    timeout 60 /usr/bin/python3 -c 'import json, sys; json.load(open(sys.argv[1], encoding="utf-8"))' \
        "$work/$name.json" || fail "$doc: the JSON does not parse"
done

# A truncated copy of the letter: its HTML, RTF and ODT end with the visible
# note (checked below in the PDFs that Chromium and LibreOffice make), and
# with --drop-commands no output shows its *NEW PAGE*.
head -c 1300 examples/write_b.doc > "$work/cut.doc"
for format in html rtf odt; do
    status=0
    timeout 60 "$pfsconv" -t "$format" -o "$work/cut-$format.$format" "$work/cut.doc" 2>/dev/null ||
        status=$?
    [ $status -eq 1 ] || fail "cut.doc: pfsconv -t $format exited with $status, not 1 (damaged)"
done
for format in text html rtf json; do
    if timeout 60 "$pfsconv" -t "$format" --drop-commands examples/write_b.doc | grep -qF '*NEW PAGE*'; then
        fail "write_b: -t $format --drop-commands still shows *NEW PAGE*"
    fi
done

# LibreOffice: one process converts every RTF, with a profile of its own.
mkdir -p "$work/pdf"
timeout 300 soffice --headless --norestore "-env:UserInstallation=file://$work/lo-profile" \
    --convert-to pdf --outdir "$work/pdf" "$work"/*.rtf > "$work/soffice.log" 2>&1 ||
    fail "LibreOffice exited with $?: $(tail -5 "$work/soffice.log")"
for name in "${names[@]}"; do
    pdf="$work/pdf/$name.pdf"
    if [ ! -s "$pdf" ]; then
        fail "$name.rtf: LibreOffice made no PDF"
        continue
    fi
    # The PDF holds the document's first words.
    first=$(/usr/bin/python3 - "$work/$name.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
for e in doc["body"]:
    words = "".join(r.get("text", " ") for r in e.get("runs", [])).split()
    if words and words[0].isalnum():
        print(words[0]); break
PY
)
    if [ -n "$first" ] && ! timeout 60 pdftotext "$pdf" - | grep -qF -- "$first"; then
        fail "$name.rtf: the PDF lacks the word '$first'"
    fi
    # Every page ends with the document's footer line, where it has one.
    footer=$(/usr/bin/python3 - "$work/$name.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
lines = [" ".join("".join(r.get("text", " ") for r in p["runs"]).split())
         for sub in doc["layout"]["running"] if sub.get("kind") == "footer"
         for p in sub["paragraphs"] if p["type"] == "paragraph"]
lines = [l for l in lines if l]
print(lines[-1] if lines else "")
PY
)
    if [ -n "$footer" ]; then
        pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
        for ((page = 1; page <= pages; ++page)); do
            last=$(timeout 60 pdftotext -f "$page" -l "$page" "$pdf" - |
                   sed -e 's/\f//g' -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//' |
                   { grep -v -x '' || true; } | tail -n 1)
            [ "$last" = "$footer" ] ||
                fail "$name.rtf: page $page ends with '$last', not the footer '$footer'"
        done
    fi
done

# The truncated copy's pages end with the note, in every paged output.
timeout 300 soffice --headless --norestore "-env:UserInstallation=file://$work/lo-profile" \
    --convert-to pdf --outdir "$work/pdf" "$work/cut-rtf.rtf" "$work/cut-odt.odt" \
    >> "$work/soffice.log" 2>&1 || fail "LibreOffice exited with $?: $(tail -5 "$work/soffice.log")"
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
timeout 120 chromium --headless --disable-gpu "${sandbox[@]}" --no-pdf-header-footer \
    "--print-to-pdf=$work/pdf/cut-html.pdf" "file://$work/cut-html.html" > /dev/null 2>&1 || true
for pdf in "$work"/pdf/cut-html.pdf "$work"/pdf/cut-rtf.pdf "$work"/pdf/cut-odt.pdf; do
    if [ ! -s "$pdf" ]; then
        fail "$(basename "$pdf"): no PDF was made"
    elif ! timeout 60 pdftotext "$pdf" - | tr -s '[:space:]' ' ' |
            grep -qF '[The rest of this document is missing: the file ends at byte 1300.]'; then
        fail "$(basename "$pdf"): the truncated letter does not end with the note"
    fi
done

# The page on a phone's width and in the dark scheme: the letter (commands)
# and the real documents (a title line as wide as the text).
screens=(write_b)
for name in "${names[@]}"; do
    case "$name" in corpus-*) screens+=("$name") ;; esac
done
PFS_SCREEN_CHECK="${screens[*]}" \
    timeout 900 /usr/bin/python3 tests/rich/browser_check.py "$work" "${names[@]}" ||
    fail "the browser check"

[ $failed -eq 0 ] && echo "rich outputs: ${#names[@]} documents ok (tidy, LibreOffice, JSON, Chromium)"
exit $failed
