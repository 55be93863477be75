"""convert_tree(): pfsconv -r through the same core, one record per input;
and the batch in pieces (plan_tree, convert_files) for callers that spread
the work themselves."""
import hashlib
import json
import os
import shutil
import urllib.parse
import subprocess

import pytest

import pfsfilter
from conftest import BUILD, EXAMPLES, EXAMPLES_DIR, PFSCONV, ROOT, pfsconv, tree_files


@pytest.fixture
def tree(tmp_path):
    src = tmp_path / "disks"
    (src / "a" / "b").mkdir(parents=True)
    for i, doc in enumerate(EXAMPLES):
        shutil.copy(doc, src / ("a" if i % 2 else "a/b"))
    (src / "README.TXT").write_text("not a document\n")
    data = open(EXAMPLES[0], "rb").read()
    (src / "a" / "CUT.DOC").write_bytes(data[: len(data) * 2 // 3])
    return src


def test_outputs_equal_pfsconv_r(tree, tmp_path):
    pfsconv("-t", "html", "-r", "-o", str(tmp_path / "theirs"), str(tree))
    records = pfsfilter.convert_tree(tree, tmp_path / "mine", "html", jobs=3)
    assert tree_files(tmp_path / "mine") == tree_files(tmp_path / "theirs")
    outcomes = sorted(r["outcome"] for r in records)
    assert outcomes == sorted(["converted"] * len(EXAMPLES) + ["damaged", "not-pfs"])
    for r in records:
        assert r["path"].startswith(str(tree))
        if r["outcome"] in ("converted", "damaged"):
            assert os.path.isfile(r["output"])


def test_existing_outputs(tree, tmp_path):
    out = tmp_path / "out"
    first = pfsfilter.convert_tree(tree, out, "text")
    again = pfsfilter.convert_tree(tree, out, "text")
    assert {r["outcome"] for r in again if r["outcome"] != "not-pfs"} == {"failed"}
    # Left alone, each document is recorded as the first run found it, the
    # damaged one damaged.
    skipped = pfsfilter.convert_tree(tree, out, "text", skip_existing=True)
    assert [(r["outcome"], r["damage_offset"], r["output_size"]) for r in skipped] == \
        [(r["outcome"], r["damage_offset"], r["output_size"]) for r in first]
    assert {r["reason"] for r in skipped if r["outcome"] == "converted"} == {"its output exists"}
    forced = pfsfilter.convert_tree(tree, out, "text", force=True)
    assert [r["outcome"] for r in forced] == [r["outcome"] for r in first]


def test_the_batch_in_pieces(tree, tmp_path):
    pairs = pfsfilter.plan_tree(tree, tmp_path / "out", "json")
    assert all(out.endswith(".json") for _, out in pairs)
    job = tmp_path / "job"
    job.mkdir()
    records = pfsfilter.convert_files(pairs[:3], "json", job_folder=job)
    assert [r["path"] for r in records] == [i for i, _ in pairs[:3]]
    assert all(os.path.isfile(o) for _, o in pairs[:3])
    assert os.listdir(job) == []


def test_a_script_outside_the_tree(tree, tmp_path):
    script = tmp_path / "convert_disks.py"
    script.write_text(
        "import sys, pfsfilter\n"
        "records = pfsfilter.convert_tree(sys.argv[1], sys.argv[2], 'text')\n"
        "print(sum(r['outcome'] == 'converted' for r in records))\n")
    import sys
    done = subprocess.run([sys.executable, str(script), str(tree), str(tmp_path / "o")],
                          cwd=tmp_path, check=True, stdout=subprocess.PIPE, text=True)
    assert int(done.stdout) == len(EXAMPLES)


def test_the_report_holds_the_records(tree, tmp_path):
    import json
    report = tmp_path / "report.jsonl"
    records = pfsfilter.convert_tree(tree, tmp_path / "out", "text", report=report)
    lines = [json.loads(l) for l in report.read_text().splitlines()]
    # The report in the order the jobs finished, the list in the plan's.
    assert sorted(lines, key=lambda r: r["path"]) == records
    assert list(records[0]) == ["run", "path", "path_encoded", "size", "sha256", "format_id",
                                "format", "puid", "outcome", "damage_offset", "unreadable",
                                "recovered_bytes", "reason", "output", "output_encoded",
                                "output_size", "output_sha256", "seconds", "container",
                                "inner_path", "partition_offset", "inode", "allocated",
                                "carved", "byte_runs"]
    for r in records:
        data = open(r["path"], "rb").read()
        assert r["size"] == len(data) and r["sha256"] == hashlib.sha256(data).hexdigest()
        if r["outcome"] == "converted":
            out = open(r["output"], "rb").read()
            assert r["output_sha256"] == hashlib.sha256(out).hexdigest()
    # Without a report, no second read for the digests: the sizes alone.
    again = pfsfilter.convert_tree(tree, tmp_path / "out2", "text")
    assert [(r["size"], r["output_size"]) for r in again] == [
        (r["size"], r["output_size"]) for r in records]
    assert all(r["sha256"] is None and r["output_sha256"] is None for r in again)


def test_the_report_is_pfsconvs(tree, tmp_path):
    """The same fields and values as pfsconv --report, but the run and the times."""
    import json
    pfsconv("-t", "text", "-r", "-o", str(tmp_path / "theirs"), "--report",
            str(tmp_path / "theirs.jsonl"), str(tree))
    pfsfilter.convert_tree(tree, tmp_path / "mine", "text", report=tmp_path / "mine.jsonl")

    def lines(name, out):
        found = []
        for line in (tmp_path / name).read_text().splitlines():
            r = json.loads(line)
            r.pop("run"), r.pop("seconds")
            if r["output"]:
                r["output"] = os.path.relpath(r["output"], str(tmp_path / out))
            found.append(r)
        return sorted(found, key=lambda r: r["path"])

    assert lines("mine.jsonl", "mine") == lines("theirs.jsonl", "theirs")
    with pytest.raises(ValueError, match="jsonl"):
        pfsfilter.convert_tree(tree, tmp_path / "x", "text", report=tmp_path / "r.txt")


def test_kept_extensions(tree, tmp_path):
    records = pfsfilter.convert_tree(tree, tmp_path / "out", "text", keep_extension=True)
    outputs = [r["output"] for r in records if r["output"]]
    assert outputs and all(o.endswith((".doc.txt", ".DOC.txt")) for o in outputs)


def test_names_that_are_not_utf8(tmp_path):
    """DOS disks name files in their code page: such names go through as
    os.fsdecode gives them, and messages show the stray bytes as \\xNN."""
    src = tmp_path / "disk"
    src.mkdir()
    name = os.fsdecode(b"BR\x81CKE.DOC")
    shutil.copy(EXAMPLES[0], os.path.join(str(src), name))
    [record] = pfsfilter.convert_tree(src, tmp_path / "out", "text")
    assert record["outcome"] == "converted"
    # As the report writes a name that is not UTF-8: percent-encoded, and said so.
    assert record["path_encoded"] and record["path"].endswith("BR%81CKE.DOC")
    path = urllib.parse.unquote_to_bytes(record["path"])
    assert os.path.isfile(urllib.parse.unquote_to_bytes(record["output"]))
    assert pfsfilter.read(os.fsdecode(path)).text == pfsfilter.read(EXAMPLES[0]).text
    missing = os.path.join(str(tmp_path), os.fsdecode(b"GONE\x81.DOC"))
    with pytest.raises(pfsfilter.Error, match=r"GONE\\x81\.DOC: "):
        pfsfilter.read(missing)


def _batch_with_report(front_end, src, out, report):
    """The error of a batch over src that appends to report ("" for none;
    pfsconv's whole standard error)."""
    if front_end == "pfsconv":
        r = subprocess.run([PFSCONV, "-t", "text", "-r", "-o", str(out), "--report", str(report),
                            str(src)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return os.fsdecode(r.stderr)
    try:
        pfsfilter.convert_tree(src, out, "text", report=report)
        return ""
    except pfsfilter.Error as e:
        return str(e)


@pytest.mark.parametrize("front_end", ["pfsconv", "convert_tree"])
def test_a_report_that_is_an_input(tree, tmp_path, front_end):
    """A document named as the report is refused before anything runs; a
    report of ours found in the tree is appended to, not converted."""
    document = tree / "a" / "LIST.CSV"
    document.write_bytes(open(EXAMPLES[0], "rb").read())
    message = _batch_with_report(front_end, tree, tmp_path / "out", document)
    assert f"{document}: is an input of the batch, not appended to" in message
    assert document.read_bytes() == open(EXAMPLES[0], "rb").read()
    assert not (tmp_path / "out").exists()
    document.unlink()

    ours = tree / "report.jsonl"
    for n in (1, 2):
        _batch_with_report(front_end, tree, tmp_path / f"out{n}", ours)
        assert (tmp_path / f"out{n}").is_dir()
    paths = [json.loads(l)["path"] for l in ours.read_text().splitlines()]
    assert str(ours) not in paths and len(paths) == 2 * len(set(paths))


def test_a_report_that_cannot_be_written_fails_no_conversion(tree, tmp_path):
    # A full disk under the report: the documents are converted and
    # published all the same, and the error carries their records.
    report = tmp_path / "r.jsonl"
    report.symlink_to("/dev/full")
    with pytest.raises(pfsfilter.Error, match="the report could not be written") as raised:
        pfsfilter.convert_tree(tree, tmp_path / "out", "text", report=report)
    found = {r["path"]: r for r in raised.value.records}
    assert len(found) == len(tree_files(tree))
    written = [r for r in found.values() if r["outcome"] in ("converted", "damaged")]
    assert written and {r["outcome"] for r in found.values()} <= {"converted", "damaged",
                                                                  "not-pfs"}
    for r in written:
        with open(r["output"], "rb") as f:
            assert hashlib.sha256(f.read()).hexdigest() == r["output_sha256"]


def test_the_dfxml_file_is_pfsconvs(tree, tmp_path):
    """dfxml= writes the DFXML document pfsconv --dfxml writes for the same
    batch, published at the end; the single-document calls refuse it."""
    pfsconv("-r", "-o", str(tmp_path / "out"), "--dfxml", str(tmp_path / "theirs.dfxml"),
            str(tree))
    shutil.move(tmp_path / "out", tmp_path / "theirs")
    pfsfilter.convert_tree(tree, tmp_path / "out", "text", dfxml=tmp_path / "mine.dfxml")

    def body(name):
        text = (tmp_path / name).read_text()
        # The creator (program, command line, start time) is each run's own.
        return text[:text.index("<creator")] + text[text.index("</creator>"):]

    assert body("mine.dfxml") == body("theirs.dfxml")
    assert "<pfs:outcome>damaged</pfs:outcome>" in body("mine.dfxml")
    with pytest.raises(ValueError, match="dfxml"):
        pfsfilter.read(EXAMPLES[0], dfxml=tmp_path / "x.dfxml")
    assert not (tmp_path / "x.dfxml").exists()


def test_carving_a_floppy_gives_pfsconvs_outputs(tmp_path, monkeypatch):
    # A quick-formatted floppy: its documents are in free space only.
    reader = os.path.join(BUILD, "filter", "pfs-image-reader")
    if not os.path.isfile(reader):
        pytest.skip("built without libtsk: no image reader")
    if shutil.which("mkfs.fat") is None or shutil.which("mcopy") is None:
        pytest.skip("dosfstools and mtools make the floppy")
    monkeypatch.setenv("PFS_IMAGE_READER", reader)
    src = tmp_path / "src"
    subprocess.run(["bash", os.path.join(ROOT, "tests", "images", "make-carve-images.sh"),
                    str(src), EXAMPLES_DIR], check=True)
    for other in os.listdir(src):
        if other != "quick.img":
            os.remove(src / other)
    plain = pfsfilter.convert_tree(src, tmp_path / "plain", "text")
    assert [r["outcome"] for r in plain] == ["container"]
    records = pfsfilter.convert_tree(src, tmp_path / "out", "text", carve=True)
    carved = sorted((r["inner_path"], r["outcome"]) for r in records if r["carved"])
    assert carved == [("[unallocated]/0x00004200", "converted"),
                      ("[unallocated]/0x00004A00", "converted"),
                      ("[unallocated]/0x00005200", "converted")]
    pfsconv("-r", "--carve", str(src), "-o", str(tmp_path / "cli"))
    assert tree_files(tmp_path / "out") == tree_files(tmp_path / "cli")
