#!/usr/bin/env bash
# The OpenDocument route, checked end to end on every example document:
# pfsconv -t odt converts it; the package is a valid zip with the stored
# mimetype first, and its content.xml and styles.xml parse; LibreOffice
# (headless) converts each .odt to PDF and to plain text, and that text has
# the lines of the laid-out text (pfsconv -t text --layout
# --no-header-footer), line for line once blank lines, form feeds and the
# spaces at the lines' ends are dropped, every run of spaces inside a line
# counted exactly (a tab of LibreOffice's stands for any run). The PDF has a page
# at least for every stretch of text between page breaks, and every page
# ends with the document's footer line, where it has one.
# Needs the default build (make test); installs LibreOffice, poppler-utils,
# unzip and xmllint when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh libreoffice-writer-nogui poppler-utils unzip libxml2-utils

pfsconv=build/default/cli/pfsconv
media=application/vnd.oasis.opendocument.text
work=$(mktemp -d "${TMPDIR:-/tmp}/pfs-odt-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/odt" "$work/lo" "$work/text" "$work/home"

fail=0
problem() {
    echo "FAIL: $*" >&2
    fail=1
}

shopt -s nullglob
examples=(examples/*.doc)
[ ${#examples[@]} -gt 0 ] || { echo "FAIL: no example documents" >&2; exit 1; }

for doc in "${examples[@]}"; do
    [ -f "$doc" ] || continue
    name=$(basename "$doc")
    odt="$work/odt/$name.odt"
    if ! timeout 60 "$pfsconv" -t odt -o "$odt" "$doc"; then
        problem "$doc: pfsconv -t odt failed"
        continue
    fi
    # A reader recognises the package by the stored mimetype at offset 30.
    if [ "$(head -c $((38 + ${#media})) "$odt" | tail -c $((8 + ${#media})))" != "mimetype$media" ]; then
        problem "$odt: the stored mimetype is not the first member"
    fi
    if ! unzip -tqq "$odt" >/dev/null; then
        problem "$odt: not a valid zip"
    fi
    for stream in content.xml styles.xml; do
        if ! unzip -p "$odt" "$stream" | xmllint --noout --nonet - 2>"$work/xmllint.err"; then
            problem "$odt: $stream does not parse: $(head -n 3 "$work/xmllint.err")"
        fi
    done
    timeout 60 "$pfsconv" -t text --no-header-footer "$doc" >"$work/text/$name.txt" ||
        problem "$doc: pfsconv -t text failed"
    timeout 60 "$pfsconv" -t text --layout --no-header-footer "$doc" >"$work/text/$name.lines" ||
        problem "$doc: pfsconv -t text --layout failed"
    timeout 60 "$pfsconv" -t json "$doc" >"$work/text/$name.json" ||
        problem "$doc: pfsconv -t json failed"
done

# One LibreOffice run per target format for all packages; a private profile
# keeps it off the user's and lets it start on a machine that never ran it.
odts=("$work"/odt/*.odt)
lo() {
    HOME="$work/home" timeout -k 10 300 soffice --headless --norestore --nologo \
        "-env:UserInstallation=file://$work/profile" --convert-to "$1" --outdir "$work/lo" \
        "${odts[@]}" >"$work/lo.log" 2>&1 || { cat "$work/lo.log" >&2; problem "LibreOffice: --convert-to $1"; }
}
if [ ${#odts[@]} -gt 0 ]; then
    lo pdf
    lo 'txt:Text (encoded):UTF8'
fi

# The lines of a document apart from what the comparison ignores: a
# byte-order mark, form feeds, blank lines, the spaces that start and end a
# line (the margin and indentation are the paragraph's there).
normal() {
    sed -e '1s/^\xEF\xBB\xBF//' -e 's/\f//g' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$1" |
        { grep -v -x '' || true; }
}
# Line for line, runs of spaces counted exactly; only where LibreOffice's
# line holds a tab (which the laid-out text expands) does the tab with the
# spaces around it stand for any run of spaces.
same_lines() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import re, sys
want = open(sys.argv[1], encoding="utf-8").read().split("\n")
got = open(sys.argv[2], encoding="utf-8").read().split("\n")
for k in range(max(len(want), len(got))):
    w = want[k] if k < len(want) else "(none)"
    g = got[k] if k < len(got) else "(none)"
    same = re.fullmatch(r"\s*".join(re.escape(p) for p in g.split("\t")) if "\t" in g
                        else re.escape(g), w)
    if not same:
        print("line %d:\n  laid-out text: %r\n  LibreOffice:   %r" % (k + 1, w, g))
        sys.exit(1)
PY
}
# The document's footer line, as its JSON form gives it; empty without one.
footer_line() {
    /usr/bin/python3 - "$1" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
lines = [" ".join("".join(r.get("text", " ") for r in p["runs"]).split())
         for sub in doc["layout"]["running"] if sub.get("kind") == "footer"
         for p in sub["paragraphs"] if p["type"] == "paragraph"]
lines = [l for l in lines if l]
print(lines[-1] if lines else "")
PY
}

for odt in "${odts[@]}"; do
    name=$(basename "$odt" .odt)
    pdf="$work/lo/$name.pdf"
    txt="$work/lo/$name.txt"
    if [ ! -s "$pdf" ] || ! pages=$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ {print $2}'); then
        problem "$odt: LibreOffice made no PDF"
    else
        # Each stretch of text between page breaks starts a page of its own
        # (a break with nothing before it starts none).
        stretches=$(awk '/^\f$/ { n += seen; seen = 0; next } /[^[:space:]]/ { seen = 1 }
                         END { print n + seen }' "$work/text/$name.txt")
        [ "$pages" -ge "$stretches" ] ||
            problem "$odt: $pages pages in the PDF for $stretches stretches between page breaks"
        footer=$(footer_line "$work/text/$name.json")
        if [ -n "$footer" ]; then
            for ((page = 1; page <= pages; ++page)); do
                last=$(pdftotext -f "$page" -l "$page" "$pdf" - | sed -e 's/\f//g' -e 's/[[:space:]]\+/ /g' \
                       -e 's/^ //' -e 's/ $//' | { grep -v -x '' || true; } | tail -n 1)
                [ "$last" = "$footer" ] ||
                    problem "$odt: page $page ends with '$last', not the footer '$footer'"
            done
        fi
    fi
    if [ ! -f "$txt" ]; then
        problem "$odt: LibreOffice made no text"
    else
        normal "$work/text/$name.lines" >"$work/want"
        normal "$txt" >"$work/got"
        if ! same_lines "$work/want" "$work/got" >"$work/diff"; then
            problem "$name: the lines of the .odt differ from the laid-out text:"
            head -n 10 "$work/diff" >&2
        fi
    fi
done

[ $fail -eq 0 ] && echo "odt check: ${#odts[@]} examples converted and matched"
exit $fail
