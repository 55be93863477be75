"""The viewer in the browser, measured beside the native converter (rows of
bench/run.py): the WebAssembly module under Node against the native
pfsconv on the same document, the size of the served folder after gzip,
and the time from choosing a small document to its rendering in headless
Chromium (tests/web/browser_check.js --bench)."""
import gzip
import json
import os
import shutil
import statistics
import subprocess
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def served_gzip_bytes(web):
    """The bytes a server sends for the folder's files, each gzipped (-9)."""
    total = 0
    for name in sorted(os.listdir(web)):
        path = os.path.join(web, name)
        if os.path.isfile(path) and name != "pfsconv.js":  # the Node command is not served
            with open(path, "rb") as f:
                total += len(gzip.compress(f.read(), 9))
    return total


def timed_runs(cmd, n):
    """Wall times of n runs of cmd, its output discarded."""
    times = []
    for _ in range(max(1, n)):
        start = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        times.append(time.perf_counter() - start)
    return times


def add_web_rows(table, pairs, web, pfsconv, document, n_pairs, smoke):
    if not os.path.exists(os.path.join(web, "pfs-core.wasm")) or not shutil.which("node"):
        table.add("web: not built (make web)", "-")
        return
    node = ["node", os.path.join(web, "pfsconv.js"), "-t", "text", document]
    _, _, ratio = pairs([pfsconv, "-t", "text", document], node, n_pairs)
    # ratio is time(node)/time(native): the throughput ratio is its inverse.
    size_mib = os.path.getsize(document) / 1048576
    table.add("web: node pfsconv.js -t text / pfsconv -t text throughput (%.4g MiB)" % size_mib,
              "%.2f" % (1 / ratio), ">= 0.5", 1 / ratio >= 0.5)

    # The conversion alone, in one Node process (no start of Node, no
    # compilation of the module), against the native process's median time.
    native = statistics.median(timed_runs([pfsconv, "-t", "text", document], n_pairs))
    reader = json.loads(subprocess.run(
        ["node", os.path.join(ROOT, "bench", "web_reader.js"), web, document, "text", str(n_pairs)],
        check=True, capture_output=True, text=True).stdout)
    table.add("web: the module's conversion in Node, after its first run / pfsconv -t text "
              "throughput", "%.2f" % (native * 1000 / reader["median"]))
    table.add("web: the module's first conversion in Node / pfsconv -t text throughput",
              "%.2f" % (native * 1000 / reader["first"]))

    served = served_gzip_bytes(web)
    table.add("web: served files after gzip (KiB)", "%.0f" % (served / 1024), "< 1024",
              served < 1024 * 1024)

    chromium = os.environ.get("CHROMIUM", "/usr/bin/chromium")
    if not os.path.exists(chromium):
        table.add("web: time to render in Chromium", "no chromium")
        return
    small = [os.path.join(ROOT, "examples", name) for name in ("write_a.doc", "first_choice_3.doc")]
    out = subprocess.run(["node", os.path.join(ROOT, "tests", "web", "browser_check.js"),
                          "--web", web, "--pfsconv", pfsconv, "--bench", "1" if smoke else "5"]
                         + small, capture_output=True, text=True, timeout=300).stdout
    times = [int(line.split()[2]) for line in out.splitlines() if line.startswith("render-ms ")]
    if not times:
        table.add("web: time to render in Chromium", "failed")
        return
    median = statistics.median(times)
    table.add("web: choosing a small document to its rendering in Chromium (ms, median of %d)"
              % len(times), "%.0f" % median, "< 1000", median < 1000)
