#!/usr/bin/python3
"""Loads the HTML of each document in headless Chromium and checks that the
page shows what the JSON form of the same document says.

    browser_check.py WORKDIR NAME...

WORKDIR holds NAME.html and NAME.json for every NAME (from `pfsconv -t html`
and `-t json`). For each document:
  1. dom_check.js runs in the page (--dump-dom) and compares the DOM and its
     layout with the JSON: running lines, runs and their attributes,
     alignment, indentation, line spacing, tab positions, page breaks;
  2. a screenshot of the page shows the ink where the samples that script
     reported say: bold darker than plain text, a rule under underlined
     text, indented lines starting where they should, decimal points of one
     stop in one column, centred and right-aligned lines where their boxes
     are, the running lines above the body, the page rules;
  3. the page printed to PDF starts a new page at every page break, and
     every page starts with the header's lines and ends with the footer's;
  4. for the documents named in PFS_SCREEN_CHECK (space-separated; all when
     unset), screen_check.js shows the page fitting a phone's width (390 px)
     with its columns, and the dark scheme dark with readable commands.
Exit status 0 when every check passed.
"""
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

CHROMIUM = os.environ.get("CHROMIUM", "chromium")
TIMEOUT = 90


def run_chromium(args):
    profile = tempfile.mkdtemp(prefix="pfs-chromium-")
    command = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
               "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + profile, "--hide-scrollbars",
               "--force-device-scale-factor=1"]
    if os.geteuid() == 0:
        command.append("--no-sandbox")  # Chromium refuses to run as root otherwise
    try:
        result = subprocess.run(command + args, capture_output=True, text=True,
                                timeout=TIMEOUT, stdin=subprocess.DEVNULL)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return result


def check_page(workdir, name):
    with open(os.path.join(workdir, name + ".html"), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(workdir, name + ".json"), encoding="utf-8") as f:
        doc = json.load(f)
    expect = json.dumps(doc).replace("</", "<\\/")
    script = ("<script>window.PFS_EXPECT = " + expect + ";</script>\n"
              '<script src="dom_check.js"></script>\n')
    at = page.rfind("</body>")
    if at < 0:
        return ["page: no </body>"], None, doc
    check_path = os.path.join(workdir, name + ".check.html")
    with open(check_path, "w", encoding="utf-8") as f:
        f.write(page[:at] + script + page[at:])
    result = run_chromium(["--window-size=1000,1000", "--dump-dom", "file://" + os.path.abspath(check_path)])
    found = re.search(r'<pre id="pfs-check-result"[^>]*>(.*?)</pre>', result.stdout, re.S)
    if not found:
        return ["page: the check script left no result (chromium status %d): %s"
                % (result.returncode, result.stderr[-500:])], None, doc
    report = json.loads(html.unescape(found.group(1)))
    return report["failures"], report, doc


def ink(img, b, threshold=128):
    """Dark pixels in a box of the screenshot."""
    x0, y0 = max(0, int(b["x"])), max(0, int(b["y"]))
    x1, y1 = min(img.width, int(b["x"] + b["w"] + 0.999)), min(img.height, int(b["y"] + b["h"] + 0.999))
    count = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            if img.getpixel((x, y)) < threshold:
                count += 1
    return count


def full_row(img, b, fraction):
    """Whether some row in the lower part of the box is dark across most of it."""
    x0, x1 = int(b["x"] + 1), int(b["x"] + b["w"] - 1)
    if x1 - x0 < 4:
        return False
    for y in range(int(b["y"] + b["h"] * 0.55), min(img.height, int(b["y"] + b["h"] + 3))):
        dark = sum(1 for x in range(x0, x1) if img.getpixel((x, y)) < 128)
        if dark >= fraction * (x1 - x0):
            return True
    return False


def check_screenshot(workdir, name, report):
    failures = []
    shot = os.path.join(workdir, name + ".png")
    height = max(600, min(report["pageHeight"], 16000))
    check_url = "file://" + os.path.abspath(os.path.join(workdir, name + ".check.html"))
    run_chromium(["--window-size=1000,%d" % height, "--screenshot=" + shot, check_url])
    if not os.path.exists(shot):
        return ["screenshot: none was written"]
    img = Image.open(shot).convert("L")
    s = report["samples"]

    def density(entries):
        letters = sum(e["letters"] for e in entries)
        return sum(ink(img, e["box"]) for e in entries) / letters if letters else None

    bold, normal = density(s["bold"]), density(s["normal"])
    if bold is not None and normal is not None and not bold > 1.15 * normal:
        failures.append("screenshot: bold text (%.1f dark pixels a letter) is not darker than "
                        "plain text (%.1f)" % (bold, normal))
    for e in s["underline"]:
        if not full_row(img, e["box"], 0.85):
            failures.append("screenshot: no rule under underlined %r" % e["text"])
    for e in s["normal"]:
        if re.fullmatch(r"[A-Za-z0-9 ,.]+", e["text"]) and full_row(img, e["box"], 0.85):
            failures.append("screenshot: a rule under plain %r" % e["text"])
    for e in s["indent"]:
        b, want = e["box"], e["expectedX"]
        # A glyph's box is a little taller than the line: its last rows are
        # the next line's, which starts elsewhere (a paragraph of several lines).
        rows = range(int(b["y"]) + 2, int(b["y"] + b["h"]) - 3)
        columns = [x for x in range(int(want - 10), int(want + 10))
                   if any(img.getpixel((x, y)) < 128 for y in rows)]
        # The ink starts where the face Chromium drew with puts it in the
        # cell (the anti-aliased edge may stay below the threshold).
        ink_x = e["inkX"]
        if not columns or not (ink_x - 1.5 <= columns[0] <= ink_x + 2):
            failures.append("screenshot: a line meant to start at x=%.1f (its ink at %.1f) starts at %s"
                            % (want, ink_x, columns[0] if columns else "no ink"))
    for e in s.get("aligned", []):
        b = e["box"]
        columns = [x for x in range(max(0, int(b["x"]) - 2), min(img.width, int(b["x"] + b["w"]) + 2))
                   if any(img.getpixel((x, y)) < 128 for y in range(int(b["y"]), int(b["y"] + b["h"])))]
        # A glyph's ink may lie half a column inside its cell ('.', 'l').
        slack = 0.6 * 9.6
        if not columns or abs(columns[0] - e["inkLeft"]) > slack or abs(columns[-1] + 1 - e["inkRight"]) > slack:
            failures.append("screenshot: a %s-aligned line shows ink at %s, expected %.1f to %.1f"
                            % (e["alignment"], (columns[0], columns[-1]) if columns else "none",
                               e["inkLeft"], e["inkRight"]))
    groups = {}
    for e in s["decimal"]:
        b = e["box"]
        points = [(x, y) for y in range(int(b["y"]), int(b["y"] + b["h"]))
                  for x in range(max(0, int(b["x"])), int(b["x"] + b["w"])) if img.getpixel((x, y)) < 128]
        if points:
            groups.setdefault(e["stop"], []).append(sum(p[0] for p in points) / len(points))
    for stop, xs in groups.items():
        if max(xs) - min(xs) > 1.5:
            failures.append("screenshot: decimal points of the stop at %d twips stand at %s"
                            % (stop, ", ".join("%.1f" % x for x in xs)))
    if "header" in s:
        if ink(img, s["header"]) == 0:
            failures.append("screenshot: the running lines show no ink")
        if "main" in s and s["header"]["y"] + s["header"]["h"] > s["main"]["y"] + 0.5:
            failures.append("screenshot: the running lines do not stand above the body")
    for e in s["hr"]:
        b = dict(e["box"])
        b["y"] -= 1
        b["h"] += 2
        if ink(img, b, threshold=200) < 0.3 * b["w"]:
            failures.append("screenshot: a page break shows no rule")
    return failures


def check_screens(workdir, name):
    """The page on a phone's width in the light scheme and on a desktop's in
    the dark one (screen_check.js)."""
    with open(os.path.join(workdir, name + ".html"), encoding="utf-8") as f:
        page = f.read()
    at = page.rfind("</body>")
    path = os.path.join(workdir, name + ".screen.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page[:at] + '<script src="screen_check.js"></script>\n' + page[at:])
    # A headless window is at least 500 px wide: the phone is a frame of
    # 390 px, whose page hands its findings up to the top document.
    phone = os.path.join(workdir, name + ".phone.html")
    with open(phone, "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE html><html><body style="margin:0">'
                '<script>addEventListener("message", e => { const p = document.createElement("pre");'
                ' p.id = "pfs-screen-result"; p.textContent = e.data; document.body.appendChild(p); });'
                '</script><iframe src="%s" style="width:390px;height:844px;border:0"></iframe>'
                '</body></html>' % html.escape(os.path.basename(path)))
    failures = []
    for label, target, args, dark in (
            ("phone", phone, ["--window-size=500,900"], False),
            ("dark", path, ["--window-size=1000,800", "--force-dark-mode"], True)):
        result = run_chromium(args + ["--virtual-time-budget=3000", "--dump-dom",
                                      "file://" + os.path.abspath(target)])
        found = re.search(r'<pre id="pfs-screen-result"[^>]*>(.*?)</pre>', result.stdout, re.S)
        if not found:
            failures.append("%s: the screen script left no result" % label)
            continue
        report = json.loads(html.unescape(found.group(1)))
        failures += ["%s: %s" % (label, f) for f in report["failures"]]
        sheet = [int(float(v)) for v in re.findall(r"[\d.]+", report.get("sheet", "0 0 0"))[:3]]
        if dark != (sum(sheet) < 3 * 128):
            failures.append("%s: the sheet is %s" % (label, report.get("sheet")))
    return failures


def words(text):
    return re.sub(r"\s+", " ", text).strip()


def check_print(workdir, name, doc):
    """Every page break of the document starts a new page of the PDF."""
    pdf = os.path.join(workdir, name + ".pdf")
    url = "file://" + os.path.abspath(os.path.join(workdir, name + ".html"))
    run_chromium(["--no-pdf-header-footer", "--print-to-pdf=" + pdf, url])
    if not os.path.exists(pdf):
        return ["print: no PDF was written"]
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True,
                          timeout=TIMEOUT).stdout
    pages = [words(p) for p in text.split("\f")]
    failures = []
    # Every printed page holds the header's lines at its head and the
    # footer's at its foot; the body's text lies between them.
    def running_words(kind):
        return [words("".join(r.get("text", " ") for r in p["runs"]))
                for sub in doc["layout"]["running"] if sub.get("kind", "header") == kind
                for p in sub["paragraphs"] if p["type"] == "paragraph"]
    head = " ".join(w for w in running_words("header") if w)
    foot = " ".join(w for w in running_words("footer") if w)
    printed = [p for p in pages if p]
    for n, p in enumerate(printed, 1):
        if head and not p.startswith(head):
            failures.append("print: page %d does not start with the header %r" % (n, head[:30]))
        if foot and not p.endswith(foot):
            failures.append("print: page %d does not end with the footer %r" % (n, foot[:30]))
    pages = [p[len(head):].strip() if head and p.startswith(head) else p for p in pages]
    body = doc["body"]
    breaks = [i for i, e in enumerate(body) if e["type"] == "pageBreak"]
    if len([p for p in pages if p]) < len(breaks) + 1:
        failures.append("print: %d pages for %d page breaks" % (len([p for p in pages if p]), len(breaks)))
    for i in breaks:
        following = next((e for e in body[i + 1:] if e["type"] == "paragraph"
                          and words("".join(r.get("text", " ") for r in e["runs"]))), None)
        if following is None:
            continue
        start = words("".join(r.get("text", " ") for r in following["runs"]))[:12]
        if not any(p.startswith(start) for p in pages[1:]):
            failures.append("print: %r after a page break does not start a page" % start)
    return failures


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    workdir, names = sys.argv[1], sys.argv[2:]
    here = os.path.dirname(os.path.abspath(__file__))
    for script in ("dom_check.js", "screen_check.js"):
        shutil.copy(os.path.join(here, script), workdir)
    screens = os.environ.get("PFS_SCREEN_CHECK")
    screens = set(screens.split()) if screens is not None else set(names)
    failed = 0
    for name in names:
        failures, report, doc = check_page(workdir, name)
        if report is not None:
            failures += check_screenshot(workdir, name, report)
        failures += check_print(workdir, name, doc)
        if name in screens:
            failures += check_screens(workdir, name)
        checks = report["checks"] if report else 0
        if failures:
            failed += 1
            print("%s: FAILED (%d DOM checks)" % (name, checks))
            for f in failures:
                print("  " + f)
        else:
            print("%s: ok (%d DOM checks, screenshot, print%s)"
                  % (name, checks, ", screens" if name in screens else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
