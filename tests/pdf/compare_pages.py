#!/usr/bin/python3
"""Compares a PDF of pfsconv -t pdf with pfsconv -t text --layout of the
same document, page by page:

- pdfinfo's page count is the number of pages of the text (a form feed
  ends each);
- pdftotext -layout -fixed 7.2 of each page has the text page's lines with
  text, in the same order and the same columns (whitespace at line ends
  ignored);
- the lines stand on the same rows: the first line with text on the same
  row of the paper (a text page is the paper's lines), the distances
  between the lines with text, taken from the words' positions (pdftotext
  -bbox) in lines of 1/6 inch, the text page's. pdftotext's layout mode itself leaves out some
  single blank lines (it groups lines into blocks by their spacing), so the
  blank lines are compared through the positions, exactly.

    compare_pages.py FILE.pdf FILE.txt     exit status 1 and a report when
                                           they differ
"""
import re
import subprocess
import sys

LINE_POINTS = 12.0


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True).stdout.decode("utf-8")


def text_pages(path):
    with open(path, encoding="utf-8") as f:
        pieces = f.read().split("\f")
    if pieces and not pieces[-1].strip("\n"):
        pieces.pop()
    return [[line.rstrip() for line in piece.split("\n")] for piece in pieces]


def marked(lines):
    """The lines with text and their line numbers."""
    return [(i, line) for i, line in enumerate(lines) if line.strip()]


def word_rows(pdf, page):
    """The rows of the page's words, top down: each the top of its highest
    word, in points. Words whose tops lie closer than a quarter line are one
    row (faces of one size differ a little in their ascent)."""
    html = run("pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-")
    rows = []
    for top in sorted(float(y) for y in re.findall(r'<word [^>]*yMin="([0-9.]+)"', html)):
        if not rows or top - rows[-1] > LINE_POINTS / 4:
            rows.append(top)
    return rows


def compare(pdf, txt):
    problems = []
    pages = text_pages(txt)
    info = run("pdfinfo", pdf)
    count = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    if count != len(pages):
        return ["%d pages in the PDF, %d in the text" % (count, len(pages))]
    for number, lines in enumerate(pages, 1):
        want = marked(lines)
        got = [line.rstrip() for line in
               run("pdftotext", "-layout", "-fixed", "7.2", "-enc", "UTF-8", "-f", str(number),
                   "-l", str(number), pdf, "-").replace("\f", "").split("\n")]
        got = [line for line in got if line.strip()]
        if got != [line for _, line in want]:
            problems.append("page %d: the lines differ" % number)
            for k in range(max(len(got), len(want))):
                w = want[k][1] if k < len(want) else "(none)"
                g = got[k] if k < len(got) else "(none)"
                if w != g:
                    problems.append("  text: %r\n  PDF:  %r" % (w, g))
                    break
            continue
        tops = word_rows(pdf, number)
        if len(tops) != len(want):
            problems.append("page %d: %d rows of words in the PDF for %d lines of text"
                            % (number, len(tops), len(want)))
            continue
        # The page is the paper's lines: the first line with text stands on
        # the same row of the paper, counted from its top edge (a word's box
        # is the face's, whose ascent may reach a little above the row).
        if abs(tops[0] / LINE_POINTS - want[0][0]) > 0.5:
            problems.append("page %d: the first line of text stands on row %.2f of the paper, "
                            "on row %d in the text" % (number, tops[0] / LINE_POINTS, want[0][0]))
            continue
        for k in range(1, len(want)):
            rows = (tops[k] - tops[0]) / LINE_POINTS
            if abs(rows - (want[k][0] - want[0][0])) > 0.25:
                problems.append("page %d: %r stands %.2f lines below the first line of text, "
                                "%d in the text" % (number, want[k][1], rows, want[k][0] - want[0][0]))
                break
    return problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    problems = compare(sys.argv[1], sys.argv[2])
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
