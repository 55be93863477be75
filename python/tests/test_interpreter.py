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


def test_the_stubs_name_everything_public_with_its_parameters():
    """__init__.pyi types every public name; a function's parameters there
    are its own and the converter's options (its **options)."""
    import ast
    import inspect
    here = os.path.dirname(os.path.abspath(pfsfilter.__file__))
    tree = ast.parse(open(os.path.join(here, "__init__.pyi")).read())
    stubbed, functions = set(), {}
    for node in tree.body:
        if isinstance(node, (ast.ClassDef, ast.FunctionDef)):
            stubbed.add(node.name)
        if isinstance(node, ast.FunctionDef):
            a = node.args
            functions[node.name] = [p.arg for p in a.posonlyargs + a.args + a.kwonlyargs]
        elif isinstance(node, ast.AnnAssign):
            stubbed.add(node.target.id)
        elif isinstance(node, ast.ImportFrom):
            stubbed.update(alias.asname or alias.name for alias in node.names)
    assert set(pfsfilter.__all__) <= stubbed
    options = set(pfsfilter.option_names())
    for name, stub_params in functions.items():
        signature = inspect.signature(getattr(pfsfilter, name))
        own = [p for p, v in signature.parameters.items() if v.kind != v.VAR_KEYWORD]
        assert [p for p in stub_params if p not in options] == own, name
        if not any(v.kind == v.VAR_KEYWORD for v in signature.parameters.values()):
            assert stub_params == own, name
