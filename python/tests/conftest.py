"""Fixtures of the package's tests: the tree, pfsconv of the build the
package was installed from, the example documents and generated ones.
What the distributed batch's tests share with these is in
tests/support/pfs_pytest.py.

    PFSFILTER_BUILD   the CMake build folder with pfsconv (build/default)
    PFS_CORPUS_DIR    the real documents (../shared/corpus beside the tree)
"""
import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from pfs_pytest import (BUILD, EXAMPLES_DIR, MAKE_SAMPLES, PFSCONV, ROOT,  # noqa: E402,F401
                        Unseekable, report_records, run_pfsconv, tree_files)

EXAMPLES = sorted(os.path.join(EXAMPLES_DIR, f) for f in os.listdir(EXAMPLES_DIR)
                  if f.endswith(".doc"))
CORPUS_DIR = os.environ.get("PFS_CORPUS_DIR", os.path.join(ROOT, "..", "shared", "corpus"))


def corpus_documents():
    if not os.path.isdir(CORPUS_DIR):
        return []
    return sorted(os.path.join(CORPUS_DIR, f) for f in os.listdir(CORPUS_DIR)
                  if not f.endswith(".md"))


# Every example, and the real documents where they are.
DOCUMENTS = EXAMPLES + corpus_documents()


def pfsconv(*args, env=None):
    """pfsconv's standard output (bytes); its exit status must be 0 or 1."""
    return run_pfsconv(*args, env=env).stdout


def make_document(path, fmt="prowrite2", size_mib=1.0, seed=1):
    """Writes a generated document of about size_mib MiB."""
    if not os.path.isfile(MAKE_SAMPLES):
        pytest.skip("no pfs_make_samples in " + BUILD)
    subprocess.run([MAKE_SAMPLES, "--format", fmt, "--size-mib", str(size_mib),
                    "--seed", str(seed), "-o", str(path)], check=True)
    return str(path)


@pytest.fixture
def write_b():
    return os.path.join(EXAMPLES_DIR, "write_b.doc")
