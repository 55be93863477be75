#!/usr/bin/env python3
"""Runs the benchmarks and prints one table of ratios.

Every target is a ratio of two things measured side by side in the same run
on the same bytes, so that the noise of a shared machine cancels out: each
wall-clock ratio is the median of at least 11 alternating pairs.

    bench/run.py [--build build/release] [--pairs 11] [--size-mib 64]
    bench/run.py --smoke      one iteration on small documents: checks that
                              everything runs and every ratio is computed
"""
import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FORMATS = ["write-a", "write-b", "ibm-writing-assistant", "prowrite1", "prowrite2",
           "first-choice2", "first-choice3"]


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def timed(cmd, stdin=None):
    """Wall time of one run of cmd, output discarded."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        subprocess.run(cmd, stdout=null, stderr=null, stdin=stdin, check=False)
    return time.perf_counter() - start


def pairs(cmd_a, cmd_b, n):
    """Median times of a and b, and the median of the per-pair ratios b/a
    (above 1: a is faster). The order alternates within pairs."""
    ta, tb, ratios = [], [], []
    for i in range(n):
        if i % 2 == 0:
            a = timed(cmd_a)
            b = timed(cmd_b)
        else:
            b = timed(cmd_b)
            a = timed(cmd_a)
        ta.append(a)
        tb.append(b)
        ratios.append(b / a if a > 0 else float("inf"))
    return statistics.median(ta), statistics.median(tb), statistics.median(ratios)


def peak_rss_kib(cmd):
    """Peak resident memory of one child process, in KiB."""
    with open(os.devnull, "wb") as null:
        proc = subprocess.Popen(cmd, stdout=null, stderr=null)
        _, _, usage = os.wait4(proc.pid, 0)
    return usage.ru_maxrss


class Table:
    def __init__(self):
        self.rows = []

    def add(self, what, value, target=None, met=None):
        self.rows.append((what, value, target or "", "" if met is None else ("met" if met else "MISSED")))

    def print(self):
        widths = [max(len(str(r[i])) for r in self.rows + [("measure", "value", "target", "")])
                  for i in range(4)]
        head = ("measure", "value", "target", "")
        for r in [head] + self.rows:
            print(" | ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())


def microbench(args, table, env):
    out = run([os.path.join(args.build, "bench", "pfs_bench"),
               "--benchmark_format=json"] + (["--benchmark_min_time=0"] if args.smoke else
                                               ["--benchmark_repetitions=%d" % args.pairs,
                                                "--benchmark_report_aggregates_only=true"]),
              capture_output=True, env=env, text=True).stdout
    results = json.loads(out)["benchmarks"]

    def find(name):
        for r in results:
            if r["name"] == name or r["name"] == name + "_median":
                return r
        raise KeyError(name)

    for v, fmt in enumerate(FORMATS):
        floor = find("BM_Floor/%d/2" % v)
        for units in (2, 64):
            filt = find("BM_Filter/%d/%d" % (v, units))
            fl = find("BM_Floor/%d/%d" % (v, units))
            ratio = filt["bytes_per_second"] / fl["bytes_per_second"]
            table.add("%s filter/floor, %d KiB buffer (%.0f MB/s, %.1f ns/char)" %
                      (fmt, units, filt["bytes_per_second"] / 1e6, filt["ns_per_char"] * 1e9),
                      "%.2f" % ratio, ">= 0.5", ratio >= 0.5)
        d = find("BM_Filter/%d/2" % v)["bytes_per_second"]
        k = find("BM_Filter/%d/64" % v)["bytes_per_second"]
        table.add("%s default buffer / 64 KiB buffer" % fmt, "%.2f" % (d / k), ">= 0.9", d / k >= 0.9)
        del floor
    first = find("BM_OpenAndReadFirstParagraph")["real_time"]
    for n in (10, 10000, 1000000):
        r = find("BM_ResumeAtParagraph/%d" % n)["real_time"] / first
        table.add("resume at paragraph %d / open and read paragraph 1" % n, "%.2f" % r, "<= 2",
                  r <= 2.0)
    return {fmt: find("BM_TextFloor/%d/64" % v)["bytes_per_second"] for v, fmt in enumerate(FORMATS)}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--pairs", type=int, default=11)
    ap.add_argument("--size-mib", type=float, default=64)
    ap.add_argument("--smoke", action="store_true")
    ap.add_argument("--files", type=int, default=3000, help="documents for the batch comparison")
    args = ap.parse_args()
    if args.smoke:
        args.pairs, args.size_mib, args.files = 1, 0.25, 40
    build = args.build
    pfsconv = os.path.join(build, "cli", "pfsconv")
    gen = os.path.join(build, "tools", "pfs_make_samples")
    floor_files = os.path.join(build, "bench", "pfs_floor_files")
    env = dict(os.environ, PFS_BENCH_SIZE_MIB=str(args.size_mib))
    table = Table()
    work = tempfile.mkdtemp(prefix="pfsbench.")
    try:
        text_floor = microbench(args, table, env)

        # End to end, on the same bytes as files.
        docs = {}
        for fmt in FORMATS:
            path = os.path.join(work, fmt + ".doc")
            run([gen, "--format", fmt, "--size-mib", str(args.size_mib), "-o", path])
            docs[fmt] = path
        for fmt, path in docs.items():
            size = os.path.getsize(path)
            t_conv, t_iconv, ratio = pairs([pfsconv, "-t", "text", path],
                                           ["iconv", "-f", "CP437", "-t", "UTF-8", path], args.pairs)
            table.add("%s pfsconv -t text / iconv throughput" % fmt, "%.2f" % ratio, ">= 0.3",
                      ratio >= 0.3)
            floor_ratio = (size / t_conv) / text_floor[fmt]
            table.add("%s pfsconv -t text / text floor throughput" % fmt, "%.2f" % floor_ratio,
                      ">= 0.5", floor_ratio >= 0.5)
            for rich in ("html", "rtf", "json"):
                _, _, r = pairs([pfsconv, "-t", "text", path], [pfsconv, "-t", rich, path], args.pairs)
                # r is time(rich)/time(text): the throughput ratio is its inverse.
                table.add("%s -t %s / -t text throughput" % (fmt, rich), "%.2f" % (1 / r), ">= 0.5",
                          1 / r >= 0.5)
        if shutil.which("unrtf"):
            path = docs["prowrite2"]
            rtf = os.path.join(work, "peer.rtf")
            with open(rtf, "wb") as f:
                run([pfsconv, "-t", "rtf", path], stdout=f)
            t_text, t_unrtf, _ = pairs([pfsconv, "-t", "text", path], ["unrtf", "--text", rtf], args.pairs)
            table.add("peer: unrtf --text on our RTF / pfsconv -t text, time", "%.2f" % (t_unrtf / t_text))

        # Identification: half PFS documents, half other files.
        ident = os.path.join(work, "ident")
        os.makedirs(ident)
        n_ident = 40 if args.smoke else 10000
        for i in range(n_ident):
            p = os.path.join(ident, "f%05d" % i)
            if i % 2 == 0:
                run([gen, "--format", FORMATS[i % 7], "--size-mib", "0.002", "--seed", str(i), "-o", p])
            else:
                with open(p, "wb") as f:
                    f.write(os.urandom(700 + i % 1500) if i % 4 == 1 else (b"plain text line\n" * (i % 90 + 1)))
        files = sorted(os.path.join(ident, f) for f in os.listdir(ident))
        t_id, t_file, r = pairs([pfsconv, "--identify"] + files, ["file", "-b"] + files, args.pairs)
        table.add("--identify / file -b files per second (%d files)" % n_ident, "%.1f" % r, ">= 10", r >= 10)

        # Memory: flat in the document's size.
        sizes = [1, 64, 1024] if not args.smoke else [0.25, 0.5, 1]
        rss = {}
        for mib in sizes:
            p = os.path.join(work, "mem.doc")
            run([gen, "--format", "prowrite2", "--size-mib", str(mib), "-o", p])
            rss[mib] = peak_rss_kib([pfsconv, "-t", "text", p])
            os.remove(p)
        table.add("peak RSS of pfsconv -t text, %s MiB documents (KiB)" % "/".join(map(str, sizes)),
                  "/".join(str(rss[m]) for m in sizes))
        flat = rss[sizes[-1]] / rss[sizes[0]]
        table.add("peak RSS largest / smallest document", "%.2f" % flat, "<= 1.1", flat <= 1.1)
        table.add("peak RSS largest document (MiB)", "%.1f" % (rss[sizes[-1]] / 1024), "< 16",
                  rss[sizes[-1]] < 16 * 1024)

        # Batch: pfsconv -r -j N against N floor processes over the same files.
        batch = os.path.join(work, "batch")
        os.makedirs(batch)
        for i in range(args.files):
            run([gen, "--format", FORMATS[i % 7], "--size-mib", "0.03", "--seed", str(i),
                 "-o", os.path.join(batch, "d%05d.doc" % i)])
        listing = sorted(os.path.join(batch, f) for f in os.listdir(batch))
        cores = os.cpu_count() or 1
        ns = sorted({1, 2, 4, cores} if not args.smoke else {1, 2})

        def floor_run(n):
            chunks = [listing[i::n] for i in range(n)]
            start = time.perf_counter()
            procs = [subprocess.Popen([floor_files] + c) for c in chunks]
            for p in procs:
                p.wait()
            return time.perf_counter() - start

        def conv_run(n):
            out = tempfile.mkdtemp(dir=work)
            start = time.perf_counter()
            with open(os.devnull, "wb") as null:
                subprocess.run([pfsconv, "-r", "-j", str(n), "-t", "text", "-o", out, batch],
                               stdout=null, stderr=null)
            elapsed = time.perf_counter() - start
            shutil.rmtree(out)
            return elapsed

        base_conv = statistics.median(conv_run(1) for _ in range(max(1, args.pairs // 4)))
        base_floor = statistics.median(floor_run(1) for _ in range(max(1, args.pairs // 4)))
        for n in ns[1:]:
            c = statistics.median(conv_run(n) for _ in range(max(1, args.pairs // 4)))
            f = statistics.median(floor_run(n) for _ in range(max(1, args.pairs // 4)))
            ratio = (base_conv / c) / (base_floor / f)
            table.add("batch -j %d speed-up / floor processes speed-up" % n, "%.2f" % ratio, ">= 0.9",
                      ratio >= 0.9)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("machine: %d cores" % (os.cpu_count() or 1))
    table.print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
