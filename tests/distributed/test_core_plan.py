"""The client plans with the conversion core, as pfsconv plans: disk images
walked like folders (each task the files of one image), which document
owns an output whichever tasks they fall in, outputs that are inputs, and
the records, lines, outputs and exit status of pfsconv for all of them."""
import json
import os
import shutil
import subprocess
import sys

import pytest
from distributed import Client, LocalCluster

import pfsfilter.distributed as pd
from pfsfilter.distributed import plan
from conftest import BUILD, EXAMPLES, PFSCONV, tree_files

READER = os.path.join(BUILD, "filter", "pfs-image-reader")


def _example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


def _mtools(*args):
    subprocess.run(args, check=True, env=dict(os.environ, MTOOLS_SKIP_CHECK="1"),
                   stdout=subprocess.DEVNULL)


@pytest.fixture
def disks(tmp_path, monkeypatch):
    """A folder with a loose document and a FAT12 floppy image holding a
    folder, a document whose name has a '#', and a deleted document."""
    monkeypatch.setenv("PFS_IMAGE_READER", READER)  # the workers are threads of this process
    src = tmp_path / "disks"
    src.mkdir()
    (src / "LOOSE.DOC").write_bytes(_example("write_b.doc"))
    image = str(src / "floppy.img")
    subprocess.run(["mkfs.fat", "-C", image, "1440"], check=True, stdout=subprocess.DEVNULL)
    _mtools("mmd", "-i", image, "::LETTERS")
    for name, inside in (("write_a.doc", "LETTERS/MEMO.DOC"), ("prowrite_2.doc", "REPORT.DOC"),
                         ("first_choice_3.doc", "GONE.DOC"), ("first_choice_2.doc", "NO#TE.DOC")):
        _mtools("mcopy", "-i", image, os.path.join(EXAMPLES, name), "::" + inside)
    _mtools("mdel", "-i", image, "::GONE.DOC")
    # quick.img: two documents, then formatted again: only carving finds them.
    quick = str(src / "quick.img")
    subprocess.run(["mkfs.fat", "-C", quick, "1440"], check=True, stdout=subprocess.DEVNULL)
    for name, inside in (("write_a.doc", "A.DOC"), ("prowrite_1.doc", "B.DOC")):
        _mtools("mcopy", "-i", quick, os.path.join(EXAMPLES, name), "::" + inside)
    subprocess.run(["mkfs.fat", quick], check=True, stdout=subprocess.DEVNULL)
    return src


def _pfsconv(*args, env=None):
    return subprocess.run([PFSCONV, *args], stderr=subprocess.PIPE, timeout=120, env=env)


def _records(path):
    """A report's records by path (pfsconv's jobs write them as they end)."""
    with open(path) as f:
        return sorted((dict(r, run=None, seconds=None) for r in map(json.loads, f)),
                      key=lambda r: r["path"])


@pytest.mark.parametrize("carve", [False, True])
def test_the_files_of_a_disk_image_are_converted_as_pfsconv_converts_them(tmp_path, disks, carve):
    env = dict(os.environ, PFS_IMAGE_READER=READER)
    theirs = _pfsconv("-t", "html", "-r", "-o", str(tmp_path / "theirs"), "--report",
                      str(tmp_path / "theirs.jsonl"), *(["--carve"] if carve else []),
                      str(disks), env=env)
    items = plan.plan_run([disks], tmp_path / "mine", ".html", recursive=True, carve=carve)
    tasks = plan.group_tasks(items, 4096)
    # Each task holds the items of one image, or files on disk alone.
    assert all(len({e["image"] for e in t.entries}) == 1 for t in tasks)
    assert sum(1 for t in tasks if t.entries[0]["image"] is not None) > 1  # the image split
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=False,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        run = pd.run(client, [disks], tmp_path / "mine", "html", batch_bytes="4K",
                     report=tmp_path / "mine.jsonl", carve=carve)
    assert "pfsconv: " + run.summary.text() == theirs.stderr.decode().splitlines()[-1]
    assert tree_files(tmp_path / "mine") == tree_files(tmp_path / "theirs")
    mine = sorted((dict(r, run=None, seconds=None) for r in run.records), key=lambda r: r["path"])
    expected = [json.loads(json.dumps(r).replace(str(tmp_path / "theirs"),
                                                 str(tmp_path / "mine")))
                for r in _records(tmp_path / "theirs.jsonl")]
    for m, e in zip(mine, expected):
        assert {k: v for k, v in m.items() if e[k] != v} == {}, e
    assert mine == expected
    for m, e in zip(mine, _records(tmp_path / "mine.jsonl")):
        assert {k: v for k, v in m.items() if e[k] != v} == {}, e
    assert mine == _records(tmp_path / "mine.jsonl")
    names = [r["path"] for r in mine]
    assert str(disks / "floppy.img") + "#LETTERS/MEMO.DOC" in names
    assert str(disks / "floppy.img") + "#NO%23TE.DOC" in names
    assert [r["outcome"] for r in mine if r["path"].endswith("floppy.img")] == ["container"]
    assert [r["allocated"] for r in mine if r["path"].endswith("_ONE.DOC")] == [False]
    carved = [r for r in mine if r["carved"]]
    assert len(carved) == (2 if carve else 0)
    assert all(r["outcome"] == "converted" for r in carved)


def _command(*args):
    return [sys.executable, "-m", "pfsfilter.distributed", "--workers", "2", *args]


def test_who_owns_an_output_is_settled_for_the_whole_run(tmp_path):
    """Every file in a task of its own: a second document that would write
    the first one's output is refused, a file that is no document takes no
    output, a document whose output is an input is refused, each with
    pfsconv's line, record and exit status; the outputs sit beside the
    inputs (-o the folder walked)."""
    made = {"a.doc": _example("write_a.doc"), "a.wri": _example("prowrite_1.doc"),
            "a.bak": b"no document\n", "b.doc": _example("write_b.doc"),
            "b.txt": b"no document either\n", "c.doc": _example("first_choice_2.doc")}
    for side in ("theirs", "mine"):
        (tmp_path / side).mkdir()
        for name, data in made.items():
            (tmp_path / side / name).write_bytes(data)

    def args(side):
        return ["-t", "text", "-r", "-o", str(tmp_path / side), "--report",
                str(tmp_path / (side + ".jsonl")), str(tmp_path / side)]

    theirs = _pfsconv(*args("theirs"))
    ours = subprocess.run(_command("--batch-bytes", "1", *args("mine")), stderr=subprocess.PIPE,
                          timeout=300)

    def lines(stderr, program, side):  # the files' lines and the summary
        return [line.removeprefix(program + ": ").replace(str(tmp_path / side), "SRC")
                for line in stderr.decode().splitlines()
                if line.startswith((str(tmp_path), program + ": "))]
    # pfsconv's jobs say their lines as they end
    assert sorted(lines(ours.stderr, "pfsfilter.distributed", "mine")) == \
        sorted(lines(theirs.stderr, "pfsconv", "theirs"))
    assert ours.returncode == theirs.returncode == 1
    assert tree_files(tmp_path / "mine") == tree_files(tmp_path / "theirs")

    def records(side):
        return [json.loads(json.dumps(r).replace(str(tmp_path / side), "SRC"))
                for r in _records(tmp_path / (side + ".jsonl"))]
    mine = records("mine")
    for m, e in zip(mine, records("theirs")):
        assert {k: v for k, v in m.items() if e[k] != v} == {}, e
    assert mine == records("theirs")
    reasons = {r["path"]: r["reason"] for r in mine if r["outcome"] == "failed"}
    assert reasons == {"SRC/a.wri": "would overwrite SRC/a.txt, the output of SRC/a.doc",
                       "SRC/b.doc": "its output SRC/b.txt is an input"}
