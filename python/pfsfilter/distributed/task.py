"""One task of a run, as a worker runs it: the items the client's plan gave
it converted through the package, published with pfsconv's rules, each with
its report record.

A task works in a job folder of its own in the run folder and removes it
when it ends. It converts its documents in small groups and looks for the
run's stop mark between them, so that an interrupted run starts no new
document but finishes the ones begun.
"""
import os
import shutil
import time

from . import journal, records

# A group of documents: about a fifth of a second of conversion, so that a
# stop is seen soon, in as few calls as may be (each call of the package's
# batch costs some milliseconds of folder work, whatever its size).
GROUP_BYTES = 8 << 20
GROUP_FILES = 4096


def _describe(error):
    return "%s: %s" % (type(error).__name__, error) if str(error) else type(error).__name__


class _InProcess:
    """Converts groups of items in the worker's own process."""

    def __init__(self, spec, job_folder):
        import pfsfilter
        self.convert_planned = pfsfilter._pfsfilter.convert_planned
        self.spec, self.job_folder = spec, job_folder

    def convert(self, group, force, skip_existing):
        s = self.spec
        return self.convert_planned(group, s["to"], job_folder=self.job_folder, jobs=1,
                                    force=force, skip_existing=skip_existing,
                                    digests=s["digests"], earlier_report=s.get("report"),
                                    **s["options"])

    def close(self):
        pass


class _InChildren:
    """Converts each document in a child process, within the timeout."""

    def __init__(self, spec, job_folder):
        from .child import ChildConverter
        self.run, self.digests = spec["run"], spec["digests"]
        self.child = ChildConverter(spec["to"], spec["options"], job_folder, spec["timeout"],
                                    spec["digests"], spec.get("report"))

    def convert(self, group, force, skip_existing):
        from .child import Timeout
        found = []
        for e in group:
            started = time.monotonic()
            try:
                found.append(self.child.convert(e, force, skip_existing))
            except Timeout:
                found.append(records.failed_record(self.run, e, "timeout", self.digests,
                                                   time.monotonic() - started))
        return found

    def close(self):
        self.child.close()


def _next_group(entries, at):
    """The entries from at on that one call converts: about GROUP_BYTES of
    files on disk, or all the task's items of one disk image, which a call
    walks once."""
    if entries[at]["image"] is not None:
        return entries[at:]
    group = []
    group_bytes = 0
    while at < len(entries) and len(group) < GROUP_FILES and (
            not group or group_bytes + (entries[at]["size"] or 0) <= GROUP_BYTES):
        group_bytes += entries[at]["size"] or 0
        group.append(entries[at])
        at += 1
    return group


def run_task(spec):
    """Converts the task's entries; returns {"records": [...], "interrupted":
    bool}, a record per entry done, in their order (the first ones, when
    the run was interrupted). spec: run, folder (the run folder), task, to, options, force,
    skip_existing, timeout, digests, report, entries (the items of the
    client's plan, see plan.py)."""
    run, folder = spec["run"], spec["folder"]
    entries = spec["entries"]
    done = []
    if journal.stop_requested(folder):
        return {"records": done, "interrupted": True}
    attempt = journal.attempt_name()
    job_folder = journal.job_folder(folder, spec["task"], attempt)
    os.makedirs(job_folder, exist_ok=True)
    converter = None
    try:
        claimed = journal.claimed_outputs(folder, spec["task"], attempt)
        journal.write_intent(folder, spec["task"], attempt,
                             [e["output"] for e in entries if e["output"] is not None and (
                                 spec["force"] or e["output"] in claimed
                                 or not os.path.lexists(e["output"]))])
        converter = (_InChildren if spec["timeout"] else _InProcess)(spec, job_folder)
        at = 0
        while at < len(entries):
            if journal.stop_requested(folder):
                return {"records": done, "interrupted": True}
            group = _next_group(entries, at)
            at += len(group)
            # An output this task made in an earlier attempt is replaced, not
            # refused or skipped.
            found = [None] * len(group)
            for force, skip, mine in ((True, False, True),
                                      (spec["force"], spec["skip_existing"], False)):
                part = [i for i, e in enumerate(group) if (e["output"] in claimed) == mine]
                if not part:
                    continue
                try:
                    made = converter.convert([group[i] for i in part], force, skip)
                except Exception as error:  # the documents fail; the run goes on
                    made = [records.failed_record(run, group[i], _describe(error),
                                                  spec["digests"]) for i in part]
                for i, f in zip(part, made):
                    found[i] = f
            done += [f if f is not None else
                     records.failed_record(run, e, "no record of the conversion", spec["digests"])
                     for e, f in zip(group, found)]
        return {"records": done, "interrupted": False}
    finally:
        if converter is not None:
            converter.close()
        shutil.rmtree(job_folder, ignore_errors=True)
