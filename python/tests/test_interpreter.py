"""The suite runs on Debian's interpreter (or a venv made from it), the one
Debian's pybind11 and pytest belong to, and the package under test is the
installed one, not the source folder."""
import os
import sys

import pfsfilter

DEBIAN_PYTHON = "/usr/bin/python3"


def test_runs_on_debians_interpreter():
    base = getattr(sys, "_base_executable", sys.executable)
    assert os.path.realpath(base) == os.path.realpath(DEBIAN_PYTHON), (
        "the tests run on %s, not on %s (or a venv made from it)" % (sys.executable, DEBIAN_PYTHON))
    assert sys.base_prefix == "/usr"


def test_package_is_the_installed_one():
    here = os.path.dirname(os.path.abspath(pfsfilter.__file__))
    assert os.path.isfile(os.path.join(here, "libpfsfilter_host.so"))
    assert os.path.isfile(os.path.join(here, "py.typed"))
    assert os.path.isfile(os.path.join(here, "__init__.pyi"))


def test_everything_public_is_documented():
    for name in pfsfilter.__all__:
        assert getattr(pfsfilter, name).__doc__, name
    for cls in (pfsfilter.Format, pfsfilter.Document, pfsfilter.Result):
        for attr, value in vars(cls).items():
            if isinstance(value, property) and not attr.startswith("_"):
                assert value.__doc__, "%s.%s" % (cls.__name__, attr)
