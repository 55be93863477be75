"""Fixtures of the package's tests: the tree, pfsconv of the build the
package was installed from, the example documents and generated ones.

    PFSFILTER_BUILD   the CMake build folder with pfsconv (build/default)
    PFS_CORPUS_DIR    the real documents (../shared/corpus beside the tree)
"""
import os
import subprocess

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLES_DIR = os.path.join(ROOT, "examples")
EXAMPLES = sorted(os.path.join(EXAMPLES_DIR, f) for f in os.listdir(EXAMPLES_DIR)
                  if f.endswith(".doc"))
BUILD = os.path.abspath(os.path.join(ROOT, os.environ.get("PFSFILTER_BUILD", "build/default")))
PFSCONV = os.path.join(BUILD, "cli", "pfsconv")
MAKE_SAMPLES = os.path.join(BUILD, "tools", "pfs_make_samples")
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
    if not os.path.isfile(PFSCONV):
        pytest.skip("no pfsconv in " + BUILD)
    done = subprocess.run([PFSCONV] + list(args), stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=env)
    assert done.returncode in (0, 1), done.stderr
    return done.stdout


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
