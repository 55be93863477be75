"""A Ctrl-C stops a conversion or a batch on the main thread soon, as a
KeyboardInterrupt, and leaves no partial output behind."""
import os
import shutil
import signal
import subprocess
import sys

import pytest

from conftest import make_document

CHILD = r"""
import os, signal, sys, pfsfilter
signal.signal(signal.SIGINT, signal.default_int_handler)
mode, src, out = sys.argv[1:]
print("ready", flush=True)
try:
    while True:
        if mode == "convert":
            pfsfilter.convert(src, "text", out=out, force=True)
        elif mode == "read_files":
            for _ in pfsfilter.read_files([src] * 8, jobs=2):
                pass
        else:
            pfsfilter.convert_tree(src, out, "text", jobs=2, force=True)
except KeyboardInterrupt:
    left = [n for _, dirs, files in os.walk(out) for n in dirs + files
            if not n.endswith(".txt")] if os.path.isdir(out) else []
    print("stopped", left, flush=True)
"""


@pytest.mark.parametrize("mode", ["convert", "tree", "read_files"])
def test_ctrl_c(mode, tmp_path):
    doc = make_document(tmp_path / "big.doc", "prowrite2", 16)
    src = doc
    if mode == "tree":
        src = tmp_path / "disks"
        src.mkdir()
        for i in range(8):
            shutil.copy(doc, src / ("d%d.doc" % i))
    out = tmp_path / ("out.txt" if mode == "convert" else "out")
    child = subprocess.Popen([sys.executable, "-c", CHILD, mode, str(src), str(out)],
                             stdout=subprocess.PIPE, text=True)
    assert child.stdout.readline() == "ready\n"
    try:
        child.wait(0.5)
    except subprocess.TimeoutExpired:
        pass
    child.send_signal(signal.SIGINT)
    line = child.communicate(timeout=30)[0]
    assert line == "stopped []\n"
    assert child.returncode == 0
