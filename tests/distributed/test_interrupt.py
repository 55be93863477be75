"""Ctrl-C on the command starts no new document, finishes the ones begun
and exits 130; the same command with --skip-existing resumes, and the two
runs' outputs are pfsconv's."""
import json
import os
import signal
import subprocess
import sys
import time

from conftest import FAKE_MODULE, PFSCONV, fake_document, tree_files, wait_gone

DOCUMENTS = 24


def _command(src, out, report, *more):
    return [sys.executable, "-m", "pfsfilter.distributed", "--workers", "2", "-r", "-o",
            str(out), "--report", str(report), "--batch-bytes", "1", *more, str(src)]


def _records(report):
    with open(report) as f:
        return [json.loads(line) for line in f]


def test_ctrl_c_stops_and_skip_existing_resumes(tmp_path, processes):
    env = dict(os.environ, PFSFILTER_MODULE=FAKE_MODULE)
    src, out = tmp_path / "src", tmp_path / "out"
    src.mkdir()
    for i in range(DOCUMENTS):
        fake_document(src / ("%02d.doc" % i), b"document %d&&&.$" % i)  # 0.3 s each
    # A test run in the background inherits SIGINT ignored; the command
    # is to see it as from a terminal.
    first = processes.start(_command(src, out, tmp_path / "first.jsonl"), env=env,
                            stderr=subprocess.PIPE,
                            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    deadline = time.monotonic() + 120
    while not (out.exists() and len([n for n in os.listdir(out) if n.endswith(".txt")]) >= 4):
        assert time.monotonic() < deadline and first.poll() is None
        time.sleep(0.02)
    first.send_signal(signal.SIGINT)
    _, stderr = first.communicate(timeout=120)
    assert first.returncode == 130, stderr
    assert b"(interrupted)" in stderr.splitlines()[-1]
    done = _records(tmp_path / "first.jsonl")
    assert 4 <= len(done) < DOCUMENTS and {r["outcome"] for r in done} == {"converted"}
    made = sorted(n for n in os.listdir(out) if not n.startswith("."))
    assert made == sorted(os.path.basename(r["output"]) for r in done)

    second = subprocess.run(_command(src, out, tmp_path / "second.jsonl", "--skip-existing"),
                            env=env, stderr=subprocess.PIPE, timeout=300)
    assert second.returncode == 0, second.stderr
    resumed = _records(tmp_path / "second.jsonl")
    assert len(resumed) == DOCUMENTS
    assert {r["outcome"] for r in resumed} == {"converted"}
    assert sorted(r["path"] for r in resumed if r["reason"] == "its output exists") == \
        sorted(r["path"] for r in done)
    subprocess.run([PFSCONV, "--module", FAKE_MODULE, "-r", "-o", str(tmp_path / "ref"),
                    str(src)], check=True, stderr=subprocess.DEVNULL)
    assert tree_files(out) == tree_files(tmp_path / "ref")
    assert wait_gone(first.pid, 10)
