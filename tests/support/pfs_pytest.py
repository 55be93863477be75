"""What the Python suites share (python/tests and tests/distributed): where
the tree and its build are, pfsconv run as a test runs it, a report's
records, a tree's files, and a source that reads like a pipe.

    PFSFILTER_BUILD   the CMake build folder with pfsconv (build/default)
"""
import io
import json
import os
import subprocess

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLES_DIR = os.path.join(ROOT, "examples")
BUILD = os.path.abspath(os.path.join(ROOT, os.environ.get("PFSFILTER_BUILD", "build/default")))
PFSCONV = os.path.join(BUILD, "cli", "pfsconv")
MAKE_SAMPLES = os.path.join(BUILD, "tools", "pfs_make_samples")
FAKE_MODULE = os.path.join(BUILD, "tests", "host", "libpfs_fake_module.so")


def run_pfsconv(*args, env=None):
    """pfsconv run to its end; its exit status must be 0 or 1."""
    if not os.path.isfile(PFSCONV):
        pytest.skip("no pfsconv in " + BUILD)
    done = subprocess.run([PFSCONV] + [str(a) for a in args], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=env)
    assert done.returncode in (0, 1), done.stderr
    return done


def report_records(path):
    """The records of a JSON Lines report, in their order."""
    with open(path) as f:
        return [json.loads(line) for line in f]


def tree_files(root, folders=False):
    """Every file under root by its relative path, with its bytes; with
    folders, every folder too ("name/": None), to see empty ones."""
    found = {}
    for folder, dirs, names in os.walk(root):
        if folders:
            for d in dirs:
                found.setdefault(os.path.relpath(os.path.join(folder, d), root) + "/", None)
        for n in names:
            path = os.path.join(folder, n)
            with open(path, "rb") as f:
                found[os.path.relpath(path, root)] = f.read()
    return found


class Unseekable(io.RawIOBase):
    """A pipe-like raw stream of the given bytes: reads, never seeks."""

    def __init__(self, data):
        self._data = memoryview(data)

    def readable(self):
        return True

    def readinto(self, b):
        n = min(len(b), len(self._data))
        b[:n] = self._data[:n]
        self._data = self._data[n:]
        return n
