#!/usr/bin/env python3
"""Runs the benchmarks and prints one table of ratios.

Every target is a ratio of two things measured side by side in the same run
on the same bytes, so that the noise of a shared machine cancels out: each
wall-clock ratio is the median of at least 11 alternating pairs.

    bench/run.py [--build build/release] [--pairs 11] [--size-mib 64]
                 [--e2e-size-mib 16] [--no-callgrind]
    bench/run.py --smoke      one iteration on small documents: checks that
                              everything runs and every ratio is computed
    bench/run.py --only-memory   the peak memory of every output type alone

The microbenchmarks read 64 MiB per format, their repetitions interleaved
at random so that the floor and the filter share the machine's moods; the
end-to-end pairs read a smaller document (they run whole processes, many
times); the memory test reads 1 MiB, 64 MiB and 1 GiB documents made on the
fly and deleted. Instructions per byte come from callgrind on 2 MiB
documents: repeatable where wall-clock time is not.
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

from web_rows import add_web_rows
import image_bench
import pdf_bench
from usable_cpus import usable_cpus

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


def peak_rss_kib(launcher, cmd):
    """Peak resident memory of one run of cmd, in KiB. Taken through a small
    launcher: a child forked from this interpreter would count the
    interpreter's own pages, which it holds until its exec."""
    with open(os.devnull, "wb") as null:
        err = subprocess.run([launcher] + cmd, stdout=null, stderr=subprocess.PIPE,
                             check=False).stderr
    return int(err.decode().strip().splitlines()[-1])


def peak_rss_run(launcher, cmd, stdin=None):
    """(peak KiB, exit status, first line of the command's standard error)."""
    with open(os.devnull, "wb") as null:
        done = subprocess.run([launcher] + cmd, stdin=stdin, stdout=null, stderr=subprocess.PIPE,
                              check=False)
    lines = done.stderr.decode(errors="replace").strip().splitlines()
    return int(lines[-1]), done.returncode, (lines[0] if len(lines) > 1 else "")


def long_paragraph(gen, path, pairs):
    """A Professional Write 2 document whose body is one paragraph of pairs
    "x<tab>": the header of a generated document, then the body."""
    head = path + ".head"
    run([gen, "--format", "prowrite2", "--size-mib", "0.01", "-o", head])
    with open(head, "rb") as f:
        header = f.read(1025)  # the 1024-byte header and the body mark
    os.remove(head)
    with open(path, "wb") as f:
        f.write(header)
        chunk = b"x\t" * 65536
        for _ in range(pairs // 65536):
            f.write(chunk)
        f.write(b"x\t" * (pairs % 65536) + b"\x01\x0e")


def memory_by_type(args, table, pfsconv, gen, peak_rss, work):
    """Peak RSS of every output type for 1 MiB, 64 MiB and 1 GiB documents,
    for one paragraph of 20 MB of x<tab>, and of a 1 GiB document read from
    standard input (copied to a temporary file past 1 MiB)."""
    types = ["text", "html", "rtf", "json", "odt", "fodt"]
    sizes = [1, 64, 1024] if not args.smoke else [0.25, 1]
    cells = {t: [] for t in types}
    for mib in sizes:
        p = os.path.join(work, "mem.doc")
        run([gen, "--format", "prowrite2", "--size-mib", str(mib), "-o", p])
        for t in types:
            kib, status, err = peak_rss_run(peak_rss, [pfsconv, "-t", t, p])
            cells[t].append("%.1f" % (kib / 1024) if status == 0 else "refused (%.1f)" % (kib / 1024)
                            if "--max-memory" in err else "exit %d" % status)
        if mib == sizes[-1]:
            with open(p, "rb") as f:
                kib, status, _ = peak_rss_run(peak_rss, [pfsconv, "--max-input", "2G", "-t", "text", "-"],
                                              stdin=f)
            table.add("peak RSS of pfsconv -t text - (standard input), %s MiB (MiB)" % mib,
                      "%.1f" % (kib / 1024) if status == 0 else "exit %d" % status, "< 16",
                      status == 0 and kib < 16 * 1024)
        os.remove(p)
    for t in types:
        table.add("peak RSS of -t %s, %s MiB documents (MiB)" % (t, "/".join(map(str, sizes))),
                  "/".join(cells[t]))
    pairs = 10_000_000 if not args.smoke else 200_000
    p = os.path.join(work, "long.doc")
    long_paragraph(gen, p, pairs)
    for t in types:
        kib, status, err = peak_rss_run(peak_rss, [pfsconv, "-t", t, p])
        bounded = t not in ("odt", "fodt")
        value = "%.1f" % (kib / 1024) if status == 0 else "refused (%.1f)" % (kib / 1024)
        table.add("peak RSS of -t %s, one paragraph of %d x<tab> (MiB)" % (t, pairs), value,
                  "< 256" if bounded else None, (status == 0 and kib < 256 * 1024) if bounded else None)
    os.remove(p)


def callgrind_instructions(cmd, env, toggle=None):
    """Instructions that callgrind counts for one run of cmd (within the
    toggle function only, when given)."""
    vg = ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
    if toggle:
        vg.append("--toggle-collect=" + toggle)
    with open(os.devnull, "wb") as null:
        err = subprocess.run(vg + cmd, stdout=null, stderr=subprocess.PIPE, env=env,
                             check=False).stderr.decode()
    for line in err.splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1].strip())
    return None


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


def microbench(args, table, env, ipb):
    # One iteration per repetition, the repetitions of all benchmarks
    # interleaved at random: a floor and a filter measured at different
    # times would see different machines.
    out = run([os.path.join(args.build, "bench", "pfs_bench"), "--benchmark_format=json",
               "--benchmark_min_time=0"] + ([] if args.smoke else
                                           ["--benchmark_repetitions=%d" % args.pairs,
                                            "--benchmark_enable_random_interleaving=true",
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
            extra = ""
            if units == 64 and fmt in ipb:
                extra = ", %.1f vs floor %.1f instr/byte" % ipb[fmt]
            table.add("%s filter/floor, %d KiB buffer (%.0f MB/s, %.1f ns/char%s)" %
                      (fmt, units, filt["bytes_per_second"] / 1e6, filt["ns_per_char"] * 1e9, extra),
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


def filter_instructions(args):
    """Instructions per byte of input under callgrind, the filter's read
    against the floor's loop, on 2 MiB documents (64 KiB buffer)."""
    env = dict(os.environ, PFS_BENCH_SIZE_MIB="2")
    bench = os.path.join(args.build, "bench", "pfs_bench")
    size = 2 * 1024 * 1024
    result = {}
    for v, fmt in enumerate(FORMATS):
        f = callgrind_instructions([bench, "--benchmark_filter=BM_Filter/%d/64$" % v,
                                    "--benchmark_min_time=0"], env, "VwStreamRead")
        fl = callgrind_instructions([bench, "--benchmark_filter=BM_Floor/%d/64$" % v,
                                     "--benchmark_min_time=0"], env, "PfsFloorRead")
        if f and fl:
            result[fmt] = (f / size, fl / size)
    return result


def python_rows(args, table):
    """The Python package's measures, run by the venv's interpreter."""
    cmd = [args.python, os.path.join(os.path.dirname(os.path.abspath(__file__)), "python_bench.py"),
           "--build", args.build, "--pairs", str(args.pairs), "--files", str(args.files)]
    out = run(cmd + (["--smoke"] if args.smoke else []), capture_output=True, text=True).stdout
    for line in out.splitlines():
        r = json.loads(line)
        table.add(r["what"], r["value"], r["target"], r["met"])


def distributed_rows(args, table):
    """The Dask batch against pfsconv -r -j 1/2/4 (bench/distributed_bench.py),
    run by the venv's interpreter."""
    cmd = [args.python, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                     "distributed_bench.py"),
           "--build", args.build, "--files", str(args.files)]
    out = run(cmd + (["--smoke"] if args.smoke else []), capture_output=True, text=True).stdout
    for line in out.splitlines():
        r = json.loads(line)
        table.add(r["what"], r["value"], r["target"], r["met"])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build/release")
    ap.add_argument("--pairs", type=int, default=11)
    ap.add_argument("--size-mib", type=float, default=64, help="microbenchmark documents")
    ap.add_argument("--e2e-size-mib", type=float, default=16, help="end-to-end documents")
    ap.add_argument("--no-callgrind", action="store_true", help="skip the instruction counts")
    ap.add_argument("--smoke", action="store_true")
    ap.add_argument("--files", type=int, default=3000, help="documents for the batch comparison")
    ap.add_argument("--python", help="the interpreter of a venv with pfsfilter installed: "
                    "adds the Python package's rows (bench/python_bench.py)")
    ap.add_argument("--web", default="build/web", help="the viewer's folder (make web)")
    ap.add_argument("--only-memory", action="store_true",
                    help="only the peak memory of every output type")
    args = ap.parse_args()
    if args.smoke:
        args.pairs, args.size_mib, args.e2e_size_mib, args.files = 1, 0.25, 0.25, 40
        args.no_callgrind = True
    if not args.no_callgrind and not shutil.which("valgrind"):
        args.no_callgrind = True
    build = args.build
    pfsconv = os.path.join(build, "cli", "pfsconv")
    gen = os.path.join(build, "tools", "pfs_make_samples")
    floor_files = os.path.join(build, "bench", "pfs_floor_files")
    peak_rss = os.path.join(build, "bench", "pfs_peak_rss")
    env = dict(os.environ, PFS_BENCH_SIZE_MIB=str(args.size_mib))
    table = Table()
    work = tempfile.mkdtemp(prefix="pfsbench.")
    try:
        if args.only_memory:
            memory_by_type(args, table, pfsconv, gen, peak_rss, work)
            print("machine: %d usable CPUs of %d" % (usable_cpus(), os.cpu_count() or 1))
            table.print()
            return 0
        ipb = {} if args.no_callgrind else filter_instructions(args)
        microbench(args, table, env, ipb)

        # End to end, on the same bytes as files.
        docs = {}
        for fmt in FORMATS:
            path = os.path.join(work, fmt + ".doc")
            run([gen, "--format", fmt, "--size-mib", str(args.e2e_size_mib), "-o", path])
            docs[fmt] = path
        small = {}
        if not args.no_callgrind:
            for fmt in FORMATS:
                path = os.path.join(work, fmt + ".2mib")
                run([gen, "--format", fmt, "--size-mib", "2", "-o", path])
                small[fmt] = path
        for fmt, path in docs.items():
            text = [pfsconv, "-t", "text", path]
            _, _, ratio = pairs(text, ["iconv", "-f", "CP437", "-t", "UTF-8", path], args.pairs)
            per_byte = ""
            if fmt in small:
                n = callgrind_instructions([pfsconv, "-t", "text", small[fmt]], os.environ)
                m = callgrind_instructions([floor_files, small[fmt]], os.environ)
                if n and m:
                    size = os.path.getsize(small[fmt])
                    per_byte = " (%.1f vs floor %.1f instr/byte)" % (n / size, m / size)
            table.add("%s pfsconv -t text / iconv throughput" % fmt, "%.2f" % ratio, ">= 0.35",
                      ratio >= 0.35)
            # The text floor as a process on the same file: pread into a
            # 64 KiB buffer, one indirect call per byte, CP437 to UTF-8 into
            # a buffered standard output.
            _, _, floor_ratio = pairs(text, [floor_files, path], args.pairs)
            table.add("%s pfsconv -t text / text floor throughput%s" % (fmt, per_byte),
                      "%.2f" % floor_ratio, ">= 0.5", floor_ratio >= 0.5)
            for rich in ("html", "rtf", "json"):
                _, _, r = pairs([pfsconv, "-t", "text", path], [pfsconv, "-t", rich, path], args.pairs)
                # r is time(rich)/time(text): the throughput ratio is its inverse.
                table.add("%s -t %s / -t text throughput" % (fmt, rich), "%.2f" % (1 / r), ">= 0.5",
                          1 / r >= 0.5)
        # The fixed cost of one small conversion: the example letter to text
        # against cat of the same file, both whole processes (start-up, the
        # libraries mapped, the module loaded).
        letter = os.path.join(os.path.dirname(__file__), "..", "examples", "prowrite_2.doc")
        t_conv, t_cat, _ = pairs([pfsconv, "-t", "text", letter], ["cat", letter], args.pairs)
        table.add("pfsconv -t text of the example letter / cat of it, time (ms: %.2f / %.2f)"
                  % (t_conv * 1000, t_cat * 1000), "%.2f" % (t_conv / t_cat))
        # The viewer's module under Node, on the same First Choice 3.0 bytes.
        add_web_rows(table, pairs, args.web, pfsconv, docs["first-choice3"], args.pairs, args.smoke)
        if shutil.which("unrtf"):
            path = docs["prowrite2"]
            rtf = os.path.join(work, "peer.rtf")
            with open(rtf, "wb") as f:
                run([pfsconv, "-t", "rtf", path], stdout=f)
            t_text, t_unrtf, _ = pairs([pfsconv, "-t", "text", path], ["unrtf", "--text", rtf], args.pairs)
            table.add("peer: unrtf --text on our RTF / pfsconv -t text, time", "%.2f" % (t_unrtf / t_text))

        # The PDF output beside the text, and beside LibreOffice.
        pdf_bench.add_rows(table, pairs, pfsconv, gen, docs["prowrite2"],
                           os.path.join(os.path.dirname(__file__), "..", "examples", "prowrite_2.doc"),
                           work, args.pairs, args.smoke)

        # A floppy image walked, against recovering its files first.
        image_bench.add_rows(table, pairs, pfsconv,
                             os.path.join(build, "filter", "pfs-image-reader"),
                             os.path.join(os.path.dirname(__file__), "..", "examples"),
                             work, args.pairs)
        image_bench.add_memory_row(table, pfsconv,
                                   os.path.join(build, "filter", "pfs-image-reader"),
                                   os.path.join(os.path.dirname(__file__), "..", "examples"),
                                   work, peak_rss, args.smoke)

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
            rss[mib] = peak_rss_kib(peak_rss, [pfsconv, "-t", "text", p])
            os.remove(p)
        help_kib = peak_rss_kib(peak_rss, [pfsconv, "--help"])
        table.add("peak RSS of pfsconv --help, the program and its libraries (KiB)",
                  str(help_kib), "< 8192", help_kib < 8192)
        table.add("peak RSS of pfsconv -t text, %s MiB documents (KiB)" % "/".join(map(str, sizes)),
                  "/".join(str(rss[m]) for m in sizes), "< 8192 (smallest)", rss[sizes[0]] < 8192)
        flat = rss[sizes[-1]] / rss[sizes[0]]
        table.add("peak RSS largest / smallest document", "%.2f" % flat, "<= 1.1", flat <= 1.1)
        table.add("peak RSS largest document (MiB)", "%.1f" % (rss[sizes[-1]] / 1024), "< 16",
                  rss[sizes[-1]] < 16 * 1024)
        memory_by_type(args, table, pfsconv, gen, peak_rss, work)

        # Batch: pfsconv -r -j N against N floor processes over the same files.
        batch = os.path.join(work, "batch")
        os.makedirs(batch)
        for i in range(args.files):
            run([gen, "--format", FORMATS[i % 7], "--size-mib", "0.03", "--seed", str(i),
                 "-o", os.path.join(batch, "d%05d.doc" % i)])
        listing = sorted(os.path.join(batch, f) for f in os.listdir(batch))
        cores = usable_cpus()
        ns = sorted({1, 2, 4, cores} if not args.smoke else {1, 2})

        def floor_run(n):
            chunks = [listing[i::n] for i in range(n)]
            with open(os.devnull, "wb") as null:
                start = time.perf_counter()
                procs = [subprocess.Popen([floor_files] + c, stdout=null) for c in chunks]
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

        def cp_run():
            out = os.path.join(tempfile.mkdtemp(dir=work), "copy")
            start = time.perf_counter()
            subprocess.run(["cp", "-r", batch, out])
            elapsed = time.perf_counter() - start
            shutil.rmtree(os.path.dirname(out))
            return elapsed

        # Each round times every N for both, alternating, so that a moment
        # of load falls on both sides; the medians over the rounds decide.
        rounds = max(1, args.pairs // 2)
        tc = {n: [] for n in ns}
        tf = {n: [] for n in ns}
        tcp = []
        for r in range(rounds):
            tcp.append(cp_run())
            for n in ns:
                if r % 2 == 0:
                    tc[n].append(conv_run(n))
                    tf[n].append(floor_run(n))
                else:
                    tf[n].append(floor_run(n))
                    tc[n].append(conv_run(n))
        base_conv = statistics.median(tc[1])
        base_floor = statistics.median(tf[1])
        # The fixed cost of a document in a batch, against copying the same
        # files (cp opens, reads and writes each once).
        per_doc = base_conv / len(listing) * 1e6
        per_copy = statistics.median(tcp) / len(listing) * 1e6
        table.add("pfsconv -r -j 1 / cp -r, time per small document (%.0f vs %.0f us)"
                  % (per_doc, per_copy), "%.2f" % (per_doc / per_copy), "<= 2",
                  per_doc / per_copy <= 2)
        for n in ns[1:]:
            c = statistics.median(tc[n])
            f = statistics.median(tf[n])
            ratio = (base_conv / c) / (base_floor / f)
            table.add("batch -j %d speed-up / floor processes speed-up" % n, "%.2f" % ratio, ">= 0.9",
                      ratio >= 0.9)
        if args.python:
            python_rows(args, table)
            distributed_rows(args, table)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("machine: %d usable CPUs of %d" % (usable_cpus(), os.cpu_count() or 1))
    table.print()
    return 0


if __name__ == "__main__":
    sys.exit(main())
