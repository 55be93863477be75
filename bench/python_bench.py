#!/usr/bin/env python3
"""The Python package against pfsconv, side by side in one run: run by
bench/run.py with the interpreter of a venv where pfsfilter is installed
(--python), printing one JSON row per measure for run.py's table.

    VENV/bin/python bench/python_bench.py --build build/release [--pairs 11]
        [--size-mib 16] [--files 3000] [--jobs 4] [--events-mib 1024] [--smoke]

Each ratio is the median over alternating pairs of the two throughputs:
the package's call in this process, pfsconv as a process on the same file.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import pfsfilter

FORMATS = ["write-a", "write-b", "ibm-writing-assistant", "prowrite1", "prowrite2",
           "first-choice2", "first-choice3"]


def process_time(cmd):
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        subprocess.run(cmd, stdout=null, stderr=null, check=False)
    return time.perf_counter() - start


def call_time(fn):
    start = time.perf_counter()
    fn()
    return time.perf_counter() - start


def ratio_of_pairs(theirs, mine, n):
    """Median of time(theirs) / time(mine): above 1, mine is faster."""
    ratios = []
    for i in range(n):
        if i % 2 == 0:
            a = theirs()
            b = mine()
        else:
            b = mine()
            a = theirs()
        ratios.append(a / b if b > 0 else float("inf"))
    return statistics.median(ratios)


def row(what, value, target=None, met=None):
    print(json.dumps({"what": what, "value": value, "target": target, "met": met}), flush=True)


def rss_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--pairs", type=int, default=11)
    ap.add_argument("--size-mib", type=float, default=16)
    ap.add_argument("--files", type=int, default=3000)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--events-mib", type=float, default=1024)
    ap.add_argument("--smoke", action="store_true")
    args = ap.parse_args()
    if args.smoke:
        args.pairs, args.size_mib, args.files, args.events_mib = 1, 0.25, 40, 1
    pfsconv = os.path.join(args.build, "cli", "pfsconv")
    gen = os.path.join(args.build, "tools", "pfs_make_samples")
    work = tempfile.mkdtemp(prefix="pfspybench.")
    try:
        doc = os.path.join(work, "large.doc")
        subprocess.run([gen, "--format", "prowrite2", "--size-mib", str(args.size_mib),
                        "-o", doc], check=True)
        text = lambda: process_time([pfsconv, "-t", "text", doc])
        r = ratio_of_pairs(text, lambda: call_time(lambda: pfsfilter.convert(doc, "text")),
                           args.pairs)
        row("python convert(src, 'text') / pfsconv -t text throughput, %s MiB" % args.size_mib,
            "%.2f" % r, ">= 0.9", r >= 0.9)
        r = ratio_of_pairs(text, lambda: call_time(lambda: pfsfilter.read(doc)), args.pairs)
        row("python read(src) / pfsconv -t text throughput, %s MiB" % args.size_mib,
            "%.2f" % r, ">= 0.3", r >= 0.3)

        batch = os.path.join(work, "batch")
        os.makedirs(batch)
        for i in range(args.files):
            subprocess.run([gen, "--format", FORMATS[i % 7], "--size-mib", "0.002",
                            "--seed", str(i), "-o", os.path.join(batch, "d%05d.doc" % i)],
                           check=True)

        def tree_pfsconv():
            out = tempfile.mkdtemp(dir=work)
            t = process_time([pfsconv, "-r", "-j", str(args.jobs), "-t", "text", "-o", out, batch])
            shutil.rmtree(out)
            return t

        def tree_python():
            out = tempfile.mkdtemp(dir=work)
            t = call_time(lambda: pfsfilter.convert_tree(batch, out, "text", jobs=args.jobs))
            shutil.rmtree(out)
            return t

        r = ratio_of_pairs(tree_pfsconv, tree_python, max(1, args.pairs // 2))
        row("python convert_tree / pfsconv -r throughput, %d files, %d jobs"
            % (args.files, args.jobs), "%.2f" % r, ">= 0.9", r >= 0.9)

        big = os.path.join(work, "events.doc")
        subprocess.run([gen, "--format", "prowrite2", "--size-mib", str(args.events_mib),
                        "-o", big], check=True)
        it = pfsfilter.events(big)
        next(it)
        start = peak = rss_bytes()
        for n, _ in enumerate(it):
            if n % 65536 == 0:
                peak = max(peak, rss_bytes())
        growth = (max(peak, rss_bytes()) - start) / 2**20
        row("python events() resident growth over a %s MiB document (MiB)" % args.events_mib,
            "%.1f" % growth, "< 16", growth < 16)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
