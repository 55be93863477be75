"""One task of a run, as a worker runs it: its documents identified and
converted through the package, published with pfsconv's rules, each with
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


def _complete(run, entry, found):
    """The report record of entry: the package's own (which has every field
    of pfsconv's report, the digests taken as the files were read and
    written), or, for a document the task failed itself (a timeout, an
    exception, an output taken by another document), one made here."""
    if "path_encoded" in found:
        return dict({f: found.get(f) for f in records.FIELDS}, run=run)
    return records.make_record(
        run, entry["path"], outcome=found["outcome"], reason=found.get("reason"),
        format_id=found.get("format_id"), seconds=found.get("seconds", 0.0), read_input=True)


def _failed(run, entry, reason):
    return _complete(run, entry, {"outcome": records.FAILED, "reason": reason})


def _describe(error):
    return "%s: %s" % (type(error).__name__, error) if str(error) else type(error).__name__


class _InProcess:
    """Converts groups of documents in the worker's own process."""

    def __init__(self, spec, job_folder):
        import pfsfilter
        self.convert_files = pfsfilter.convert_files
        self.spec, self.job_folder = spec, job_folder

    def convert(self, group, force, skip_existing):
        s = self.spec
        found = records.converted_files(
            self.convert_files, [(e["path"], e["output"]) for e in group], s["to"],
            job_folder=self.job_folder, jobs=1, force=force, skip_existing=skip_existing,
            report=records.digest_report(self.job_folder), earlier_report=s.get("report"),
            **s["options"])
        # The records write names as the report does (percent-encoded where
        # a name is not UTF-8): each document's is found by its name so written.
        by_path = {r["path"]: r for r in found}
        return [by_path.get(records.encode_name(os.fsencode(e["path"]))[0]) for e in group]

    def close(self):
        pass


class _InChildren:
    """Converts each document in a child process, within the timeout."""

    def __init__(self, spec, job_folder):
        from .child import ChildConverter
        self.child = ChildConverter(spec["to"], spec["options"], job_folder, spec["timeout"])

    def convert(self, group, force, skip_existing):
        from .child import Timeout
        found = []
        for e in group:
            started = time.monotonic()
            try:
                found.append(self.child.convert(e["path"], e["output"], force, skip_existing))
            except Timeout:
                found.append({"outcome": records.FAILED, "reason": "timeout",
                              "seconds": time.monotonic() - started})
        return found

    def close(self):
        self.child.close()


def _identify(path):
    """The document's Format, None for another file, or False when it
    cannot be read."""
    import pfsfilter
    try:
        return pfsfilter.identify(os.fsdecode(path))  # bytes would be data
    except (OSError, pfsfilter.Error):
        return False


def _identified_as_document(path):
    return _identify(path) is not None  # unreadable: its conversion says why


def _with_format(found, path):
    """A record of a document that was not converted (skipped, refused)
    names its format, as pfsconv's plan found it."""
    if found.get("format_id") is not None or found["outcome"] not in (records.SKIPPED,
                                                                       records.FAILED):
        return found
    format = _identify(path)
    if not format:
        return found
    return dict(found, format_id=format.id, format=format.name, puid=format.puid)


def run_task(spec):
    """Converts the task's entries; returns {"records": [...], "interrupted":
    bool}. spec: run, folder (the run folder), task, to, options, force,
    skip_existing, timeout, entries (each path, output, size)."""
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
                             [e["output"] for e in entries
                              if spec["force"] or e["output"] in claimed
                              or not os.path.lexists(e["output"])])
        converter = (_InChildren if spec["timeout"] else _InProcess)(spec, job_folder)
        owners = {}  # output -> the entry that takes it
        at = 0
        while at < len(entries):
            if journal.stop_requested(folder):
                return {"records": done, "interrupted": True}
            group = []
            group_bytes = 0
            while at < len(entries) and len(group) < GROUP_FILES and (
                    not group or group_bytes + (entries[at]["size"] or 0) <= GROUP_BYTES):
                e = entries[at]
                group_bytes += e["size"] or 0
                key = os.path.normpath(e["output"])
                owner = owners.get(key)
                if owner is None:
                    group.append(e)
                    owners[key] = e  # until its conversion shows it is no document
                elif any(g is owner for g in group):
                    break  # whether the owner is a document is known after this group
                elif _identified_as_document(e["path"]):
                    done.append(_failed(run, e, "would overwrite %s, the output of %s" % (
                        os.fsdecode(e["output"]), os.fsdecode(owner["path"]))))
                else:
                    group.append(e)
                at += 1
            if not group:
                continue
            # An output this task made in an earlier attempt is replaced, not
            # refused or skipped.
            for force, skip, part in (
                    (True, False, [e for e in group if e["output"] in claimed]),
                    (spec["force"], spec["skip_existing"],
                     [e for e in group if e["output"] not in claimed])):
                if not part:
                    continue
                try:
                    found = converter.convert(part, force, skip)
                except Exception as error:  # the documents fail; the run goes on
                    found = [{"outcome": records.FAILED, "reason": _describe(error)}] * len(part)
                for e, f in zip(part, found):
                    if f is None:
                        f = {"outcome": records.FAILED, "reason": "no record of the conversion"}
                    if f["outcome"] == records.NOT_PFS and owners.get(
                            os.path.normpath(e["output"])) is e:
                        del owners[os.path.normpath(e["output"])]
                    done.append(_complete(run, e, _with_format(f, e["path"])))
        return {"records": done, "interrupted": False}
    finally:
        if converter is not None:
            converter.close()
        shutil.rmtree(job_folder, ignore_errors=True)
