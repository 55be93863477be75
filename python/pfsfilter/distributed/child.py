"""Conversions that a timeout may stop: each runs in a child process of the
worker, which is killed when a document takes longer than the timeout.

Dask's nanny starts workers as daemonic processes, which may not have
multiprocessing children, so the child is a plain subprocess running this
module. It asks the kernel to kill it when the thread that started it ends
(PR_SET_PDEATHSIG), so that no conversion outlives a killed worker or keeps
writing; it checks its parent right after asking, for a worker that died
before. The request of one item and its record go as JSON lines over
the child's standard input and output; names as os.fsdecode gives them,
which JSON carries whole.

    python -m pfsfilter.distributed.child PARENT_PID
"""
import ctypes
import json
import os
import selectors
import signal
import subprocess
import sys
import time

PR_SET_PDEATHSIG = 1
# How long a child may take to start (import the package) before its first
# document's time begins.
START_SECONDS = 60


def _die_with_parent(parent):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_PDEATHSIG)")
    if os.getppid() != parent:
        os._exit(1)  # the worker is gone already


# The item's names and paths, which JSON carries as os.fsdecode gives them.
_NAMES = ("input", "output", "image")


def _item(sent):
    return dict(sent, **{k: None if sent[k] is None else os.fsencode(sent[k]) for k in _NAMES})


def main(argv):
    _die_with_parent(int(argv[1]))
    # Standard output carries the records alone.
    out = os.fdopen(os.dup(1), "w", encoding="utf-8")
    os.dup2(2, 1)
    import pfsfilter
    settings = json.loads(sys.stdin.readline())
    out.write("ready\n")
    out.flush()
    for line in sys.stdin:
        request = json.loads(line)
        records = pfsfilter._pfsfilter.convert_planned(
            [_item(request["item"])], settings["to"], job_folder=settings["job_folder"],
            jobs=1, force=request["force"], skip_existing=request["skip_existing"],
            digests=settings["digests"], earlier_report=settings["report"],
            **settings["options"])
        out.write(json.dumps(records[0] if records else None) + "\n")
        out.flush()
    return 0


class Timeout(Exception):
    """The document took longer than the timeout; its child was killed."""


class ChildConverter:
    """Converts one document at a time in a child, within timeout seconds."""

    def __init__(self, to, options, job_folder, timeout, digests, report=None):
        self.settings = {"to": to, "options": options, "job_folder": os.fsdecode(job_folder),
                         "digests": digests, "report": report}
        self.timeout = timeout
        self.process = None

    def _start(self):
        self.process = subprocess.Popen(
            [sys.executable, "-m", "pfsfilter.distributed.child", str(os.getpid())],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, close_fds=True)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.process.stdout, selectors.EVENT_READ)
        try:
            self._send(self.settings)
            ready = self._line(START_SECONDS)
        except (Timeout, OSError):
            ready = None
        if ready != "ready":
            self.kill()
            raise RuntimeError("the conversion process did not start")

    def _send(self, value):
        self.process.stdin.write((json.dumps(value) + "\n").encode())
        self.process.stdin.flush()

    def _line(self, seconds):
        """The child's next line, or Timeout when none comes in time."""
        deadline = time.monotonic() + seconds
        buffer = b""
        fd = self.process.stdout.fileno()
        while not buffer.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not self.selector.select(left):
                raise Timeout()
            chunk = os.read(fd, 65536)
            if not chunk:
                raise RuntimeError("the conversion process ended (status %s)"
                                   % self.process.wait())
            buffer += chunk
        return buffer.decode().rstrip("\n")

    def convert(self, item, force, skip_existing):
        """The package's record of one planned item; Timeout past the timeout
        (the child is killed, the next document gets a new one)."""
        if self.process is None:
            self._start()
        sent = dict(item, **{k: None if item[k] is None else os.fsdecode(item[k])
                             for k in _NAMES})
        try:
            self._send({"item": sent, "force": force, "skip_existing": skip_existing})
            return json.loads(self._line(self.timeout))
        except BaseException:
            self.kill()
            raise

    def kill(self):
        process, self.process = self.process, None
        if process is None:
            return
        if process.poll() is None:
            process.kill()
            process.wait()
        self.selector.close()
        for f in (process.stdin, process.stdout):
            try:
                f.close()
            except OSError:
                pass

    def close(self):
        """Ends the child: it leaves at the end of its input, or is killed."""
        if self.process is not None:
            try:
                self.process.stdin.close()
                self.process.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                pass
            self.kill()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
