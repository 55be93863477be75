"""docs/distributed.md's commands, run as written: the Dask forms (a
LocalCluster, then a scheduler and workers on 127.0.0.1), the Slurm array
with its variables set by hand, GNU parallel, and the merges of the shards'
reports; each form gives pfsconv -r's outputs and each input once."""
import csv
import os
import re
import shutil
import socket
import subprocess
import time

from conftest import (BUILD, EXAMPLES, PFSCONV, ROOT, example_names, report_records, stop_pid,
                      tree_files)

DOC = os.path.join(ROOT, "docs", "distributed.md")
BLOCK = re.compile(r"(?:<!-- (?P<mark>[^>]*) -->\n)?```sh\n(?P<body>.*?)```", re.S)


def _blocks():
    with open(DOC, encoding="utf-8") as f:
        return [(m.group("mark") or "", m.group("body")) for m in BLOCK.finditer(f.read())]


def _corpus(root):
    """The examples twice, in folders where names repeat."""
    for folder in ("corpus/disk1", "corpus/disk2/letters"):
        os.makedirs(root / folder)
        for name in example_names():
            shutil.copy(os.path.join(EXAMPLES, name), root / folder)
    return sorted(os.path.relpath(os.path.join(d, n), root)
                  for d, _, names in os.walk(root / "corpus") for n in names)


def _descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(entry))
        except (OSError, ValueError, IndexError):
            continue
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def _wait_for_port(port, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return
        time.sleep(0.1)
    raise AssertionError("nothing listens on port %d" % port)


def test_the_commands_of_docs_distributed(tmp_path, processes):
    import sys
    inputs = _corpus(tmp_path)
    subprocess.run([PFSCONV, "-t", "html", "-r", "-o", str(tmp_path / "ref"), "corpus"],
                   cwd=tmp_path, check=True, stderr=subprocess.DEVNULL)
    reference = tree_files(tmp_path / "ref")
    env = dict(os.environ, PATH=os.pathsep.join([os.path.dirname(sys.executable),
                                                 os.path.join(BUILD, "cli"),
                                                 os.environ["PATH"]]))
    with socket.socket() as s:
        assert s.connect_ex(("127.0.0.1", 8786)) != 0, "port 8786 is taken"
    services = []
    for mark, body in _blocks():
        if mark == "service":
            for line in body.strip().splitlines():
                services.append(processes.start(["bash", "-c", "exec " + line], cwd=tmp_path,
                                                env=env, stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL))
            _wait_for_port(8786, 60)
            time.sleep(3)  # the workers join
            continue
        runs = [{}]
        array = re.fullmatch(r"slurm array (\d+)", mark)
        if array:
            count = int(array.group(1))
            runs = [{"SLURM_ARRAY_TASK_ID": str(k), "SLURM_ARRAY_TASK_COUNT": str(count)}
                    for k in range(1, count + 1)]
        for variables in runs:
            done = subprocess.run(["bash", "-c", body], cwd=tmp_path, env=dict(env, **variables),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
            assert done.returncode == 0, (body, done.stderr.decode())
    for p in services:
        for pid in _descendants(p.pid):
            processes.watch(pid)
    for p in reversed(services):
        stop_pid(p.pid, p)

    for out in ("out-local", "out-cluster", "out-slurm", "out-parallel"):
        made = tree_files(tmp_path / out)
        if out in ("out-slurm", "out-parallel"):
            # The shares' list, kept by the first share for the others.
            assert made.pop(".pfsconv-shards").startswith(b"4 shares of "), out
        assert made == reference, out
    for report in ("local.jsonl", "cluster.jsonl"):
        assert sorted(r["path"] for r in report_records(tmp_path / report)) == inputs
    assert sorted(r["path"] for r in report_records(tmp_path / "slurm.jsonl")) == inputs
    with open(tmp_path / "parallel.csv", newline="") as f:
        rows = list(csv.reader(f))
    assert rows[0][:2] == ["run", "path"]
    assert sorted(row[1] for row in rows[1:]) == inputs
