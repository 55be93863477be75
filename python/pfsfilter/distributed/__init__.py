"""Batch conversion on a Dask cluster, for corpora larger than one machine.

    from distributed import Client
    from pfsfilter.distributed import convert_tree
    records = convert_tree(Client("tcp://scheduler:8786"), "/data/disks", "/data/out", "html")

The client plans the batch with pfsconv's own plan (the inputs walked, disk
images among them, or a file list read; plan.py), groups it into tasks of
about batch_bytes each, and the workers convert and publish the documents
through the package with pfsconv's rules. Inputs and OUTDIR must
be paths that every worker sees (a shared file system). A worker that dies
loses nothing: the scheduler runs its tasks again elsewhere, and the report
holds each input once. The command form is python -m pfsfilter.distributed.
"""
import os
import signal
import threading

from .. import _pfsfilter
from . import journal, plan, records
from .records import Summary

# A task's bytes when batch_bytes is not given: as large as this, but small
# enough to give every worker several tasks.
DEFAULT_BATCH_BYTES = 64 << 20
MIN_BATCH_BYTES = 256 << 10
TASKS_PER_WORKER = 4


class Run:
    """What convert_tree did: the records in the plan's order, the summary,
    and whether it was interrupted."""

    def __init__(self, run, records_, interrupted, report_error=None):
        self.run = run
        self.records = records_
        self.interrupted = interrupted
        self.summary = Summary(records_, interrupted)
        # Why the report misses records ("REPORT: the report could not be
        # written: ..."), or None.
        self.report_error = report_error


def _batch_bytes(client, tasks_bytes):
    workers = max(1, len(client.scheduler_info().get("workers", {})))
    share = tasks_bytes // (workers * TASKS_PER_WORKER)
    return max(MIN_BATCH_BYTES, min(DEFAULT_BATCH_BYTES, share))


def run(client, src, out_dir, to, *, files_from=None, null_separated=False, recursive=True,
        keep_extension=False, batch_bytes=None, force=False, skip_existing=False, report=None,
        timeout=None, **options):
    """convert_tree, returning a Run (the command's form)."""
    import pfsfilter
    from distributed import as_completed

    if force and skip_existing:
        raise ValueError("force and skip_existing exclude each other")
    if timeout is not None and not timeout > 0:
        raise ValueError("timeout must be a number of seconds above 0")
    if batch_bytes is not None:
        batch_bytes = plan.parse_size(batch_bytes)
    extension = pfsfilter.output_extension(to)
    # An unknown or bad option fails here, before any work is sent.
    pfsfilter.convert_files([], to, **options)
    run_id = _pfsfilter.run_id()
    if isinstance(src, (str, bytes, os.PathLike)):
        src = [src]
    if files_from is not None and src:
        raise ValueError("files_from takes no inputs beside it, as pfsconv --files-from")
    if report is not None:
        report = os.fsencode(report)
    items = plan.plan_run(src or [], out_dir, extension, files_from, null_separated, recursive,
                          keep_extension, options.get("images", True),
                          options.get("carve", False), report)
    for at, item in enumerate(items):
        item["at"] = at
    reporter = None if report is None else _pfsfilter.open_report(report)
    done = []
    # The records are appended as they come, a line each, so that a client
    # that dies keeps what its tasks finished.
    report_errors = []
    recorded = 0
    total = sum(plan.cost(e) for e in items)
    tasks = plan.group_tasks(items, batch_bytes or _batch_bytes(client, total))
    journal.remove_dead_run_folders(out_dir)
    # The workers resolve paths in their own working folders: every path
    # they are given is absolute, and their records name the inputs and
    # outputs as given here again.
    folder = os.path.abspath(journal.make_run_folder(out_dir, run_id))
    interrupted = False
    from .task import run_task
    try:
        futures = {}
        with _StopOnInterrupt(folder) as stop:
            try:
                for task in tasks:
                    spec = {"run": run_id, "folder": folder, "task": task.index, "to": to,
                            "options": options, "force": force, "skip_existing": skip_existing,
                            "timeout": timeout,
                            # Its last records settle the documents of
                            # existing outputs with skip_existing.
                            "report": None if report is None else
                            os.fsdecode(os.path.abspath(report)),
                            "digests": report is not None,
                            "entries": [plan.for_workers(e) for e in task.entries]}
                    key = "pfsfilter-%s-task-%d" % (run_id, task.index)
                    futures[client.submit(run_task, spec, key=key, pure=False)] = task
                settle = _Settler(folder, to, options, report is not None)
                for future in as_completed(list(futures)):
                    if _collect(future, futures.pop(future), run_id, done, settle):
                        interrupted = True
                    recorded = _record(reporter, report, done, recorded, report_errors)
                    # A result kept on a worker would be computed again if
                    # that worker died.
                    future.release()
            except KeyboardInterrupt:
                client.cancel(list(futures))
                raise  # the second Ctrl-C: leave at once
        interrupted = interrupted or stop.interrupted
    finally:
        # What the tasks left (the job folders of tasks that died, the
        # journal) is the run's: removed whatever host made it.
        journal.remove_run_folder(folder)
    done.sort(key=lambda r: r.pop("_at"))
    return Run(run_id, done, interrupted, report_errors[0] if report_errors else None)


def _record(reporter, path, done, recorded, errors):
    """Appends the records of done from recorded on to the report; the
    number recorded. A report that cannot be written (a full disk) is not
    written to again, and errors gets why: the run goes on, as its
    conversions do not depend on it."""
    if reporter is not None and not errors:
        for r in done[recorded:]:
            try:
                reporter.write({k: v for k, v in r.items() if k != "_at"})
            except OSError as e:
                errors.append("%s: the report could not be written: %s" % (os.fsdecode(path), e))
                break
    return len(done)


class _StopOnInterrupt:
    """While the run waits for its tasks, the first Ctrl-C (SIGINT) asks the
    tasks to stop, between two steps of the client, so that no finished
    task's records are lost: tasks not yet begun end at once, running ones
    after the documents they have begun. The second raises
    KeyboardInterrupt. Only on the main thread, and not where SIGINT is
    ignored."""

    def __init__(self, folder):
        self.folder = folder
        self.interrupted = False
        self.previous = None

    def _handle(self, signum, frame):
        if self.interrupted:
            raise KeyboardInterrupt
        self.interrupted = True
        journal.request_stop(self.folder)

    def __enter__(self):
        if threading.current_thread() is threading.main_thread() and \
                signal.getsignal(signal.SIGINT) is not signal.SIG_IGN:
            self.previous = signal.signal(signal.SIGINT, self._handle)
        return self

    def __exit__(self, *exc):
        if self.previous is not None:
            signal.signal(signal.SIGINT, self.previous)
        return False


def _as_given(record, item):
    """A worker's record (the paths it opened absolute) with the names as the
    plan has them."""
    record = dict(record)
    if not item["escaped"]:
        record["path"], record["path_encoded"] = records.encode_name(item["input"])
    if record.get("output") is not None and item["output"] is not None:
        record["output"], record["output_encoded"] = records.encode_name(item["output"])
    return record


class _Settler:
    """The records of items whose task's result the run did not get: an
    output the task published in this run (its journal lists it, and the
    file is newer than the list) is read again here, without writing, for
    what the document is (converted, damaged), with the digests of the file
    on disk; any other is failed when the task is known to have ended, else
    unknown, as a worker may still be converting it."""

    def __init__(self, folder, to, options, digests):
        self.folder, self.to, self.options, self.digests = folder, to, options, digests

    def records(self, run_id, task, ended, reason):
        import pfsfilter
        published = journal.claimed_outputs(self.folder, task.index)
        read_again = [e for e in task.entries if e["output"] is not None and
                      os.path.abspath(e["output"]) in published]
        found = {}
        if read_again:
            try:
                settled = _pfsfilter.convert_planned(
                    [plan.for_workers(e) for e in read_again], self.to, jobs=1,
                    skip_existing=True, digests=True, **self.options)
                found = {e["at"]: r for e, r in zip(read_again, settled) if r is not None}
            except (OSError, pfsfilter.Error):
                found = {}
        out = []
        for e in task.entries:
            r = found.get(e["at"])
            if r is not None and r["outcome"] in (records.CONVERTED, records.DAMAGED):
                out.append(dict(_as_given(r, e), run=run_id, _at=e["at"]))
                continue
            outcome = records.FAILED if ended else records.UNKNOWN
            why = reason if ended else \
                "the run lost its task (%s): its output may yet be published" % reason
            out.append(dict(records.failed_record(run_id, e, why, self.digests, outcome=outcome),
                            _at=e["at"]))
        return out


def _collect(future, task, run_id, done, settle):
    """Adds a finished task's records, or, for a task whose result the run
    did not get, settle's records of its items; returns whether the task
    stopped for an interrupted run. A task ended when it raised, or when
    the scheduler gave up on it after its workers kept dying; a task
    cancelled under the client (the scheduler went away) may still be
    running. A result that was lost with its worker after the task finished
    is computed again, so the future may be "lost" or "pending" here: its
    outcome is what result() gives once the scheduler has settled it. Each
    record keeps its item's place in the plan (_at) until the run sorts
    them."""
    try:
        result = future.result()
    except Exception as error:  # the task's own exception, KilledWorker, cancelled
        reason = "%s: %s" % (type(error).__name__, error) if str(error) else \
            type(error).__name__
        done.extend(settle.records(run_id, task, future.status == "error", reason))
        return False
    for item, r in zip(task.entries, result["records"]):
        if r is not None:
            done.append(dict(_as_given(r, item), run=run_id, _at=item["at"]))
    return result["interrupted"]


def convert_tree(client, src, out_dir, to, *, files_from=None, batch_bytes=None, force=False,
                 skip_existing=False, report=None, timeout=None, **options):
    """Converts every PFS document under src (a folder, a file, or a list of
    them) into out_dir on the Dask cluster of client; returns one record per
    input (the per-file report's fields: run, path, path_encoded, size,
    sha256, format_id, format, puid, outcome, damage_offset, unreadable,
    recovered_bytes, reason, output, output_encoded, output_size,
    output_sha256, seconds, and for a file inside a disk image container,
    inner_path, partition_offset, inode, allocated, carved, byte_runs;
    docs/report.md describes each).

    files_from: a file list (one path a line; null_separated=True for NUL
    separators) converted in place of src (None or []), as pfsconv
    --files-from, its outputs placed relative to the list's longest common
    folder. batch_bytes: a task's size (int, or "64M"; by
    default several tasks per worker, at most 64 MiB each). force replaces
    existing outputs, skip_existing leaves them (and resumes a run).
    report: a path that gets the records appended (JSON Lines; CSV for a
    name ending in .csv). timeout: seconds one document may take (each is
    then converted in a child process); past it the document fails with
    reason "timeout". recursive (True), keep_extension (False) and the
    converter's options (header_footer=...) as for pfsfilter.convert_tree.
    Ctrl-C starts no new document and returns what was done. A report that
    cannot be written raises pfsfilter.Error once the run is done, its
    records in the error's records attribute. A document whose task's
    result was lost while it may still run (the scheduler went away) is
    recorded "unknown"; a rerun with skip_existing settles it."""
    import pfsfilter
    done = run(client, src, out_dir, to, files_from=files_from, batch_bytes=batch_bytes,
               force=force, skip_existing=skip_existing, report=report, timeout=timeout,
               **options)
    if done.report_error is not None:
        error = pfsfilter.Error(done.report_error)
        error.records = done.records
        raise error
    return done.records


__all__ = ["convert_tree", "run", "Run", "Summary"]
