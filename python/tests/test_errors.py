"""Errors: the package's exceptions with pfsconv's messages, and TypeError or
ValueError for what a caller got wrong."""
import errno
import io
import os
import subprocess
import sys

import pytest

import pfsfilter
from conftest import BUILD, EXAMPLES_DIR, Unseekable, tree_files


def test_hierarchy():
    for cls in (pfsfilter.NotPfsDocument, pfsfilter.ModuleError, pfsfilter.OutputExists,
                pfsfilter.FileError):
        assert issubclass(cls, pfsfilter.Error) and cls.__doc__
    assert issubclass(pfsfilter.Error, Exception)
    assert not issubclass(pfsfilter.NotPfsDocument, OSError)
    for cls, builtin in ((pfsfilter.FileError, OSError),
                         (pfsfilter.FileNotFound, FileNotFoundError),
                         (pfsfilter.AccessDenied, PermissionError),
                         (pfsfilter.IsAFolder, IsADirectoryError),
                         (pfsfilter.NotAFolder, NotADirectoryError),
                         (pfsfilter.OutputExists, FileExistsError)):
        assert issubclass(cls, pfsfilter.FileError) and issubclass(cls, builtin)


def _missing(tmp_path):
    return tmp_path / "missing.doc"


def _in_a_file(tmp_path):
    (tmp_path / "notes.txt").write_bytes(b"text")
    return tmp_path / "notes.txt" / "a.doc"


def _forbidden(tmp_path):
    if os.geteuid() == 0:
        pytest.skip("root opens any file")
    p = tmp_path / "locked.doc"
    p.write_bytes(b"x")
    p.chmod(0)
    return p


# A file that cannot be opened is the OSError Python's own open() raises
# for it: the same class, errno, strerror and filename.
@pytest.mark.parametrize("where, cls", [
    (_missing, pfsfilter.FileNotFound),
    (lambda tmp_path: tmp_path, pfsfilter.IsAFolder),
    (_in_a_file, pfsfilter.NotAFolder),
    (_forbidden, pfsfilter.AccessDenied),
], ids=["missing", "folder", "under-a-file", "forbidden"])
@pytest.mark.parametrize("call", [
    pfsfilter.identify,
    pfsfilter.read,
    pfsfilter.events,
    lambda src: pfsfilter.convert(src, "text"),
], ids=["identify", "read", "events", "convert"])
def test_a_file_that_cannot_be_opened_is_pythons_oserror(where, cls, call, tmp_path):
    path = where(tmp_path)
    with pytest.raises(OSError) as own:
        open(path, "rb")
    with pytest.raises(cls) as e:
        call(path)
    assert isinstance(e.value, type(own.value))
    assert (e.value.errno, e.value.strerror) == (own.value.errno, own.value.strerror)
    assert e.value.filename == str(path)
    assert str(e.value).startswith(str(path) + ": ")


@pytest.mark.parametrize("call", [
    lambda src: pfsfilter.read(src),
    lambda src: pfsfilter.events(src),
    lambda src: pfsfilter.convert(src, "text"),
])
def test_not_pfs_names_the_file(call, tmp_path):
    p = tmp_path / "notes.txt"
    p.write_bytes(b"plain text, no document of the family\n" * 40)
    with pytest.raises(pfsfilter.NotPfsDocument) as e:
        call(str(p))
    assert str(e.value) == "%s: not a PFS document" % p
    with pytest.raises(pfsfilter.NotPfsDocument, match="^<bytes>: "):
        call(p.read_bytes())


@pytest.mark.parametrize("call", [pfsfilter.identify, pfsfilter.read])
def test_unreadable_paths_are_errors_with_the_path(call, tmp_path):
    for path in (tmp_path / "missing.doc", tmp_path):
        with pytest.raises(pfsfilter.Error, match="^" + str(path) + ": "):
            call(path)


@pytest.mark.parametrize("src,exc", [
    (12, TypeError),
    (None, TypeError),
    (["a.doc"], TypeError),
    (io.StringIO("text"), TypeError),
    ("", ValueError),
    ("a\0b", ValueError),
])
def test_wrong_sources(src, exc):
    with pytest.raises(exc):
        pfsfilter.read(src)


def test_a_closed_file_is_value_error(write_b):
    f = open(write_b, "rb")
    f.close()
    with pytest.raises(ValueError, match="closed"):
        pfsfilter.identify(f)


def test_a_text_mode_file_is_type_error(write_b):
    with open(write_b, "r", encoding="latin-1") as f, pytest.raises(TypeError, match="binary"):
        pfsfilter.read(f)


@pytest.mark.parametrize("call", [
    lambda **kw: pfsfilter.read(os.devnull, **kw),
    lambda **kw: pfsfilter.events(os.devnull, **kw),
    lambda **kw: pfsfilter.convert(os.devnull, "text", **kw),
])
def test_options(call):
    with pytest.raises(TypeError, match="no_such_option"):
        call(no_such_option=True)
    with pytest.raises(ValueError, match="header_footer"):
        call(header_footer="no")
    with pytest.raises(ValueError, match="850"):
        call(codepage=1252)
    with pytest.raises(ValueError, match="drop_commands"):
        call(drop_commands=1)


@pytest.mark.parametrize("to,exc", [("pdf-of-nothing", ValueError), (None, TypeError),
                                    (3, TypeError)])
def test_unknown_output_type(to, exc, write_b):
    with pytest.raises(exc):
        pfsfilter.convert(write_b, to)


def test_a_damaged_document_is_no_exception(write_b):
    data = open(write_b, "rb").read()
    doc = pfsfilter.read(data[:1500])
    assert not doc.complete and doc.damage_offset is not None
    r = pfsfilter.convert(data[:1500], "text")
    assert r.outcome == "damaged" and r.damage_offset == doc.damage_offset


def test_input_and_memory_limits(write_b):
    data = open(write_b, "rb").read()
    assert pfsfilter.read(Unseekable(data), max_input=len(data)).complete
    with pytest.raises(pfsfilter.Error, match="max_input"):
        pfsfilter.read(Unseekable(data), max_input=len(data) - 1)
    # 0 is no limit, as pfsconv --max-input 0; the largest is 2**64 - 1.
    for unlimited in (0, 2**64 - 1):
        assert pfsfilter.read(Unseekable(data), max_input=unlimited).complete
    for bad, cause in ((-5, "at least 0"), (2**64, "at most 18446744073709551615"),
                       ("1M", "a number"), (1.5, "a number"), (True, "a number")):
        with pytest.raises(ValueError, match="max_input must be " + cause):
            pfsfilter.read(data, max_input=bad)
    with pytest.raises(pfsfilter.Error):
        pfsfilter.convert(write_b, "odt", max_memory=1)
    assert pfsfilter.convert(write_b, "odt", max_memory=0).outcome == "converted"
    assert set(pfsfilter.option_names()) == {"header_footer", "codepage", "drop_commands",
                                             "layout", "page", "size", "max_input", "max_memory",
                                             "images", "carve", "dfxml"}
    with pytest.raises(ValueError, match="layout"):
        pfsfilter.convert(write_b, "html", layout=True)
    for bad, cause in (({"page": 2}, "page goes with the output type 'png'"),
                       ({"size": 0}, "size 0 is not from 1 to 8192"),
                       ({"page": 0}, "page 0 is not from 1"),
                       ({"size": "64"}, "size must be a whole number")):
        with pytest.raises(ValueError, match=cause):
            pfsfilter.convert(write_b, "pdf", **bad)


class _FailingDisk(io.BytesIO):
    """Short reads, then an OSError past the first KiB."""

    def readinto(self, b):
        if self.tell() >= 1024:
            raise OSError("disk gone")
        return super().readinto(memoryview(b)[:512])


@pytest.mark.parametrize("call", [
    lambda src: pfsfilter.read(src),
    lambda src: pfsfilter.convert(src, "html"),
    lambda src: list(pfsfilter.events(src)),
])
def test_a_file_object_that_fails_part_way(call, write_b):
    with pytest.raises(pfsfilter.FileError, match="^<file>: cannot read") as e:
        call(_FailingDisk(open(write_b, "rb").read()))
    assert e.value.errno is None  # the file object's error gave none


def test_the_memory_limit_holds_while_converting(tmp_path):
    """A document of many short paragraphs, under the limit by its estimate,
    is stopped at the limit as it converts: nothing written."""
    doc = bytearray(1024)
    doc[641:647] = b"TYPE 4"
    doc += b"a." * 100000 + b"$"
    src = tmp_path / "many.doc"
    src.write_bytes(bytes(doc))
    fake = os.path.join(BUILD, "tests", "host", "libpfs_fake_module.so")
    env = dict(os.environ, PFSFILTER_MODULE=fake)
    code = ("import pfsfilter, sys\n"
            "try:\n"
            "    pfsfilter.convert(sys.argv[1], 'odt', out=sys.argv[2], max_memory=100 << 20)\n"
            "except pfsfilter.Error as e:\n"
            "    print(e)\n")
    done = subprocess.run([sys.executable, "-c", code, str(src), str(tmp_path / "many.odt")],
                          env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    assert "passed the memory limit of 100 MiB" in done.stdout, done.stderr
    assert sorted(os.listdir(tmp_path)) == ["many.doc"]


def _existing(tmp_path):
    p = tmp_path / "out.txt"
    p.write_text("kept")
    return p


# An output that exists, a folder, a name under a missing folder or under a
# file: the OSError of the output, with its name as filename; what was
# there is left as it was.
@pytest.mark.parametrize("where, cls, code", [
    (_existing, pfsfilter.OutputExists, errno.EEXIST),
    (lambda tmp_path: tmp_path, pfsfilter.IsAFolder, errno.EISDIR),
    (lambda tmp_path: tmp_path / "missing" / "out.txt", pfsfilter.FileNotFound, errno.ENOENT),
    (lambda tmp_path: _in_a_file(tmp_path).with_suffix(".txt"), pfsfilter.NotAFolder,
     errno.ENOTDIR),
], ids=["exists", "folder", "missing-folder", "under-a-file"])
def test_an_output_that_cannot_be_written_is_an_oserror(where, cls, code, tmp_path, write_b):
    out = where(tmp_path)
    before = tree_files(tmp_path)
    with pytest.raises(cls) as e:
        pfsfilter.convert(write_b, "text", out=out)
    assert (e.value.errno, e.value.strerror) == (code, os.strerror(code))
    assert e.value.filename == str(out) and str(e.value).startswith(str(out) + ": ")
    assert tree_files(tmp_path) == before


@pytest.mark.parametrize("where, cls", [
    (_missing, pfsfilter.FileNotFound),
    (_in_a_file, pfsfilter.NotAFolder),
    (lambda tmp_path: _existing(tmp_path), pfsfilter.NotAFolder),
], ids=["missing", "under-a-file", "a-file"])
def test_a_tree_that_is_no_folder_is_an_oserror(where, cls, tmp_path):
    src = where(tmp_path)
    with pytest.raises(cls) as e:
        pfsfilter.convert_tree(src, tmp_path / "out", "text")
    assert e.value.filename == str(src) and not (tmp_path / "out").exists()


def test_a_report_that_cannot_be_made_is_an_oserror(tmp_path):
    report = tmp_path / "missing" / "report.jsonl"
    with pytest.raises(pfsfilter.FileNotFound) as e:
        pfsfilter.convert_tree(EXAMPLES_DIR, tmp_path / "out", "text", report=report)
    assert e.value.filename == str(report)

