"""Fixtures of the distributed batch's tests: a loopback Dask cluster made
of processes that each test stops by their ids, a generated corpus with its
pfsconv outputs, and slow documents of the host's test module.

    PFSFILTER_BUILD   the CMake build folder with pfsconv (build/default)
"""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pfs_pytest  # noqa: E402
from pfs_pytest import (BUILD, FAKE_MODULE, MAKE_SAMPLES, PFSCONV, ROOT,  # noqa: E402,F401
                        report_records, run_pfsconv)

EXAMPLES = os.path.join(ROOT, "examples")


def example_names():
    """The example documents' names (examples/ holds a README too)."""
    return sorted(f for f in os.listdir(EXAMPLES) if f.endswith(".doc"))


# How long a process gets to end after SIGTERM before SIGKILL.
STOP_SECONDS = 10


def _alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def wait_gone(pid, seconds):
    """Whether process pid has ended within seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not _alive(pid):
            return True
        time.sleep(0.02)
    return not _alive(pid)


def stop_pid(pid, process=None):
    """Stops process pid: SIGTERM, then SIGKILL after STOP_SECONDS."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            break
        if process is not None:
            try:
                process.wait(STOP_SECONDS)
                break
            except subprocess.TimeoutExpired:
                continue
        if wait_gone(pid, STOP_SECONDS):
            break
    assert not _alive(pid), "process %d did not stop" % pid


class Processes:
    """The processes a test starts, each stopped by its id at the end."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        p = subprocess.Popen(args, **kwargs)
        self.started.append(p)
        return p

    def watch(self, pid):
        """A process that another one started (a LocalCluster's worker)."""
        self.started.append(pid)

    def stop_all(self):
        for p in reversed(self.started):
            if isinstance(p, int):
                stop_pid(p)
            else:
                stop_pid(p.pid, p)
                for f in (p.stdout, p.stderr):
                    if f is not None:
                        f.close()


@pytest.fixture
def processes():
    p = Processes()
    yield p
    p.stop_all()


def start_cluster(processes, tmp_path, workers=2, env=None):
    """A scheduler on 127.0.0.1 and workers, each the venv's own
    python -m distributed.cli.dask_worker --no-nanny --nthreads 1 (Debian's
    dask-worker program runs /usr/bin/python3, which has not the package).
    Returns (address, worker processes)."""
    scheduler_file = str(tmp_path / "scheduler.json")
    log = open(tmp_path / "cluster.log", "ab")
    quiet = dict(stdout=log, stderr=log, env=env)
    processes.start([sys.executable, "-m", "distributed.cli.dask_scheduler", "--host",
                     "127.0.0.1", "--port", "0", "--no-dashboard", "--scheduler-file",
                     scheduler_file], **quiet)
    deadline = time.monotonic() + 60
    while not os.path.exists(scheduler_file):
        assert time.monotonic() < deadline, "the scheduler did not start"
        time.sleep(0.05)
    time.sleep(0.1)  # written whole
    started = [processes.start([sys.executable, "-m", "distributed.cli.dask_worker",
                                "--scheduler-file", scheduler_file, "--host", "127.0.0.1",
                                "--no-nanny", "--nthreads", "1", "--no-dashboard",
                                "--name", "w%d" % i], **quiet)
               for i in range(workers)]
    log.close()
    import json
    with open(scheduler_file) as f:
        return json.load(f)["address"], started


def _variants(data, rng, i):
    """The i-th file of the corpus from a document's bytes: the document,
    one cut short (damaged), or bytes of no PFS document."""
    kind = i % 13
    if kind == 5:
        return data[: rng.randrange(200, max(201, len(data) - 1))]
    if kind == 9:
        return bytes(rng.randrange(256) for _ in range(rng.randrange(0, 3000)))
    if kind == 11:
        return b"plain text, not a document %d\n" % i
    return data


def make_corpus(root, files, seed=7):
    """files documents in nested folders: the examples and the sample
    letters of every format, damaged copies and non-PFS files among them,
    names repeating between folders and LETTER.DOC beside LETTER.BAK."""
    samples = root.parent / (root.name + "-samples")
    samples.mkdir(exist_ok=True)
    subprocess.run([MAKE_SAMPLES, str(samples)], check=True, stdout=subprocess.DEVNULL)
    bases = sorted([os.path.join(EXAMPLES, f) for f in example_names()]
                   + [str(samples / f) for f in os.listdir(samples)])
    contents = [(os.path.basename(b), open(b, "rb").read()) for b in bases]
    rng = random.Random(seed)
    for i in range(files):
        name, data = contents[i % len(contents)]
        folder = root / ("disk%02d" % (i // 400)) / ("dir%03d" % (i // 25))
        folder.mkdir(parents=True, exist_ok=True)
        name = "%02d-%s" % (i % 25, name)
        data = _variants(data, rng, i)
        (folder / name).write_bytes(data)
        # LETTER.BAK sorts before LETTER.doc and claims its output first:
        # as text it gives it up, as a copy of the document it keeps it.
        if i % 97 == 3:
            (folder / (os.path.splitext(name)[0] + ".BAK")).write_bytes(b"an old copy\n")
        elif i % 89 == 7:
            (folder / (os.path.splitext(name)[0] + ".BAK")).write_bytes(data)
    shutil.rmtree(samples)
    return root


def pfsconv_batch(*args):
    """pfsconv's summary line of a batch."""
    return run_pfsconv(*args).stderr.decode().strip().splitlines()[-1]


def tree_files(root):
    """Every file and folder under root (an empty folder left behind
    shows)."""
    return pfs_pytest.tree_files(root, folders=True)


class Reference:
    """pfsconv -r -t html of a corpus: its outputs, summary and report."""

    def __init__(self, src, out, summary, report):
        self.src, self.out = src, str(out)
        self.files = tree_files(out)
        self.summary = summary
        with open(report) as f:
            self.records = {r["path"]: r for r in map(json.loads, f)}

    def check_records(self, records, out):
        """records are pfsconv's but for the run, the time and OUTDIR."""
        assert len(records) == len(self.records)
        for r in records:
            theirs = dict(self.records[r["path"]], run=r["run"], seconds=r["seconds"])
            if theirs["reason"] is not None:
                theirs["reason"] = theirs["reason"].replace(self.out, out)
            if theirs["output"] is not None:
                theirs["output"] = os.path.join(out, os.path.relpath(theirs["output"], self.out))
            assert r == theirs


@pytest.fixture(scope="session")
def corpus(tmp_path_factory):
    """(corpus folder, pfsconv's Reference of it)."""
    base = tmp_path_factory.mktemp("corpus")
    src = make_corpus(base / "disks", 3000)
    summary = pfsconv_batch("-t", "html", "-r", "-o", str(base / "pfsconv"), "--report",
                            str(base / "pfsconv.jsonl"), str(src))
    return src, Reference(src, base / "pfsconv", summary, base / "pfsconv.jsonl")


def fake_document(path, script):
    """A document of the host's test module: a signature, then its script
    ('&' sleeps 100 ms)."""
    with open(os.path.join(EXAMPLES, "write_b.doc"), "rb") as f:
        head = f.read(1024)
    path.write_bytes(head + script)
    return path
