"""timeout bounds one document's time: past it the document fails with
reason "timeout" and the worker goes on. Conversions then run in children
of the worker that die with it (PR_SET_PDEATHSIG), even under Dask's nanny,
whose workers are daemonic processes."""
import os
import signal
import threading
import time

from distributed import Client, LocalCluster

import pfsfilter.distributed as pd
from conftest import FAKE_MODULE, fake_document, start_cluster, wait_gone

CHILD = "pfsfilter.distributed.child"


def _children_of(worker_pids):
    """The conversion children started by these workers (by the parent id
    each child is given), alive or not reaped."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if CHILD.encode() in args and args[-2:-1] and args[-2].decode() in map(str, worker_pids):
            found.append(int(entry))
    return found


def _slow_corpus(src, steps):
    src.mkdir()
    fake_document(src / "a-quick.doc", b"quick one.$")
    fake_document(src / "b-slow.doc", b"slow" + b"&" * steps + b".$")
    fake_document(src / "c-quick.doc", b"quick two.$")


def test_a_document_past_the_timeout_fails_and_the_worker_goes_on(tmp_path, monkeypatch,
                                                                   processes):
    monkeypatch.setenv("PFSFILTER_MODULE", FAKE_MODULE)
    src, out = tmp_path / "src", tmp_path / "out"
    _slow_corpus(src, 100)  # 10 s
    with LocalCluster(n_workers=1, threads_per_worker=1, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        workers = list(client.run(os.getpid).values())
        for pid in workers:
            processes.watch(pid)
        started = time.monotonic()
        run = pd.run(client, str(src), out, "text", timeout=1.0, batch_bytes="1M")
        elapsed = time.monotonic() - started
        assert not _children_of(workers)
    outcomes = {os.path.basename(r["path"]): (r["outcome"], r["reason"]) for r in run.records}
    assert outcomes == {"a-quick.doc": ("converted", None), "b-slow.doc": ("failed", "timeout"),
                        "c-quick.doc": ("converted", None)}
    assert elapsed < 9  # the slow document was stopped, not waited for
    assert sorted(os.listdir(out)) == ["a-quick.txt", "c-quick.txt"]
    assert (out / "c-quick.txt").read_text() == "quick two\n"


def test_a_killed_workers_conversion_child_dies_with_it(tmp_path, processes):
    env = dict(os.environ, PFSFILTER_MODULE=FAKE_MODULE)
    src, out = tmp_path / "src", tmp_path / "out"
    _slow_corpus(src, 100)
    address, workers = start_cluster(processes, tmp_path, workers=1, env=env)
    with Client(address, timeout=60) as client:
        client.wait_for_workers(1, timeout=60)
        result = {}
        runner = threading.Thread(target=lambda: result.update(
            run=pd.run(client, str(src), out, "text", timeout=3.0, batch_bytes="1M")))
        runner.start()
        deadline = time.monotonic() + 60
        while not (out / "a-quick.txt").exists():  # the child is on the slow one
            assert time.monotonic() < deadline and runner.is_alive()
            time.sleep(0.02)
        children = _children_of([workers[0].pid])
        assert len(children) == 1
        os.kill(workers[0].pid, signal.SIGKILL)
        assert workers[0].wait(10) == -signal.SIGKILL
        # Well before its timeout would have stopped it.
        assert wait_gone(children[0], 2)
        # Another worker takes the task again; the slow one times out there.
        _, more = start_cluster_worker(processes, tmp_path, address, env)
        runner.join(120)
        assert not runner.is_alive()
    outcomes = {os.path.basename(r["path"]): r["outcome"] for r in result["run"].records}
    assert outcomes == {"a-quick.doc": "converted", "b-slow.doc": "failed",
                        "c-quick.doc": "converted"}
    assert not (out / "b-slow.txt").exists()


def start_cluster_worker(processes, tmp_path, address, env):
    import sys
    log = open(tmp_path / "cluster.log", "ab")
    p = processes.start([sys.executable, "-m", "distributed.cli.dask_worker", address,
                         "--host", "127.0.0.1", "--no-nanny", "--nthreads", "1",
                         "--no-dashboard"], stdout=log, stderr=log, env=env)
    log.close()
    return address, p
