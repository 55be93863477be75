"""The rows of the PDF output in bench/run.py's table.

- `-t pdf` against `-t text` on the same end-to-end document (16 MiB),
  throughput, target >= 0.3;
- against the route users have without it, LibreOffice making a PDF of the
  document's ODT (`soffice --headless --convert-to pdf`), on the small
  sample letter and on a 1 MiB document: the time of LibreOffice over the
  time of `pfsconv -t pdf` (the whole process each, LibreOffice started
  once beforehand so that its profile exists). Reported, no target.
"""
import os
import re
import shutil
import statistics
import subprocess
import time


def has_pdf(pfsconv):
    out = subprocess.run([pfsconv, "--help"], capture_output=True).stdout.decode()
    return re.search(r"--type.*[{,]pdf[,}]", out) is not None


def soffice_command(work, odt):
    profile = os.path.join(work, "lo-profile")
    return ["soffice", "--headless", "--norestore", "--nologo",
            "-env:UserInstallation=file://" + profile, "--convert-to", "pdf",
            "--outdir", os.path.join(work, "lo-out"), odt]


def timed(cmd, env=None):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        subprocess.run(cmd, stdout=null, stderr=null, check=False, env=env)
    return time.perf_counter() - start


def add_rows(table, pairs, pfsconv, gen, doc, example, work, n_pairs, smoke):
    """doc: the end-to-end document; example: the sample letter."""
    if not has_pdf(pfsconv):
        table.add("-t pdf", "not built (cairo, FreeType or the page model missing)")
        return
    _, _, r = pairs([pfsconv, "-t", "text", doc], [pfsconv, "-t", "pdf", doc], n_pairs)
    table.add("prowrite2 -t pdf / -t text throughput", "%.3f" % (1 / r), ">= 0.3", 1 / r >= 0.3)

    if not shutil.which("soffice"):
        table.add("LibreOffice --convert-to pdf / pfsconv -t pdf", "soffice not installed")
        return
    env = dict(os.environ, HOME=work)
    small = [("sample letter", example)]
    if not smoke:
        one = os.path.join(work, "pdf-1mib.doc")
        subprocess.run([gen, "--format", "prowrite2", "--size-mib", "1", "-o", one], check=True)
        small.append(("1 MiB prowrite2", one))
    for name, path in small:
        odt = os.path.join(work, os.path.basename(path) + ".odt")
        subprocess.run([pfsconv, "-t", "odt", "--force", "-o", odt, path], check=True)
        office = soffice_command(work, odt)
        timed(office, env)  # the profile is made on the first start
        ours = [pfsconv, "-t", "pdf", path]
        ratios = []
        for i in range(max(1, min(n_pairs, 5))):
            if i % 2 == 0:
                a = timed(ours)
                b = timed(office, env)
            else:
                b = timed(office, env)
                a = timed(ours)
            ratios.append(b / a if a > 0 else float("inf"))
        table.add("%s: soffice --convert-to pdf of its ODT / pfsconv -t pdf, time" % name,
                  "%.0f" % statistics.median(ratios))
