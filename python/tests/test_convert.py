"""convert(): every output type byte for byte as pfsconv writes it, in memory
and to a file under pfsconv's publishing rules."""
import os
import socket
import subprocess

import pytest

import pfsfilter
from conftest import DOCUMENTS, PFSCONV, pfsconv

EPOCH = "499132800"  # 1985-10-26, for the types that record a date
TYPES = pfsfilter.output_types()


@pytest.fixture(autouse=True)
def source_date_epoch(monkeypatch):
    monkeypatch.setenv("SOURCE_DATE_EPOCH", EPOCH)


def test_the_types_are_pfsconvs():
    assert {"text", "trace", "html", "rtf", "json", "odt", "fodt"} <= set(TYPES)


@pytest.mark.parametrize("to", TYPES)
@pytest.mark.parametrize("doc", DOCUMENTS, ids=os.path.basename)
def test_bytes_equal_pfsconvs(to, doc, tmp_path):
    target = tmp_path / ("out." + to)
    expected = pfsconv("-t", to, "-o", str(target), doc, env=dict(os.environ))
    assert expected == b""
    expected = target.read_bytes()
    r = pfsfilter.convert(doc, to)
    assert r.outcome == "converted" and r.output_path is None
    data = r.data if isinstance(r.data, bytes) else r.data.encode()
    assert isinstance(r.data, bytes) == (to in ("odt", "pdf", "png"))  # the binary types
    assert data == expected
    mine = tmp_path / ("mine." + to)
    r = pfsfilter.convert(doc, to, out=mine)
    assert r.data is None and r.output_path == str(mine)
    assert mine.read_bytes() == expected


def test_options_reach_the_renderer(write_b):
    with_lines = pfsfilter.convert(write_b, "text").data
    without = pfsfilter.convert(write_b, "text", header_footer=False).data
    assert with_lines.startswith("HARTLEY & SONS, BUILDERS\n")
    assert with_lines.endswith(without) and not without.startswith("HARTLEY")


def test_no_overwrite_without_force(write_b, tmp_path):
    target = tmp_path / "letter.txt"
    target.write_text("keep me")
    with pytest.raises(pfsfilter.OutputExists) as e:
        pfsfilter.convert(write_b, "text", out=target)
    assert str(e.value).startswith(str(target) + ": exists")
    assert target.read_text() == "keep me"
    pfsfilter.convert(write_b, "text", out=target, force=True)
    assert target.read_text().startswith("HARTLEY")
    assert sorted(os.listdir(tmp_path)) == ["letter.txt"]


@pytest.mark.parametrize("given", ["path", "open file", "open file, link as out"])
def test_never_over_the_input(write_b, tmp_path, given):
    """The output is compared with the file the document is read from (its
    device and inode), however the document was given."""
    doc = tmp_path / "letter.doc"
    original = open(write_b, "rb").read()
    doc.write_bytes(original)
    out = doc
    if given.endswith("link as out"):
        out = tmp_path / "link.txt"
        out.symlink_to(doc)
    with pytest.raises(pfsfilter.Error) as e:
        if given == "path":
            pfsfilter.convert(doc, "text", out=out, force=True)
        else:
            with open(doc, "rb") as f:
                pfsfilter.convert(f, "text", out=out, force=True)
    assert "is an input file, not overwritten" in str(e.value)
    assert doc.read_bytes() == original


@pytest.mark.parametrize("what,force,reason", [
    ("socket", False, "is not a file, a device or a FIFO, not written"),
    ("socket", True, "is not a file, a device or a FIFO, not written"),
    ("folder", False, "is a directory"),
    ("folder", True, "is a directory"),
    ("full disk", True, "cannot write: No space left on device"),
])
def test_an_output_that_cannot_be_written_names_itself(write_b, tmp_path, what, force, reason):
    """Neither a refusal that force would not lift nor a failed write is
    taken for an existing output; the message names the output, as
    pfsconv's names a refused socket (pfsconv -o FOLDER writes into it)."""
    target = tmp_path / "out.txt"
    if what == "socket":
        server = socket.socket(socket.AF_UNIX)
        server.bind(str(target))
    elif what == "folder":
        target.mkdir()
    else:
        target.symlink_to("/dev/full")
    with pytest.raises(pfsfilter.Error) as e:
        pfsfilter.convert(write_b, "text", out=target, force=force)
    assert not isinstance(e.value, pfsfilter.OutputExists)
    assert str(e.value) == f"{target}: {reason}"
    if what == "socket":
        done = subprocess.run([PFSCONV, "-o", str(target), write_b] + ["--force"] * force,
                              stderr=subprocess.PIPE)
        assert done.returncode == 1 and done.stderr.decode() == str(e.value) + "\n"


def test_nothing_left_after_a_failure(tmp_path):
    with pytest.raises(pfsfilter.NotPfsDocument):
        pfsfilter.convert(b"no document" * 100, "text", out=tmp_path / "x.txt")
    assert os.listdir(tmp_path) == []


def test_damaged_output_is_written_and_said(write_b, tmp_path):
    data = open(write_b, "rb").read()[:1500]
    r = pfsfilter.convert(data, "text", out=tmp_path / "d.txt")
    assert r.outcome == "damaged" and r.damage_offset is not None
    assert (tmp_path / "d.txt").read_text() == pfsfilter.read(data).text


def test_an_output_folder_that_does_not_exist(write_b, tmp_path):
    target = tmp_path / "no" / "such" / "letter.txt"
    with pytest.raises(pfsfilter.Error, match="^" + str(target)):
        pfsfilter.convert(write_b, "text", out=target)
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize("to,options,flags", [
    ("html", {"drop_commands": True}, ["--drop-commands"]),
    ("rtf", {"codepage": 866}, ["--codepage", "866"]),
    ("text", {"layout": True, "header_footer": False}, ["--layout", "--no-header-footer"]),
    ("json", {"header_footer": False}, ["--no-header-footer"]),
    ("png", {"page": 2, "size": 300}, ["--page", "2", "--size", "300"]),
])
def test_the_options_are_pfsconvs(to, options, flags):
    from conftest import EXAMPLES_DIR
    doc = os.path.join(EXAMPLES_DIR, "prowrite_1.doc")
    if to not in pfsfilter.output_types():
        pytest.skip(to + " was not built")
    data = pfsfilter.convert(doc, to, **options).data
    data = data if isinstance(data, bytes) else data.encode()
    assert data == pfsconv("-t", to, *flags, doc)
