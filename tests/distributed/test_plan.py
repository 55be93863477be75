"""The client's plan and records: names encoded as the report encodes
them, sizes, the summary line, and a file list laid out as pfsconv
--files-from lays it out."""
import csv
import json
import os
import shutil
import subprocess

import pytest
from distributed import Client, LocalCluster

import pfsfilter.distributed as pd
from pfsfilter.distributed import plan, records
from conftest import EXAMPLES, PFSCONV, example_names, pfsconv_batch, tree_files


@pytest.mark.parametrize("name, text, encoded", [
    (b"in/LETTER.DOC", "in/LETTER.DOC", False),
    ("in/Brief \u00e4.doc".encode(), "in/Brief \u00e4.doc", False),
    (b"in/100%.doc", "in/100%.doc", False),
    (b'in/a,"b"\n\xff.doc', 'in/a,"b"%0A%FF.doc', True),
    (b"in/100%\xff", "in/100%25%FF", True),
    ("x\u0085y".encode(), "x%C2%85y", True),
])
def test_names_are_encoded_as_the_report_encodes_them(name, text, encoded):
    assert records.encode_name(name) == (text, encoded)


@pytest.mark.parametrize("text, size", [("1", 1), ("64K", 65536), ("3m", 3 << 20),
                                        ("2G", 2 << 30), ("0", None), ("1.5M", None),
                                        ("K", 1024), ("-1", None), ("12T", 12 << 40),
                                        ("2KiB", 2048), ("lots", None), ("", None)])
def test_sizes(text, size):
    if size is None:
        with pytest.raises(ValueError):
            plan.parse_size(text)
    else:
        assert plan.parse_size(text) == size


def test_the_summary_line_is_pfsconvs():
    done = [{"outcome": o} for o in ["converted"] * 3 + ["damaged", "not-pfs", "skipped",
                                                          "failed", "failed"]]
    assert records.Summary(done).text() == \
        "8 files: 3 converted, 1 damaged, 1 not PFS documents, 1 skipped, 2 failed"
    assert records.Summary(done[:1], interrupted=True).text() == \
        "1 file: 1 converted, 0 damaged, 0 not PFS documents, 0 skipped, 0 failed (interrupted)"


@pytest.mark.parametrize("separator,null", [(b"\0", True), (b"\r\n", False)])
def test_a_file_list_is_laid_out_as_pfsconv_files_from_does(tmp_path, separator, null):
    listed = []
    for folder in ("disks/one", "disks/two/deeper"):
        os.makedirs(tmp_path / folder)
        for name in example_names()[:4]:
            shutil.copy(os.path.join(EXAMPLES, name), tmp_path / folder)
            listed.append(str(tmp_path / folder / name))
    (tmp_path / "disks/two/NOTES.TXT").write_text("not a document\n")
    listed += [str(tmp_path / "disks/two/NOTES.TXT"), str(tmp_path / "disks/gone.doc"),
               listed[0]]
    (tmp_path / "list").write_bytes(separator.join(os.fsencode(p) for p in reversed(listed)))
    theirs = pfsconv_batch("--files-from", str(tmp_path / "list"), *(["-0"] if null else []),
                           "-t", "json", "-o", str(tmp_path / "theirs"))
    with LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        run = pd.run(client, [], tmp_path / "mine", "json", files_from=tmp_path / "list",
                     null_separated=null, batch_bytes="8K")
    assert "pfsconv: " + run.summary.text() == theirs
    assert tree_files(tmp_path / "mine") == tree_files(tmp_path / "theirs")
    assert sorted(tree_files(tmp_path / "mine")) == [
        "one/", "one/first_choice_2.json", "one/first_choice_3.json", "one/prowrite_1.json",
        "one/prowrite_2.json", "two/", "two/deeper/", "two/deeper/first_choice_2.json",
        "two/deeper/first_choice_3.json", "two/deeper/prowrite_1.json",
        "two/deeper/prowrite_2.json"]
    assert [r["reason"] for r in run.records if r["outcome"] != "converted"] == [
        "no such file or folder", "not a PFS document"]


@pytest.mark.parametrize("skip_existing", [False, True])
def test_records_of_existing_outputs_are_pfsconvs(tmp_path, skip_existing):
    src = tmp_path / "src"
    os.makedirs(src / "sub")
    for name in example_names():
        shutil.copy(os.path.join(EXAMPLES, name), src / "sub")
    (src / "NOTES.TXT").write_text("not a document\n")
    with open(os.path.join(EXAMPLES, "first_choice_3.doc"), "rb") as f:
        (src / "CUT.DOC").write_bytes(f.read()[:1300])  # damaged
    out = tmp_path / "out"
    pfsconv_batch("-t", "rtf", "-r", "-o", str(out), str(src))
    more = ["--skip-existing"] if skip_existing else []
    pfsconv_batch("-t", "rtf", "-r", "-o", str(out), "--report", str(tmp_path / "theirs.jsonl"),
                  *more, str(src))
    with LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        run = pd.run(client, str(src), str(out), "rtf", skip_existing=skip_existing,
                     batch_bytes="4K", report=tmp_path / "mine.jsonl")
    with open(tmp_path / "theirs.jsonl") as f:
        theirs = {r["path"]: dict(r, run=None, seconds=None) for r in map(json.loads, f)}
    assert {r["path"]: dict(r, run=None, seconds=None) for r in run.records} == theirs
    # With skip_existing each document is what the first run found.
    assert {r["outcome"] for r in theirs.values()} == (
        {"not-pfs", "converted", "damaged"} if skip_existing else {"not-pfs", "failed"})


def test_a_name_that_is_not_utf8_keeps_its_record(tmp_path):
    """The package's records write such a name as the report does; the task
    finds each document's record by it all the same."""
    src = tmp_path / "disk"
    src.mkdir()
    name = os.fsdecode(b"BR\x81CKE.DOC")
    shutil.copy(os.path.join(EXAMPLES, "write_b.doc"), os.path.join(str(src), name))
    with LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        run = pd.run(client, [src], tmp_path / "out", "text", recursive=True,
                     report=tmp_path / "report.jsonl")
    [record] = run.records
    assert record["outcome"] == "converted" and record["path_encoded"]
    assert record["path"].endswith("BR%81CKE.DOC") and record["output"].endswith("BR%81CKE.txt")
    assert record["output_sha256"] is not None


def test_run_folders_under_a_walked_folder_are_no_inputs(tmp_path):
    """With OUTDIR holding the inputs, another run's folder (its temporaries,
    whether its client lives or not) is not walked; a file named on its own
    is taken as named."""
    src = tmp_path / "src"
    (src / ".pfsfilter-run-x" / "task-0-a").mkdir(parents=True)
    (src / "sub").mkdir()
    for name in ("a.doc", "sub/b.doc", ".pfsfilter-run-x/task-0-a/c.doc"):
        shutil.copy(os.path.join(EXAMPLES, "write_b.doc"), src / name)
    named = src / ".pfsfilter-run-x" / "task-0-a" / "c.doc"
    for out in (src, tmp_path / "out"):
        items = plan.plan_run([src], out, ".txt", recursive=True)
        assert sorted(os.path.relpath(os.fsdecode(i["input"]), src) for i in items) == \
            ["a.doc", "sub/b.doc"]
        [item] = plan.plan_run([named], out, ".txt")
        assert os.fsdecode(item["input"]) == str(named)


def test_a_csv_report_appended_to_by_a_second_run_keeps_one_header(tmp_path):
    """A rerun appends its rows under the first run's header: one header
    line, every row of the report's 25 columns."""
    src = tmp_path / "src"
    src.mkdir()
    for name in ("a.doc", "b.doc"):
        shutil.copy(os.path.join(EXAMPLES, "write_b.doc"), src / name)
    report = tmp_path / "report.csv"
    with LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        for skip_existing in (False, True):
            pd.run(client, [src], tmp_path / "out", "text", recursive=True,
                   skip_existing=skip_existing, report=report)
    with open(report, newline="") as f:
        rows = list(csv.reader(f))
    assert [r[0] for r in rows].count("run") == 1 and rows[0][0] == "run"
    assert len(rows) == 5 and {len(r) for r in rows} == {25}
