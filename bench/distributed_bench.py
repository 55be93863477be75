#!/usr/bin/env python3
"""The distributed batch against pfsconv -r on one corpus of small
documents: a Dask run with 1, 2 and 4 single-threaded workers on this
machine (a scheduler and workers on 127.0.0.1, as the venv's python -m
distributed.cli.dask_worker --no-nanny --nthreads 1) and pfsconv -r -j
1/2/4, side by side, printing one JSON row per measure for bench/run.py.

    VENV/bin/python bench/distributed_bench.py --build build/release [--pairs 5]
        [--files 3000] [--smoke]

Each time is the median of runs alternating with pfsconv's; the Dask run
includes its client's walk and the records of every file, not the start of
the cluster.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

WORKERS = (1, 2, 4)


def row(what, value, target=None, met=None):
    print(json.dumps({"what": what, "value": value, "target": target, "met": met}), flush=True)


def make_corpus(root, files, gen):
    samples = os.path.join(root, "samples")
    os.makedirs(samples)
    subprocess.run([gen, samples], check=True, stdout=subprocess.DEVNULL)
    examples = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                            "examples")
    bases = [os.path.join(samples, f) for f in sorted(os.listdir(samples))]
    bases += [os.path.join(examples, f) for f in sorted(os.listdir(examples))]
    corpus = os.path.join(root, "corpus")
    for i in range(files):
        folder = os.path.join(corpus, "d%03d" % (i // 100))
        os.makedirs(folder, exist_ok=True)
        shutil.copy(bases[i % len(bases)], os.path.join(folder, "%04d.doc" % i))
    return corpus


def stop(process):
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Cluster:
    """A scheduler and n workers on 127.0.0.1, stopped by their ids."""

    def __init__(self, work, n):
        self.processes = []
        scheduler_file = os.path.join(work, "scheduler-%d.json" % n)
        quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(subprocess.Popen(
            [sys.executable, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1",
             "--port", "0", "--no-dashboard", "--scheduler-file", scheduler_file], **quiet))
        while not os.path.exists(scheduler_file):
            time.sleep(0.05)
        time.sleep(0.2)
        for _ in range(n):
            self.processes.append(subprocess.Popen(
                [sys.executable, "-m", "distributed.cli.dask_worker", "--scheduler-file",
                 scheduler_file, "--host", "127.0.0.1", "--no-nanny", "--nthreads", "1",
                 "--no-dashboard"], **quiet))
        with open(scheduler_file) as f:
            self.address = json.load(f)["address"]

    def close(self):
        for p in reversed(self.processes):
            stop(p)


def timed(fn):
    start = time.perf_counter()
    fn()
    return time.perf_counter() - start


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--pairs", type=int, default=5)
    ap.add_argument("--files", type=int, default=3000)
    ap.add_argument("--smoke", action="store_true")
    args = ap.parse_args()
    if args.smoke:
        args.pairs, args.files = 1, 40
    from distributed import Client
    import pfsfilter.distributed as pd
    pfsconv = os.path.join(args.build, "cli", "pfsconv")
    work = tempfile.mkdtemp(prefix="pfsdistbench.")
    try:
        corpus = make_corpus(work, args.files, os.path.join(args.build, "tools",
                                                              "pfs_make_samples"))
        out = os.path.join(work, "out")

        def theirs(n):
            shutil.rmtree(out, ignore_errors=True)
            return timed(lambda: subprocess.run([pfsconv, "-t", "text", "-r", "-j", str(n),
                                                 "-o", out, corpus], check=True,
                                                stderr=subprocess.DEVNULL))

        rates = {}
        for n in WORKERS:
            cluster = Cluster(work, n)
            try:
                with Client(cluster.address, timeout=60) as client:
                    client.wait_for_workers(n, timeout=60)

                    def mine():
                        shutil.rmtree(out, ignore_errors=True)
                        return timed(lambda: pd.run(client, corpus, out, "text"))

                    mine()  # the workers import the package
                    t_mine, t_theirs = [], []
                    for i in range(args.pairs):
                        pair = (mine, lambda: theirs(n)) if i % 2 == 0 else (lambda: theirs(n),
                                                                             mine)
                        a = pair[0]()
                        b = pair[1]()
                        (t_mine, t_theirs)[i % 2].append(a)
                        (t_theirs, t_mine)[i % 2].append(b)
            finally:
                cluster.close()
            rates[n] = (args.files / statistics.median(t_mine),
                        args.files / statistics.median(t_theirs))
            row("dask, %d worker%s: files/s" % (n, "s" if n > 1 else ""), "%.0f" % rates[n][0])
            row("pfsconv -r -j %d: files/s" % n, "%.0f" % rates[n][1])
        ratio = rates[4][0] / rates[4][1]
        row("dask 4 workers / pfsconv -r -j 4 throughput", "%.2f" % ratio, ">= 0.8",
            ratio >= 0.8)
        speedup = rates[4][0] / rates[1][0]
        cores = len(os.sched_getaffinity(0))
        if cores >= 4:
            row("dask speed-up, 1 to 4 workers", "%.2f" % speedup, ">= 3", speedup >= 3)
        else:
            row("dask speed-up, 1 to 4 workers (%d cores)" % cores, "%.2f" % speedup)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
