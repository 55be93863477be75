"""Document.metadata and Document.to_dict(): what is known of a document in
one call, against pfsconv's JSON form of the same document."""
import hashlib
import io
import json
import os

import pytest

import pfsfilter
from conftest import DOCUMENTS, Unseekable, pfsconv

COUNTS = ("paragraphs", "words", "characters", "pages")


def _expected(doc, *args):
    tree = json.loads(pfsconv("-t", "json", *args, doc))
    page = tree["layout"].get("page") if tree.get("layout") else None
    return tree, page


@pytest.mark.parametrize("doc", DOCUMENTS, ids=os.path.basename)
@pytest.mark.parametrize("drop_commands", [False, True])
def test_metadata_is_the_jsons(doc, drop_commands):
    args = ("--drop-commands",) if drop_commands else ()
    tree, page = _expected(doc, *args)
    d = pfsfilter.read(doc, drop_commands=drop_commands)
    m = d.metadata
    fmt = tree["format"]
    assert (m["format"], m["format_id"], m["version"], m["puid"]) == (
        fmt["name"], fmt["id"], fmt["version"], fmt.get("puid"))
    assert m["mime"] == d.format.mime
    assert {k: m[k] for k in COUNTS} == tree["end"]["counts"]
    assert m["complete"] is tree["end"]["complete"] and m["damage_offset"] is None
    assert m["size"] == os.path.getsize(doc)
    if page is not None and page.get("fromDocument"):
        # The JSON's margins are in twips from the paper's edges, ours in
        # columns: the left one from the left edge, the right one the text's last.
        assert m["left_margin"] * 144 == page["leftMargin"]
        assert m["right_margin"] == d.layout.right_margin
    else:
        assert m["left_margin"] is None and m["right_margin"] is None


def test_a_damaged_document_says_where_its_data_ended(tmp_path):
    src = DOCUMENTS[0]
    damaged = tmp_path / "damaged.doc"
    damaged.write_bytes(open(src, "rb").read()[:900])
    tree, _ = _expected(str(damaged))
    m = pfsfilter.read(str(damaged)).metadata
    assert m["complete"] is False and tree["end"]["complete"] is False
    assert m["damage_offset"] == pfsfilter.read(str(damaged)).damage_offset is not None
    assert {k: m[k] for k in COUNTS} == tree["end"]["counts"]
    assert m["size"] == 900


# Bytes, and a pipe, which is read whole, have their length; a seekable
# file object is read where it stands, through its own seeks, and its length
# is not asked.
@pytest.mark.parametrize("make, size_known", [
    (lambda data: data, True),
    (lambda data: Unseekable(data), True),
    (lambda data: io.BytesIO(data), False),
], ids=["bytes", "pipe", "file object"])
def test_size_is_the_inputs_where_it_is_known(make, size_known, write_b):
    data = open(write_b, "rb").read()
    m = pfsfilter.read(make(data)).metadata
    assert m["size"] == (len(data) if size_known else None)
    assert m["words"] == pfsfilter.read(write_b).metadata["words"]


@pytest.mark.parametrize("doc", DOCUMENTS, ids=os.path.basename)
def test_to_dict_is_plain_data_of_the_whole_document(doc):
    d = pfsfilter.read(doc)
    plain = d.to_dict()
    assert json.loads(json.dumps(plain)) == plain
    assert plain["content"] == d.text and plain["metadata"] == d.metadata
    assert [p["text"] for p in plain["paragraphs"]] == [p.text for p in d.paragraphs]
    assert [[tuple(r.values()) for r in p["runs"]] for p in plain["paragraphs"]] == [
        [tuple(r) for r in p.runs] for p in d.paragraphs]
    assert [tuple(l.values()) for l in plain["running_lines"]] == [
        tuple(l) for l in d.running_lines]
    if d.layout is None:
        assert plain["layout"] is None
    else:
        assert plain["layout"]["width"] == d.layout.width
        assert list(plain["layout"].values()) == list(d.layout)
    # A copy: changing it leaves the document as it was.
    plain["metadata"]["words"] = -1
    assert d.metadata["words"] != -1


def _squeezed(text):
    return "".join(text.split())


@pytest.mark.parametrize("drop_commands", [False, True])
def test_paragraphs_carry_the_page_they_are_laid_out_on(drop_commands, tmp_path):
    """Each paragraph's page is the page of pfsconv -t text --layout where
    its first character is printed: the body's text, whitespace aside, is
    the paragraphs' text in order, each page of it ending at a form feed."""
    from conftest import make_document
    args = ["-t", "text", "--layout", "--no-header-footer"]
    if drop_commands:
        args.append("--drop-commands")
    many = make_document(tmp_path / "many.doc", size_mib=0.05, seed=3)
    for doc in DOCUMENTS + [many]:
        d = pfsfilter.read(doc, header_footer=False, drop_commands=drop_commands)
        pages = [_squeezed(p) for p in pfsconv(*args, doc).decode().split("\f")]
        assert "".join(pages) == "".join(_squeezed(p.text) for p in d.paragraphs)
        ends = [sum(len(p) for p in pages[:i + 1]) for i in range(len(pages))]
        at = 0
        for p in d.paragraphs:
            if _squeezed(p.text):
                assert p.page == 1 + sum(1 for end in ends if end <= at), (doc, p)
            at += len(_squeezed(p.text))
        assert d.paragraphs[-1].page == d.metadata["pages"]


def test_unreadable_ranges_are_laid_out_and_counted_as_the_page_prints_them(tmp_path):
    """The note of each unreadable range is a line of the laid-out body: the
    Gap's page is the page that prints it, and the page counts (ours, the
    JSON's) are the pages of pfsconv -t text --layout."""
    from conftest import make_document
    data = bytearray(open(make_document(tmp_path / "many.doc", size_mib=0.05, seed=3),
                          "rb").read())
    data += b"\x00" * (-len(data) % 512)
    for at in range(2048, len(data) - 512, 1024):
        data[at:at + 512] = b"-=[BAD SECTOR]=-" * 32
    doc = tmp_path / "sectors.doc"
    doc.write_bytes(bytes(data))
    d = pfsfilter.read(str(doc))
    pages = pfsconv("-t", "text", "--layout", str(doc)).decode().split("\f")[:-1]
    tree, _ = _expected(str(doc))
    assert d.metadata["pages"] == tree["end"]["counts"]["pages"] == len(pages)
    gaps = [p for p in d.paragraphs if isinstance(p, pfsfilter.Gap)]
    assert len(gaps) > 20
    for gap in gaps:
        note = "[unreadable: %d bytes at byte %d]" % (gap.length, gap.offset)
        assert [i + 1 for i, page in enumerate(pages) if note in page] == [gap.page]


def _offset_file(data):
    f = io.BytesIO(b"not the document" + data)
    f.seek(16)
    return f


# Asked for, the SHA-256 of the document's bytes (where a file object stood
# when given, for one), and its size from the same read; else None.
@pytest.mark.parametrize("make", [
    lambda path, data: path,
    lambda path, data: data,
    lambda path, data: Unseekable(data),
    lambda path, data: _offset_file(data),
], ids=["path", "bytes", "pipe", "file object"])
def test_the_sha256_when_asked(make, write_b):
    data = open(write_b, "rb").read()
    m = pfsfilter.read(make(write_b, data), sha256=True).metadata
    assert (m["sha256"], m["size"]) == (hashlib.sha256(data).hexdigest(), len(data))
    assert pfsfilter.read(make(write_b, data)).metadata["sha256"] is None
    with pytest.raises(ValueError, match="sha256"):
        pfsfilter.read(write_b, sha256="yes")
