"""The client under faults: paths given relative to its own folder reach
workers that run elsewhere; records reach the report as tasks finish, so a
client killed outright keeps what its tasks finished, and the next run into
the OUTDIR removes the run folder it left; a report that is an input is
refused before anything runs."""
import glob
import os
import signal
import subprocess
import sys
import time

from conftest import FAKE_MODULE, fake_document, report_records, start_cluster

ENV = dict(os.environ, PFSFILTER_MODULE=FAKE_MODULE)


def _command(*args):
    return [sys.executable, "-m", "pfsfilter.distributed", *args]


def test_relative_paths_and_a_report_that_is_an_input(tmp_path, processes):
    address, _ = start_cluster(processes, tmp_path, env=ENV)
    here = tmp_path / "client"  # the workers run in the test's folder, not this one
    (here / "src").mkdir(parents=True)
    for i in range(4):
        fake_document(here / "src" / ("%d.doc" % i), b"document %d.$" % i)
    done = subprocess.run(_command("--scheduler", address, "-r", "-o", "out", "--report",
                                   "r.jsonl", "src"),
                          cwd=here, env=ENV, stderr=subprocess.PIPE, timeout=300)
    assert done.returncode == 0, done.stderr
    assert sorted(os.listdir(here / "out")) == ["0.txt", "1.txt", "2.txt", "3.txt"]
    assert [r["outcome"] for r in report_records(here / "r.jsonl")] == ["converted"] * 4
    assert not glob.glob(str(tmp_path / "**" / ".pfsfilter-run-*"), recursive=True)

    listed = fake_document(here / "src" / "LIST.CSV", b"a list.$")
    before = listed.read_bytes()
    done = subprocess.run(_command("--scheduler", address, "-r", "-o", "out2", "--report",
                                   "src/LIST.CSV", "src"),
                          cwd=here, env=ENV, stderr=subprocess.PIPE, timeout=300)
    assert done.returncode == 1
    assert b"LIST.CSV: is an input of the batch, not appended to" in done.stderr
    assert listed.read_bytes() == before and not (here / "out2").exists()


def test_a_killed_client_keeps_its_records_and_its_folder_is_removed(tmp_path, processes):
    address, _ = start_cluster(processes, tmp_path, env=ENV)
    src, out, report = tmp_path / "src", tmp_path / "out", tmp_path / "first.jsonl"
    src.mkdir()
    for i in range(24):
        fake_document(src / ("%02d.doc" % i), b"document %d&&&.$" % i)  # 0.3 s each
    first = processes.start(_command("--scheduler", address, "--batch-bytes", "1", "-r", "-o",
                                     str(out), "--report", str(report), str(src)),
                            env=ENV, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 120
    while not (report.exists() and len(report.read_bytes().splitlines()) >= 4):
        assert time.monotonic() < deadline and first.poll() is None
        time.sleep(0.02)
    first.send_signal(signal.SIGKILL)
    first.wait(60)
    kept = report_records(report)
    assert len(kept) >= 4 and {r["outcome"] for r in kept} == {"converted"}
    assert all(os.path.exists(r["output"]) for r in kept)
    left = glob.glob(str(out / ".pfsfilter-run-*"))
    assert left, "the killed client left its run folder"

    second = subprocess.run(_command("--scheduler", address, "--skip-existing", "-r", "-o",
                                     str(out), "--report", str(tmp_path / "second.jsonl"),
                                     str(src)),
                            env=ENV, stderr=subprocess.PIPE, timeout=300)
    assert second.returncode == 0, second.stderr
    assert not any(os.path.exists(f) for f in left)
    assert len(report_records(tmp_path / "second.jsonl")) == 24


def test_a_scheduler_killed_leaves_no_published_output_recorded_failed(tmp_path, processes):
    # The client loses the scheduler while the workers go on: an output
    # published before is recorded converted, no document is recorded
    # failed, the rest are unknown; a rerun with --skip-existing settles
    # every one.
    address, _ = start_cluster(processes, tmp_path, env=ENV)
    scheduler = processes.started[0]
    src, out, report = tmp_path / "src", tmp_path / "out", tmp_path / "r.jsonl"
    src.mkdir()
    for i in range(24):
        fake_document(src / ("%02d.doc" % i), b"document %d&&&.$" % i)  # 0.3 s each
    client = processes.start(_command("--scheduler", address, "--batch-bytes", "1", "-r",
                                      "-o", str(out), "--report", str(report), str(src)),
                             env=ENV, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 120
    while len(glob.glob(str(out / "*.txt"))) < 4:
        assert time.monotonic() < deadline and client.poll() is None
        time.sleep(0.02)
    published = {os.path.basename(p) for p in glob.glob(str(out / "*.txt"))}
    scheduler.send_signal(signal.SIGKILL)
    _, stderr = client.communicate(timeout=120)
    assert client.returncode == 1, stderr
    found = report_records(report)
    assert len(found) == 24 and {r["outcome"] for r in found} <= {"converted", "unknown"}
    converted = {os.path.basename(r["output"]) for r in found if r["outcome"] == "converted"}
    assert published <= converted
    assert all(os.path.exists(out / name) for name in converted)
    print(stderr.decode().splitlines()[-1])

    for p in processes.started[1:]:
        p.send_signal(signal.SIGKILL)
        p.wait(60)
    (tmp_path / "again").mkdir()
    again, _ = start_cluster(processes, tmp_path / "again", env=ENV)
    rerun = subprocess.run(_command("--scheduler", again, "--skip-existing", "-r", "-o",
                                    str(out), "--report", str(report), str(src)),
                           env=ENV, stderr=subprocess.PIPE, timeout=300)
    assert rerun.returncode == 0, rerun.stderr
    settled = report_records(report)[24:]
    assert len(settled) == 24 and {r["outcome"] for r in settled} == {"converted"}
    assert len(glob.glob(str(out / "*.txt"))) == 24
