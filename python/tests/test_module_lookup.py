"""Where the package finds the filter module: PFSFILTER_MODULE first, then
its own copy, then the installed module; and the module's one import
(UTGetGlobalOption) found however the extension is loaded."""
import os
import subprocess
import sys

import pytest

import pfsfilter
from conftest import BUILD, EXAMPLES_DIR

DOC = os.path.join(EXAMPLES_DIR, "write_b.doc")
PROBE = ("import pfsfilter; print(pfsfilter.module_path()); "
         "print(pfsfilter.read(%r).running_lines[0].text)" % DOC)


def run(code, **env_changes):
    env = dict(os.environ)
    env.pop("PFSFILTER_MODULE", None)
    env.update(env_changes)
    return subprocess.run([sys.executable, "-c", code], env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)


def test_the_packages_own_copy_by_default():
    done = run(PROBE)
    assert done.returncode == 0, done.stderr
    path, line = done.stdout.splitlines()
    assert path == os.path.join(os.path.dirname(pfsfilter.__file__), "libpfsfilter.so")
    assert line == "HARTLEY & SONS, BUILDERS"


def test_the_environment_variable_first():
    module = os.path.join(BUILD, "filter", "libpfsfilter.so")
    if not os.path.isfile(module):
        pytest.skip("no module in " + BUILD)
    done = run(PROBE, PFSFILTER_MODULE=module)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines()[0] == module


@pytest.mark.parametrize("named", ["/nonexistent/libpfsfilter.so", __file__])
def test_a_bad_named_module_is_module_error(named):
    done = run("import pfsfilter\ntry:\n    pfsfilter.read(%r)\n"
               "except pfsfilter.ModuleError as e:\n    print('ModuleError', e)" % DOC,
               PFSFILTER_MODULE=named)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("ModuleError pfsfilter: "), done.stdout
    assert named in done.stdout or "not found" in done.stdout


def test_global_symbols_asked_of_the_interpreter_change_nothing():
    done = run("import os, sys; sys.setdlopenflags(os.RTLD_NOW | os.RTLD_GLOBAL); " + PROBE)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines()[1] == "HARTLEY & SONS, BUILDERS"


def test_installed_candidates_follow_the_packages_copy():
    from pfsfilter import _lookup
    env = os.environ.pop("PFSFILTER_MODULE", None)
    try:
        candidates = _lookup.module_candidates()
    finally:
        if env is not None:
            os.environ["PFSFILTER_MODULE"] = env
    assert candidates[0].startswith(os.path.dirname(pfsfilter.__file__))
    assert "/usr/lib/libpfsfilter.so" in candidates[1:]
