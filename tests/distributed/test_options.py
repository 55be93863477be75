"""The command's conversion options are pfsconv's, from the conversion
core's one table: the same spelling, the same outputs, the same refusals."""
import shutil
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


def test_lines_and_exit_status_are_pfsconvs(tmp_path):
    """A rerun with --skip-existing: no line for a skipped file nor for a file
    found in a folder that is no document (its name hostile to a terminal),
    a line for a named one, which also makes the status 1."""
    src = tmp_path / "src"
    shutil.copytree(EXAMPLES, src / "sub")
    (src / "a\x1b[2J.txt").write_text("no document\n")
    named = tmp_path / "NAMED\nforged: line.TXT"
    named.write_text("no document\n")
    out = tmp_path / "out"
    subprocess.run([PFSCONV, "-t", "rtf", "-r", "-o", str(out), str(src)], check=True,
                   stderr=subprocess.DEVNULL)
    args = ["-t", "rtf", "-r", "-o", str(out), "--skip-existing", str(src), str(named)]
    theirs = subprocess.run([PFSCONV, *args], stderr=subprocess.PIPE, timeout=120)
    ours = subprocess.run(_command(*args), stderr=subprocess.PIPE, timeout=300)

    def lines(stderr, program):  # the files' lines and the summary (not the cluster's own)
        return [line.removeprefix(program + ": ") for line in stderr.decode().splitlines()
                if line.startswith((str(tmp_path), program + ": "))]
    assert lines(ours.stderr, "pfsfilter.distributed") == lines(theirs.stderr, "pfsconv")
    assert ours.returncode == theirs.returncode == 1
    assert len(lines(theirs.stderr, "pfsconv")) == 2, theirs.stderr
