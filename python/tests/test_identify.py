"""identify(): the format of every example, of the real documents, and of
each kind of source; None for what is not a PFS document."""
import io
import os
import pathlib

import pytest

import pfsfilter
from conftest import DOCUMENTS, EXAMPLES_DIR, Unseekable, corpus_documents, pfsconv

# file, id, name, version, PRONOM id, MIME type
EXPECTED = [
    ("write_a.doc", 1012, "PFS: WRITE A", "A", "fmt/1414", "application/x-pfs-write"),
    ("write_b.doc", 1013, "PFS: WRITE B", "B", "fmt/1414", "application/x-pfs-write"),
    ("prowrite_1.doc", 1014, "Professional Write 1", "1", "x-fmt/353",
     "application/x-pfs-professional-write"),
    ("prowrite_2.doc", 1015, "Professional Write 2", "2", "x-fmt/353",
     "application/x-pfs-professional-write"),
    ("writing_assistant.doc", 1016, "IBM Writing Assistant", "", None,
     "application/x-ibm-writing-assistant"),
    ("first_choice_2.doc", 1017, "PFS: First Choice 2.0", "2.0", "fmt/1282",
     "application/x-pfs-first-choice"),
    ("first_choice_3.doc", 1058, "PFS: First Choice 3.0", "3.0", "fmt/1283",
     "application/x-pfs-first-choice"),
]


@pytest.mark.parametrize("name,fid,fname,version,puid,mime", EXPECTED)
def test_examples(name, fid, fname, version, puid, mime):
    f = pfsfilter.identify(os.path.join(EXAMPLES_DIR, name))
    assert isinstance(f, pfsfilter.Format)
    assert (f.id, f.name, f.version, f.puid, f.mime) == (fid, fname, version, puid, mime)


def test_real_documents_are_professional_write_2():
    docs = corpus_documents()
    if not docs:
        pytest.skip("no real documents beside the tree")
    for doc in docs:
        assert pfsfilter.identify(doc).id == 1015


def _kinds(path):
    """The document at path as each kind of source."""
    data = open(path, "rb").read()
    return {
        "str": path,
        "pathlib": pathlib.Path(path),
        "bytes": data,
        "bytearray": bytearray(data),
        "memoryview": memoryview(data),
        "file": open(path, "rb"),
        "bytesio": io.BytesIO(data),
        "unseekable": io.BufferedReader(Unseekable(data)),
    }


@pytest.mark.parametrize("kind", ["str", "pathlib", "bytes", "bytearray", "memoryview", "file",
                                  "bytesio", "unseekable"])
def test_every_source_kind(kind, write_b):
    src = _kinds(write_b)[kind]
    assert pfsfilter.identify(src).id == 1013


def test_a_seekable_file_is_read_from_where_it_stands(write_b):
    data = open(write_b, "rb").read()
    f = io.BytesIO(b"JUNK" + data)
    f.seek(4)
    assert pfsfilter.identify(f).id == 1013


@pytest.mark.parametrize("data", [b"", b"hello world", bytes(700), b"GERBIL" * 200])
def test_not_pfs_is_none(data, tmp_path):
    assert pfsfilter.identify(data) is None
    p = tmp_path / "x.doc"
    p.write_bytes(data)
    assert pfsfilter.identify(p) is None


def test_formats_compare_by_value(write_b):
    assert pfsfilter.identify(write_b) == pfsfilter.identify(open(write_b, "rb").read())
    assert len({pfsfilter.identify(d) for d in DOCUMENTS}) == 7


def test_version_is_the_packages_and_pfsconvs():
    from importlib.metadata import version
    assert pfsfilter.__version__ == version("pfsfilter")
    assert pfsconv("--version").decode().splitlines()[0] == "pfsconv " + pfsfilter.__version__
