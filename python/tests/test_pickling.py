"""What read() and convert() give, the errors, and the package's functions
pickle: a process pool or a Dask worker hands them back whole."""
import os
import pickle

import pytest

import pfsfilter
from conftest import DOCUMENTS


@pytest.mark.parametrize("doc", DOCUMENTS, ids=os.path.basename)
def test_a_document_comes_back_whole(doc):
    d = pfsfilter.read(doc)
    back = pickle.loads(pickle.dumps(d))
    assert type(back) is pfsfilter.Document and back.format == d.format
    assert back.to_dict() == d.to_dict()
    assert [type(p) for p in back.paragraphs] == [type(p) for p in d.paragraphs]
    assert back.paragraphs == d.paragraphs and back.layout == d.layout


def test_a_damaged_document_keeps_its_damage(write_b):
    d = pfsfilter.read(open(write_b, "rb").read()[:1500])
    back = pickle.loads(pickle.dumps(d))
    assert (back.complete, back.damage_offset) == (False, d.damage_offset)


def test_formats_and_records(write_b):
    d = pfsfilter.read(write_b)
    for value in (d.format, d.layout, d.paragraphs[0], d.paragraphs[0].runs[0],
                  d.running_lines[0], pfsfilter.identify(write_b)):
        back = pickle.loads(pickle.dumps(value))
        assert type(back) is type(value) and back == value
    with pytest.raises(ValueError, match="Document"):
        pfsfilter.Document.__new__(pfsfilter.Document).__setstate__(("too", "short"))


def test_the_functions_pickle_by_name():
    for f in (pfsfilter.read, pfsfilter.identify, pfsfilter.convert, pfsfilter.events,
              pfsfilter.convert_files, pfsfilter.convert_tree):
        assert pickle.loads(pickle.dumps(f)) is f


def test_errors_keep_their_class_message_and_errno(tmp_path):
    missing = str(tmp_path / "missing.doc")
    with pytest.raises(pfsfilter.FileNotFound) as e:
        pfsfilter.read(missing)
    back = pickle.loads(pickle.dumps(e.value))
    assert type(back) is pfsfilter.FileNotFound
    assert (str(back), back.errno, back.filename) == (str(e.value), e.value.errno, missing)
    (tmp_path / "notes.txt").write_bytes(b"no document\n" * 100)
    with pytest.raises(pfsfilter.NotPfsDocument) as e:
        pfsfilter.read(str(tmp_path / "notes.txt"))
    back = pickle.loads(pickle.dumps(e.value))
    assert type(back) is pfsfilter.NotPfsDocument and str(back) == str(e.value)


@pytest.mark.parametrize("to", ["text", "odt"])
def test_a_conversions_result(to, write_b, tmp_path):
    for r in (pfsfilter.convert(write_b, to),
              pfsfilter.convert(write_b, to, out=tmp_path / ("out." + to))):
        back = pickle.loads(pickle.dumps(r))
        assert type(back) is pfsfilter.Result
        assert (back.data, back.outcome, back.damage_offset, back.output_path, back.format) == (
            r.data, r.outcome, r.damage_offset, r.output_path, r.format)

