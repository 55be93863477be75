"""read_files(): many documents read in memory on the core's job pool, each
as read() reads it, in the order of the paths, with what read() would raise
in the place of a document that cannot be read."""
import os
import pathlib

import pytest

import pfsfilter
from conftest import DOCUMENTS


def _inputs(tmp_path):
    text = tmp_path / "notes.txt"
    text.write_bytes(b"plain text, no document of the family\n" * 40)
    cut = tmp_path / "cut.doc"
    cut.write_bytes(open(DOCUMENTS[0], "rb").read()[:900])
    return DOCUMENTS + [str(tmp_path / "missing.doc"), str(tmp_path), str(text), str(cut)]


def _as_read_gives(path, **options):
    try:
        return pfsfilter.read(path, **options).to_dict()
    except pfsfilter.Error as e:
        return type(e), str(e), getattr(e, "errno", None)


def _as_yielded(value):
    if isinstance(value, pfsfilter.Document):
        return value.to_dict()
    assert isinstance(value, pfsfilter.Error)
    return type(value), str(value), getattr(value, "errno", None)


@pytest.mark.parametrize("jobs", [1, 4])
@pytest.mark.parametrize("options", [{}, {"drop_commands": True, "header_footer": False},
                                     {"sha256": True}], ids=["plain", "options", "sha256"])
def test_each_path_gives_what_read_gives_in_order(jobs, options, tmp_path):
    paths = _inputs(tmp_path) * 3
    got = list(pfsfilter.read_files(paths, jobs=jobs, **options))
    assert [p for p, _ in got] == paths
    assert all(given is path for (given, _), path in zip(got, paths))
    assert [_as_yielded(v) for _, v in got] == [_as_read_gives(p, **options) for p in paths]


def test_paths_are_given_back_as_given(tmp_path):
    paths = [pathlib.Path(DOCUMENTS[0]), DOCUMENTS[1]]
    got = list(pfsfilter.read_files(paths))
    assert [p for p, _ in got] == paths
    assert all(isinstance(d, pfsfilter.Document) for _, d in got)


def test_a_batch_stops_when_closed():
    batch = pfsfilter.read_files(DOCUMENTS * 200, jobs=2)
    assert isinstance(next(batch)[1], pfsfilter.Document)
    batch.close()
    assert list(batch) == []
    with pfsfilter.read_files(DOCUMENTS * 200, jobs=2) as batch:
        next(batch)
    assert list(batch) == []


@pytest.mark.parametrize("call, exc", [
    (lambda: pfsfilter.read_files(["x.doc", 3]), TypeError),
    # bytes are a document's content everywhere in the package, never a path
    (lambda: pfsfilter.read_files([os.fsencode(DOCUMENTS[0])]), TypeError),
    (lambda: pfsfilter.read_files([DOCUMENTS[0]], no_such_option=1), TypeError),
    (lambda: pfsfilter.read_files([DOCUMENTS[0]], jobs=0), ValueError),
    (lambda: pfsfilter.read_files([""]), ValueError),
    (lambda: pfsfilter.read_files(DOCUMENTS[0]), TypeError),
])
def test_wrong_arguments_are_refused_before_reading(call, exc):
    with pytest.raises(exc):
        call()
