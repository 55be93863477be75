#!/usr/bin/python3
"""A batch of generated documents converted in parallel, checked against
the same files converted one at a time.

    batch_check.py PFSCONV EXAMPLES_DIR COUNT [FORMAT] [JOBS]

Makes COUNT files in a folder tree: copies of the example documents under
other names (.doc, .txt, no extension: the content decides), copies cut
short at random offsets, copies with bytes changed, files that are not PFS
documents (text, random bytes, empty). Converts the tree with
`pfsconv -t FORMAT -r -j JOBS -o OUT`, then every file alone with
`pfsconv -t FORMAT -o FILE`, and checks that the batch's summary counts
what the single runs found, that each output is there exactly when it
should be and equals the single run's, that no temporary file is left, and
that the exit status follows the rule (0 unless a file is damaged or
failed). Prints the timing of the batch.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

TRUNCATED = "the data ends before the end of the document"


def make_tree(root, examples, count, rng):
    """Writes count files under root; returns their paths."""
    docs = [open(os.path.join(examples, name), "rb").read() for name in sorted(os.listdir(examples))
            if os.path.isfile(os.path.join(examples, name))]
    paths = []
    for i in range(count):
        folder = os.path.join(root, "box%d" % (i % 7), "year%d" % (i % 3))
        os.makedirs(folder, exist_ok=True)
        kind = rng.random()
        doc = rng.choice(docs)
        if kind < 0.55:
            data, ext = doc, rng.choice([".doc", ".txt", "", ".fc", ".pw"])
        elif kind < 0.75:
            data, ext = doc[:rng.randrange(1, len(doc))], ".doc"
        elif kind < 0.85:
            data = bytearray(doc)
            for _ in range(rng.randrange(1, 20)):
                data[rng.randrange(len(data))] = rng.randrange(256)
            data, ext = bytes(data), ".doc"
        elif kind < 0.93:
            data, ext = ("Meeting notes %d\nnot a PFS document\n" % i).encode(), ".doc"
        elif kind < 0.98:
            data, ext = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 3000))), ".bin"
        else:
            data, ext = b"", ".doc"
        path = os.path.join(folder, "file%04d%s" % (i, ext))
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    return paths


def single(pfsconv, fmt, path, out):
    r = subprocess.run([pfsconv, "-t", fmt, "-o", out, path], capture_output=True, text=True,
                       timeout=60, stdin=subprocess.DEVNULL)
    if r.returncode == 0:
        return "converted"
    if TRUNCATED in r.stderr:
        return "damaged"
    if "not a PFS document" in r.stderr:
        return "notPfs"
    return "failed"


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    pfsconv, examples, count = os.path.abspath(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    fmt = sys.argv[4] if len(sys.argv) > 4 else "json"
    jobs = sys.argv[5] if len(sys.argv) > 5 else "4"
    ext = {"text": ".txt", "trace": ".trace"}.get(fmt, "." + fmt)
    rng = random.Random(count)  # the same tree for the same count
    work = tempfile.mkdtemp(prefix="pfs-batch-")
    failures = []
    try:
        tree = os.path.join(work, "tree")
        paths = make_tree(tree, examples, count, rng)
        out = os.path.join(work, "out")
        start = time.monotonic()
        batch = subprocess.run([pfsconv, "-t", fmt, "-r", "-j", jobs, "-o", out, tree],
                               capture_output=True, text=True, timeout=1800,
                               stdin=subprocess.DEVNULL)
        elapsed = time.monotonic() - start

        expected = {"converted": 0, "damaged": 0, "notPfs": 0, "failed": 0}
        single_dir = os.path.join(work, "single")
        for path in paths:
            rel = os.path.relpath(path, tree)
            target = os.path.join(single_dir, os.path.splitext(rel)[0] + ext)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            outcome = single(pfsconv, fmt, path, target)
            expected[outcome] += 1
            produced = os.path.join(out, os.path.splitext(rel)[0] + ext)
            should_exist = outcome in ("converted", "damaged")
            if os.path.exists(produced) != should_exist:
                failures.append("%s (%s): the batch output %s" % (
                    rel, outcome, "is missing" if should_exist else "should not exist"))
            elif should_exist and open(produced, "rb").read() != open(target, "rb").read():
                failures.append("%s: the batch output differs from the single run's" % rel)

        summary = "pfsconv: %d files: %d converted, %d damaged, %d not PFS documents, 0 skipped, %d failed" % (
            count, expected["converted"], expected["damaged"], expected["notPfs"], expected["failed"])
        last = batch.stderr.rstrip("\n").split("\n")[-1]
        if last != summary:
            failures.append("summary is %r, expected %r" % (last, summary))
        status = 1 if expected["damaged"] or expected["failed"] else 0
        if batch.returncode != status:
            failures.append("exit status %d, expected %d" % (batch.returncode, status))
        leftovers = [n for _, _, names in os.walk(out) for n in names if n.startswith(".")]
        if leftovers:
            failures.append("temporary files left: %s" % leftovers[:5])
        if "\r" in batch.stderr:
            failures.append("a progress bar was drawn on a stderr that is not a terminal")
        messages = [l for l in batch.stderr.split("\n")[:-2] if l]
        if len(messages) != expected["damaged"] + expected["failed"]:
            failures.append("%d messages for %d damaged and failed files" % (
                len(messages), expected["damaged"] + expected["failed"]))
        for line in messages:
            if not re.match(r"^%s/.+: .+$" % re.escape(tree), line):
                failures.append("message not of the form PATH: reason: %r" % line)
                break
        print("%s -j %s: %s in %.2f s (%.0f files/s)" % (
            fmt, jobs, last, elapsed, count / elapsed if elapsed > 0 else 0))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for f in failures[:20]:
        print("FAILED: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
