"""Document.metadata and Document.to_dict(): what is known of a document in
one call, against pfsconv's JSON form of the same document."""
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
