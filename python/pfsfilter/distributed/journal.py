"""What a run keeps on the shared file system, in its run folder
OUTDIR/.pfsfilter-run-RUN: each task's job folder (task-N-ATTEMPT, its
temporaries), the journal of the outputs each task attempt may publish, and
the stop mark of an interrupted run, and owner.json, the client that owns
it. The client removes the run folder at the end of the run, with whatever
tasks that died left in it; a run folder of a client killed outright is
removed by the next run into OUTDIR on the same host.

A worker that dies may have published some of its task's outputs. The
scheduler runs the task again elsewhere, and the new attempt would find
those outputs in its way. So before it converts anything, each attempt
writes (and syncs) the list of outputs that did not exist when it started:
the ones it is about to make. A later attempt of the same task takes an
output listed by an earlier attempt as its own, and replaces it, when the
file is newer than that list; an output that existed before the run is in
no list and keeps pfsconv's rules (refused, skipped, or replaced with
force).
"""
import json
import os
import shutil
import socket
import threading

RUN_PREFIX = b".pfsfilter-run-"
JOURNAL = b"journal"
STOP = b"stop"
OWNER = b"owner.json"


def run_folder(out_dir, run):
    return os.path.join(os.fsencode(out_dir), RUN_PREFIX + run.encode())


def _boot_id():
    try:
        with open("/proc/sys/kernel/random/boot_id") as f:
            return f.read().strip()
    except OSError:
        return ""


def _start_time(pid):
    """A process's start (field 22 of /proc/PID/stat), None when none runs."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            line = f.read()
    except OSError:
        return None
    fields = line[line.rfind(")") + 2:].split()
    return int(fields[19]) if len(fields) > 19 else None


def this_client():
    """The client as the owner of a run folder: host, boot, process, start."""
    return {"host": socket.gethostname(), "boot": _boot_id(), "pid": os.getpid(),
            "start": _start_time(os.getpid())}


def _ended(owner, me):
    """Whether a run folder's owner is known to have ended: of this host,
    and of an earlier boot or no longer running."""
    if owner.get("host") != me["host"] or not me["host"]:
        return False  # another machine's client: it alone knows
    if owner.get("boot") != me["boot"]:
        return True
    pid = owner.get("pid")
    return not isinstance(pid, int) or _start_time(pid) != owner.get("start")


def make_run_folder(out_dir, run):
    """Makes OUTDIR (when missing) and the run's folder in it, with the
    client's name as its owner, so that a later run can tell a folder left
    by a client that was killed."""
    folder = run_folder(out_dir, run)
    os.makedirs(os.fsencode(out_dir), exist_ok=True)
    os.mkdir(folder)
    os.mkdir(os.path.join(folder, JOURNAL))
    with open(os.path.join(folder, OWNER), "w", encoding="utf-8") as f:
        json.dump(this_client(), f)
        f.flush()
        os.fsync(f.fileno())
    return folder


def remove_dead_run_folders(out_dir):
    """Removes the run folders in OUTDIR whose client ran on this host and
    runs no more (killed outright); the number removed. A folder without its
    owner's name, or another host's, is left alone."""
    me = this_client()
    removed = 0
    try:
        names = os.listdir(os.fsencode(out_dir))
    except OSError:
        return 0
    for name in names:
        folder = os.path.join(os.fsencode(out_dir), name)
        if not name.startswith(RUN_PREFIX) or os.path.islink(folder):
            continue
        try:
            with open(os.path.join(folder, OWNER), encoding="utf-8") as f:
                owner = json.load(f)
        except (OSError, ValueError):
            continue
        if isinstance(owner, dict) and _ended(owner, me):
            shutil.rmtree(folder, ignore_errors=True)
            removed += 1
    return removed


def remove_run_folder(folder):
    shutil.rmtree(folder, ignore_errors=True)


def attempt_name():
    """This attempt's part of a job folder's name: host, process, thread."""
    host = socket.gethostname().replace("/", "_")
    return ("%s-%d-%d" % (host, os.getpid(), threading.get_ident())).encode()


def job_folder(folder, task, attempt):
    return os.path.join(folder, b"task-%d-" % task + attempt)


def _journal_name(task, attempt):
    return b"task-%d-" % task + attempt + b".json"


def write_intent(folder, task, attempt, outputs):
    """Records, durably, the outputs this attempt is about to make."""
    path = os.path.join(folder, JOURNAL, _journal_name(task, attempt))
    with open(path, "w", encoding="utf-8") as f:
        json.dump([os.fsdecode(o) for o in outputs], f)
        f.flush()
        os.fsync(f.fileno())


def claimed_outputs(folder, task, attempt=None):
    """The outputs that earlier attempts of this task (every attempt, with
    attempt None) published in this run."""
    claimed = set()
    prefix = b"task-%d-" % task
    mine = None if attempt is None else _journal_name(task, attempt)
    journal = os.path.join(folder, JOURNAL)
    for name in os.listdir(journal):
        if not name.startswith(prefix) or name == mine or not name.endswith(b".json"):
            continue
        path = os.path.join(journal, name)
        try:
            listed_at = os.stat(path).st_mtime_ns
            with open(path, encoding="utf-8") as f:
                outputs = [os.fsencode(o) for o in json.load(f)]
        except (OSError, ValueError):
            continue  # an attempt that died while writing its list made nothing yet
        for output in outputs:
            try:
                if os.lstat(output).st_mtime_ns >= listed_at:
                    claimed.add(output)
            except OSError:
                pass
    return claimed


def request_stop(folder):
    """Tells the tasks of the run to start no new document."""
    with open(os.path.join(folder, STOP), "w"):
        pass


def stop_requested(folder):
    return os.path.exists(os.path.join(folder, STOP))
