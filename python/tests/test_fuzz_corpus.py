"""Whatever pfsconv survives, the package survives: every input of the
open_read fuzz corpus through read() and convert(), in one process, gives a
result or one of the package's exceptions. An input of that target is four
control bytes for the fuzz host, then the document."""
import os
import subprocess
import sys

from conftest import ROOT

CORPUS = os.path.join(ROOT, "fuzz", "corpus", "open_read")

PROBE = r"""
import os, sys, pfsfilter
counts = {}
path = os.path.join(sys.argv[2], "document")
for name in sorted(os.listdir(sys.argv[1])):
    data = open(os.path.join(sys.argv[1], name), "rb").read()[4:]
    with open(path, "wb") as f:
        f.write(data)
    for call in (lambda: pfsfilter.read(path), lambda: pfsfilter.convert(data, "text"),
                 lambda: pfsfilter.convert(path, "html"), lambda: list(pfsfilter.events(data))):
        try:
            call()
            kind = "ok"
        except pfsfilter.Error as e:
            kind = type(e).__name__
        counts[kind] = counts.get(kind, 0) + 1
print(counts)
"""


def test_the_open_read_corpus_never_crashes(tmp_path):
    done = subprocess.run([sys.executable, "-c", PROBE, CORPUS, str(tmp_path)], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=600)
    assert done.returncode == 0, done.stderr[-2000:]
    counts = eval(done.stdout)
    assert counts.get("ok", 0) > 0
    assert set(counts) <= {"ok", "NotPfsDocument", "Error"}
