"""The command's conversion options are pfsconv's, from the conversion
core's one table: the same spelling, the same outputs, the same refusals."""
import subprocess
import sys

import pytest

from conftest import EXAMPLES, PFSCONV, tree_files


def _command(*args):
    return [sys.executable, "-m", "pfsfilter.distributed", "--workers", "1", *args]


@pytest.mark.parametrize("args,said", [
    (["--codepage", "999"], "--codepage 999 has no table"),
    (["-t", "html", "--layout"], "--layout goes with -t text"),
    (["--max-memory", "lots"], "--max-memory"),
])
def test_options_pfsconv_refuses_are_usage_errors(tmp_path, args, said):
    done = subprocess.run(_command("-o", str(tmp_path / "out"), *args, EXAMPLES),
                          stderr=subprocess.PIPE, timeout=120)
    assert done.returncode == 2 and said in done.stderr.decode(), done.stderr
    assert not (tmp_path / "out").exists()


def test_every_conversion_option_converts_as_pfsconvs(tmp_path):
    options = ["--codepage", "850", "--drop-commands", "--layout", "--no-header-footer",
               "--max-memory", "0", "--max-input", "0"]
    done = subprocess.run(_command("-r", "-o", str(tmp_path / "out"), *options, EXAMPLES),
                          stderr=subprocess.PIPE, timeout=300)
    assert done.returncode == 0, done.stderr
    subprocess.run([PFSCONV, "-r", "-o", str(tmp_path / "ref"), *options, EXAMPLES],
                   check=True, stderr=subprocess.DEVNULL)
    assert tree_files(tmp_path / "out") == tree_files(tmp_path / "ref")
    # The options changed the outputs: without them they differ.
    subprocess.run([PFSCONV, "-r", "-o", str(tmp_path / "plain"), EXAMPLES], check=True,
                   stderr=subprocess.DEVNULL)
    assert tree_files(tmp_path / "out") != tree_files(tmp_path / "plain")
