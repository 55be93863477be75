"""A run on a loopback cluster that loses a worker to SIGKILL a third of
the way through gives pfsconv's outputs and summary, each input once in
the report, and nothing of its own left under OUTDIR; a task that raises
fails its documents and the run goes on; a rerun task takes the outputs of
its dead predecessor as its own."""
import glob
import os
import signal
import threading
import time

import pytest
from distributed import Client, LocalCluster

import pfsfilter
import pfsfilter.distributed as pd
from pfsfilter.distributed import journal, plan, records, task
from conftest import start_cluster, stop_pid, tree_files, wait_gone

TASKS = 36


def _tasks_done(out):
    """Tasks that have ended: each wrote its journal and removed its folder."""
    runs = glob.glob(os.path.join(out, ".pfsfilter-run-*"))
    if not runs:
        return 0
    try:
        journals = len(os.listdir(os.path.join(runs[0], "journal")))
    except FileNotFoundError:
        return 0  # the run's folder is made an instant before its journal

    working = len(glob.glob(os.path.join(runs[0], "task-*")))
    return journals - working


def _run_and_kill(client, src, out, batch_bytes, kill):
    """Runs the batch on a thread; calls kill() when a third is done."""
    result = {}
    # With a report, so that the records carry the digests of what is on disk.
    report = os.path.join(os.path.dirname(os.path.abspath(out)), "report.jsonl")
    runner = threading.Thread(target=lambda: result.update(
        run=pd.run(client, str(src), out, "html", batch_bytes=batch_bytes, report=report)))
    runner.start()
    deadline = time.monotonic() + 300
    while runner.is_alive() and _tasks_done(out) < TASKS // 3:
        assert time.monotonic() < deadline
        time.sleep(0.005)
    killed_at = _tasks_done(out)
    kill()
    runner.join(300)
    assert not runner.is_alive(), "the run did not end"
    return result["run"], killed_at


def _check(run, src, out, reference):
    inputs = sorted(os.path.relpath(os.path.join(d, n), src)
                    for d, _, names in os.walk(src) for n in names)
    paths = sorted(os.path.relpath(r["path"], str(src)) for r in run.records)
    assert paths == inputs  # each input once
    assert tree_files(out) == reference.files  # pfsconv's bytes, nothing else left
    assert "pfsconv: " + run.summary.text() == reference.summary
    assert all(list(r) == list(records.FIELDS) and r["run"] == run.run for r in run.records)
    reference.check_records(run.records, out)  # the sums, sizes and outcomes of its report


def _batch_bytes(src):
    total = sum(os.path.getsize(os.path.join(d, n)) + plan.FILE_COST
                for d, _, names in os.walk(src) for n in names)
    return total // TASKS


def test_a_worker_killed_on_a_loopback_cluster(corpus, processes, tmp_path):
    src, reference = corpus
    address, workers = start_cluster(processes, tmp_path)
    out = str(tmp_path / "out")
    with Client(address, timeout=60) as client:
        client.wait_for_workers(2, timeout=60)
        run, killed_at = _run_and_kill(client, src, out, _batch_bytes(src),
                                       lambda: os.kill(workers[0].pid, signal.SIGKILL))
    assert workers[0].wait(10) == -signal.SIGKILL and killed_at < TASKS
    _check(run, src, out, reference)


def test_a_worker_killed_in_a_local_cluster(corpus, processes, tmp_path):
    src, reference = corpus
    out = str(tmp_path / "out")
    with LocalCluster(n_workers=2, threads_per_worker=1, dashboard_address=None) as cluster, \
            Client(cluster) as client:
        pids = list(client.run(os.getpid).values())
        for pid in pids:
            processes.watch(pid)
        run, _ = _run_and_kill(client, src, out, _batch_bytes(src),
                               lambda: os.kill(pids[0], signal.SIGKILL))
        for pid in client.run(os.getpid).values():  # the nanny's new worker
            processes.watch(pid)
    for pid in pids:
        assert wait_gone(pid, 30)
    _check(run, src, out, reference)


def _raise_in_group(original, victim):
    def convert(self, group, force, skip_existing):
        if any(e["input"] == victim for e in group):
            raise RuntimeError("the disk went away")
        return original(self, group, force, skip_existing)
    return convert


def _raise_in_task(original, victim):
    def run_task(spec):
        if any(e["input"] == victim for e in spec["entries"]):
            raise RuntimeError("the disk went away")
        return original(spec)
    return run_task


@pytest.mark.parametrize("where", ["group", "task"])
def test_a_task_that_raises_fails_its_documents(where, tmp_path, monkeypatch):
    src = tmp_path / "src"
    src.mkdir()
    examples = sorted(glob.glob(os.path.join(os.path.dirname(__file__), "..", "..",
                                             "examples", "*.doc")))
    for i in range(12):
        (src / ("%02d.doc" % i)).write_bytes(open(examples[i % len(examples)], "rb").read())
    victim = os.fsencode(src / "05.doc")
    if where == "group":
        monkeypatch.setattr(task._InProcess, "convert",
                            _raise_in_group(task._InProcess.convert, victim))
    else:
        monkeypatch.setattr(task, "run_task", _raise_in_task(task.run_task, victim))
    with LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        run = pd.run(client, str(src), tmp_path / "out", "text", batch_bytes="8K")
    failed = [r for r in run.records if r["outcome"] == "failed"]
    assert failed and all("RuntimeError: the disk went away" in r["reason"] for r in failed)
    assert os.fsdecode(victim) in [r["path"] for r in failed]
    assert len(failed) < 12 and len(run.records) == 12
    assert run.summary["converted"] == 12 - len(failed)
    assert not glob.glob(str(tmp_path / "out" / ".pfsfilter-run-*"))


def _spec(folder, src, out, number, **changes):
    """A task of the documents src/0.doc ... as the client plans them."""
    items = plan.plan_run([src / ("%d.doc" % i) for i in range(number)], out, ".txt")
    spec = {"run": "R", "folder": folder, "task": 3, "to": "text", "options": {},
            "force": False, "skip_existing": False, "timeout": None, "digests": False,
            "entries": [plan.for_workers(e) for e in items]}
    spec.update(changes)
    return spec


@pytest.mark.parametrize("skip_existing", [False, True])
def test_a_rerun_takes_its_dead_predecessors_outputs(tmp_path, skip_existing):
    src, out = tmp_path / "src", tmp_path / "out"
    src.mkdir()
    example = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "write_b.doc")
    for i in range(3):
        (src / ("%d.doc" % i)).write_bytes(open(example, "rb").read())
    folder = journal.make_run_folder(out, "R")
    (out / "2.txt").write_text("the user's own file\n")  # there before the run
    # The predecessor listed what it was to make, published 0.txt, and died.
    journal.write_intent(folder, 3, b"gone-1-1", [os.fsencode(out / "0.txt"),
                                                  os.fsencode(out / "1.txt")])
    time.sleep(0.01)
    (out / "0.txt").write_text("the predecessor's output\n")
    # Task 30 of the run is another task: its list is not this task's.
    journal.write_intent(folder, 30, b"gone-1-1", [os.fsencode(out / "1.txt")])
    done = task.run_task(_spec(folder, src, out, 3, skip_existing=skip_existing))
    outcomes = [r["outcome"] for r in done["records"]]
    assert outcomes == ["converted", "converted", "converted" if skip_existing else "failed"]
    assert (out / "0.txt").read_text() == (out / "1.txt").read_text() != \
        "the predecessor's output\n"
    assert (out / "2.txt").read_text() == "the user's own file\n"
    assert sorted(os.listdir(folder)) == [b"journal", b"owner.json"]  # the job folder is gone


class _LostThenComputedAgain:
    """A future whose result was lost with its worker after the task
    finished: as_completed has yielded it, the scheduler computes it again,
    and result() waits for that."""
    status = "lost"

    def __init__(self, result):
        self._result = result

    def exception(self):
        return None

    def result(self):
        self.status = "finished"
        return self._result


def test_a_result_lost_with_its_worker_keeps_the_tasks_records(tmp_path):
    src = tmp_path / "src"
    src.mkdir()
    (src / "a.doc").write_bytes(b"x" * 9)
    entries = [dict(e, at=0) for e in plan.plan_run([src / "a.doc"], tmp_path / "out", ".html")]
    mine = dict(records.failed_record("R", entries[0], None, False), outcome=records.CONVERTED)
    done = []
    interrupted = pd._collect(_LostThenComputedAgain({"records": [mine], "interrupted": False}),
                              plan.Task(0, entries), "R", done,
                              pd._Settler(str(tmp_path / "run"), "html", {}, False))
    assert not interrupted and [r["outcome"] for r in done] == [records.CONVERTED]


class _Raising:
    """A future whose task the client did not get the result of."""

    def __init__(self, status, error):
        self.status, self._error = status, error

    def result(self):
        raise self._error


@pytest.mark.parametrize("status, others", [("error", "failed"), ("cancelled", "unknown")])
def test_a_lost_task_is_recorded_as_its_outputs_on_disk_say(status, others, tmp_path):
    # Of a task whose result never came: the output its journal lists and
    # the disk holds is read again (a cut document stays damaged); an
    # output never published is failed when the task ended (it raised),
    # unknown when it may still be running (cancelled under the client).
    src, out = tmp_path / "src", tmp_path / "out"
    src.mkdir()
    out.mkdir()
    data = open(os.path.join(os.path.dirname(__file__), "..", "..", "examples",
                             "write_b.doc"), "rb").read()
    (src / "whole.doc").write_bytes(data)
    (src / "cut.doc").write_bytes(data[: len(data) * 2 // 3])
    (src / "never.doc").write_bytes(data)
    entries = [dict(e, at=i) for i, e in enumerate(plan.plan_run(
        [src / n for n in ("whole.doc", "cut.doc", "never.doc")], out, ".txt"))]
    folder = journal.make_run_folder(str(out), "R")
    journal.write_intent(folder, 0, b"w-1-1", [e["output"] for e in entries])
    time.sleep(0.01)
    for e in entries[:2]:
        pfsfilter.convert_files([(e["input"], e["output"])], "text", jobs=1)
    done = []
    pd._collect(_Raising(status, RuntimeError("gone")), plan.Task(0, entries), "R", done,
                pd._Settler(folder, "text", {}, True))
    done.sort(key=lambda r: r.pop("_at"))
    assert [r["outcome"] for r in done] == ["converted", "damaged", others]
    assert done[0]["output_sha256"] is not None and done[2]["output"] is None


def test_a_full_disk_under_the_report_fails_no_conversion(tmp_path):
    # The client's report on a full disk: the outputs are published whole,
    # and their records say converted. (A task writes no file of records.)
    src = tmp_path / "src"
    src.mkdir()
    examples = sorted(glob.glob(os.path.join(os.path.dirname(__file__), "..", "..",
                                             "examples", "*.doc")))
    for i in range(8):
        (src / ("%02d.doc" % i)).write_bytes(open(examples[i % len(examples)], "rb").read())
    full = tmp_path / "full.jsonl"
    full.symlink_to("/dev/full")
    with LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        with pytest.raises(pfsfilter.Error, match="the report could not be written") as e:
            pd.convert_tree(client, str(src), tmp_path / "out", "text", batch_bytes="8K",
                            report=str(full))
        found = e.value.records
    assert [r["outcome"] for r in found] == ["converted"] * 8
    assert sorted(os.listdir(tmp_path / "out")) == ["%02d.txt" % i for i in range(8)]
