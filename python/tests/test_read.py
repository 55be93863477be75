"""read(): the document as paragraphs, runs and running lines, and its text
equal to pfsconv -t text."""
import io
import json
import os
import pathlib

import pytest

import pfsfilter
from conftest import DOCUMENTS, EXAMPLES_DIR, pfsconv


def test_the_letterhead(write_b):
    doc = pfsfilter.read(write_b)
    assert doc.format.id == 1013 and doc.complete and doc.damage_offset is None
    first = doc.running_lines[0]
    assert first.text == "HARTLEY & SONS, BUILDERS"
    assert first.alignment == "center"
    assert first.kind in (None, "header")
    assert [l.text for l in doc.running_lines] == [
        "HARTLEY & SONS, BUILDERS", "14 Mill Lane, Ashford, Kent",
        "Registered in England No. 1234567"]


@pytest.mark.parametrize("doc", DOCUMENTS, ids=os.path.basename)
@pytest.mark.parametrize("header_footer", [True, False])
def test_text_is_pfsconvs(doc, header_footer):
    args = ["-t", "text", doc] + ([] if header_footer else ["--no-header-footer"])
    assert pfsfilter.read(doc, header_footer=header_footer).text.encode() == pfsconv(*args)


def _merged_runs(runs):
    """The JSON's runs as read() gives them: a tab is "\\t", and neighbours
    in the same attributes are one run."""
    merged = []
    for run in runs:
        text = "\t" if run["type"] == "tab" else run["text"]
        attrs = tuple(run["attributes"])
        if merged and merged[-1][1] == attrs:
            merged[-1] = (merged[-1][0] + text, attrs)
        else:
            merged.append((text, attrs))
    return merged


def _attrs(run):
    return tuple(a for a in ("bold", "underline", "flag04", "flag08", "flag10")
                 if getattr(run, a))


@pytest.mark.parametrize("doc", DOCUMENTS, ids=os.path.basename)
def test_paragraphs_are_the_jsons(doc):
    """Paragraphs, runs and running lines against pfsconv's JSON form."""
    tree = json.loads(pfsconv("-t", "json", doc))
    expected, page_break = [], False
    for entry in tree["body"]:
        if entry["type"] == "pageBreak":
            page_break = True
        elif entry["type"] == "paragraph":
            expected.append((entry["alignment"], entry["indent"]["left"] / 144,
                             entry["indent"]["firstLine"] / 144, entry["lineSpacing"] / 240,
                             page_break or entry.get("continuation", False),
                             _merged_runs(entry["runs"])))
            page_break = False
    got = [(p.alignment, p.left_indent, p.first_line_indent, p.line_spacing,
            p.page_break_before, [(r.text, _attrs(r)) for r in p.runs])
           for p in pfsfilter.read(doc).paragraphs]
    assert got == expected
    lines = [(p, r.get("kind")) for r in tree["layout"]["running"] for p in r["paragraphs"]
             if p["type"] == "paragraph"]
    read_lines = pfsfilter.read(doc).running_lines
    assert [(l.text, l.alignment, l.kind) for l in read_lines] == [
        ("".join(t for t, _ in _merged_runs(p["runs"])), p["alignment"], kind)
        for p, kind in lines]


def test_attributes_indentation_and_page_breaks():
    doc = pfsfilter.read(os.path.join(EXAMPLES_DIR, "prowrite_1.doc"))
    runs = [r for p in doc.paragraphs for r in p.runs]
    assert any(r.bold for r in runs) and any(r.underline for r in runs)
    assert any(not (r.bold or r.underline) for r in runs)
    assert any(p.first_line_indent > p.left_indent for p in doc.paragraphs)
    assert sum(p.page_break_before for p in doc.paragraphs) == doc.text.count("\f")
    assert any(r.text == "\t" or "\t" in r.text for r in runs)


@pytest.mark.parametrize("make", [
    lambda p: p, pathlib.Path, lambda p: open(p, "rb").read(),
    lambda p: bytearray(open(p, "rb").read()), lambda p: memoryview(open(p, "rb").read()),
    lambda p: open(p, "rb"), lambda p: io.BytesIO(open(p, "rb").read()),
], ids=["str", "pathlib", "bytes", "bytearray", "memoryview", "file", "bytesio"])
def test_every_source_kind_reads_the_same(make, write_b):
    assert pfsfilter.read(make(write_b)).text == pfsfilter.read(write_b).text


def test_embedded_commands(tmp_path):
    doc = os.path.join(EXAMPLES_DIR, "prowrite_1.doc")
    commands = [r.text for p in pfsfilter.read(doc).paragraphs for r in p.runs if r.command]
    assert commands == ["*NEW PAGE*"]
    dropped = pfsfilter.read(doc, drop_commands=True)
    assert "*NEW PAGE*" not in dropped.text
    assert not any(r.command for p in dropped.paragraphs for r in p.runs)
    assert dropped.text.encode() == pfsconv("-t", "text", "--drop-commands", doc)


def test_the_page_as_the_document_set_it(write_b):
    layout = pfsfilter.read(write_b).layout
    assert (layout.left_margin, layout.right_margin, layout.width) == (9, 69, 61)
    assert (layout.page_width, layout.page_height) == (8.5, 11.0)
    assert [l.kind for l in pfsfilter.read(write_b).running_lines] == ["header", "header", "footer"]


@pytest.mark.parametrize("doc", DOCUMENTS, ids=os.path.basename)
def test_laid_out_text_and_code_pages_are_pfsconvs(doc):
    assert pfsfilter.read(doc, layout=True).text.encode() == pfsconv("-t", "text", "--layout", doc)
    assert (pfsfilter.read(doc, codepage=850).text.encode()
            == pfsconv("-t", "text", "--codepage", "850", doc))


def test_an_unreadable_sector_is_a_marked_gap(tmp_path, write_b):
    """A sector of the imaging tools' filler inside the body is read around:
    the text has the note where it was and equals pfsconv's, the paragraphs
    hold a Gap in its place, and the document is not complete."""
    data = bytearray(pathlib.Path(write_b).read_bytes())
    data += b"\x00" * (-len(data) % 512)
    body = 1536
    assert len(data) >= body + 512
    data[body:body + 512] = b"-=[BAD SECTOR]=-" * 32
    damaged = tmp_path / "damaged.doc"
    damaged.write_bytes(bytes(data))
    doc = pfsfilter.read(str(damaged))
    assert not doc.complete and doc.damage_offset == body
    assert "[unreadable: 512 bytes at byte %d]" % body in doc.text
    assert "BAD SECTOR" not in doc.text
    assert doc.text.encode() == pfsconv("-t", "text", str(damaged))
    gaps = [(i, p) for i, p in enumerate(doc.paragraphs) if isinstance(p, pfsfilter.Gap)]
    assert len(gaps) == 1
    gap = gaps[0][1]
    assert (gap.offset, gap.length, gap.reason, gap.image_offset) == (body, 512, "filler", None)
    at = gaps[0][0]
    assert at > 0
    assert all(isinstance(p, pfsfilter.Paragraph) for p in doc.paragraphs[:at])
    assert "BAD SECTOR" not in "".join(p.text for p in doc.paragraphs if p is not gap)
