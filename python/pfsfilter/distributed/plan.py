"""The client's plan of a run: the inputs walked or read from a list, each
with its output's name, grouped into tasks by size.

Outputs are named as pfsconv names them: a file given by name goes to
OUTDIR/NAME.EXT, a file found under a folder keeps its place relative to
that folder, and a file of a list keeps its place relative to the longest
common folder of the whole list, so that files of one name in different
folders do not collide. Whether a file is a PFS document is known only on
the workers, so every file that would take an output of another (LETTER.DOC
and LETTER.BAK) is put in the same task, which gives the output to the first
document among them, as pfsconv does.
"""
import os
import stat
from dataclasses import dataclass, field
from typing import List, Optional

from .. import _pfsfilter
from . import journal

# What a file costs a task beyond its bytes: opening, identifying and
# publishing it. Keeps a task of many tiny files from growing without end.
FILE_COST = 4096


@dataclass
class Entry:
    path: bytes                    # as given or found
    output: Optional[bytes] = None
    size: Optional[int] = None
    regular: bool = True
    error: Optional[str] = None    # the reason the entry fails without a task
    not_pfs: bool = False          # not a regular file: reported as pfsconv does


@dataclass
class Task:
    index: int
    entries: List[Entry] = field(default_factory=list)
    bytes: int = 0


def parse_size(text):
    """Bytes, with an optional K, M or G suffix (powers of 1024)."""
    text = str(text).strip()
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    scale = units.get(text[-1:].upper(), 1)
    digits = text[:-1] if scale != 1 else text
    if not digits.isdigit() or int(digits) * scale < 1:
        raise ValueError("not a size in bytes (N, NK, NM or NG): " + repr(text))
    return int(digits) * scale


def output_name(name, extension, keep_extension=False):
    """NAME.doc -> NAME.EXT (NAME.doc.EXT with keep_extension), as bytes."""
    return _pfsfilter.output_name(os.fsencode(name), os.fsdecode(extension), keep_extension)


def read_file_list(path, null_separated=False):
    """The paths of a list: one a line, or NUL-separated; empty ones skipped."""
    with open(os.fsencode(path), "rb") as f:
        return _pfsfilter.file_list_paths(f.read(), null_separated)


def _stat_entry(path, output):
    entry = Entry(path, output)
    try:
        st = os.stat(path)
    except OSError as e:
        entry.error = "no such file or folder" if isinstance(e, FileNotFoundError) else e.strerror
        entry.output = None
        return entry
    entry.size = st.st_size
    entry.regular = stat.S_ISREG(st.st_mode)
    return entry


def _inside(path, folder):
    path, folder = os.path.realpath(path), os.path.realpath(folder)
    return path == folder or path.startswith(folder.rstrip(b"/") + b"/")


def _walk(root, out_dir, extension, keep_extension):
    """Every file under root, sorted by path; OUTDIR and run folders pruned
    (unless OUTDIR holds root, where the outputs sit beside the inputs)."""
    prune_out = not _inside(root, out_dir)
    found = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(journal.RUN_PREFIX)
                   and not (prune_out and _inside(os.path.join(folder, d), out_dir))]
        for name in files:
            path = os.path.join(folder, name)
            relative = os.path.relpath(folder, root)
            place = out_dir if relative == b"." else os.path.join(out_dir, relative)
            entry = _stat_entry(path, os.path.join(place,
                                                   output_name(name, extension, keep_extension)))
            if entry.error or not entry.regular:  # a device, a FIFO, a broken link
                entry.error, entry.not_pfs, entry.output = None, True, None
            found.append(entry)
    found.sort(key=lambda e: e.path)
    return found


def plan_inputs(inputs, out_dir, extension, recursive=False, keep_extension=False):
    """The entries of INPUT... as pfsconv plans them."""
    out_dir = os.fsencode(out_dir)
    entries = []
    for given in inputs:
        given = os.fsencode(given)
        if os.path.isdir(given):
            if recursive:
                entries += _walk(given, out_dir, extension, keep_extension)
            else:
                entries.append(Entry(given, error="is a folder (use -r)", regular=False))
            continue
        name = os.path.basename(given)
        entry = _stat_entry(given, os.path.join(out_dir, output_name(name, extension,
                                                                     keep_extension)))
        if not entry.error and not entry.regular:
            entry.error, entry.output = "not a regular file", None
        entries.append(entry)
    return entries


def common_folder(paths):
    """The longest folder that holds every one of paths (absolute, normal)."""
    return _pfsfilter.common_folder([os.fsencode(p) for p in paths]) if paths else b"/"


def plan_list(paths, out_dir, extension, keep_extension=False):
    """The entries of a file list, sorted by their path bytes, each output
    at its place relative to the list's longest common folder."""
    out_dir = os.fsencode(out_dir)
    paths = sorted(set(os.fsencode(p) for p in paths))
    base = common_folder(paths)
    entries = []
    for path in paths:
        relative = os.path.relpath(os.path.dirname(os.path.abspath(path)), base)
        place = out_dir if relative == b"." else os.path.join(out_dir, relative)
        entry = _stat_entry(path, os.path.join(
            place, output_name(os.path.basename(path), extension, keep_extension)))
        if not entry.error and not entry.regular:
            entry.error = "is a folder" if os.path.isdir(path) else "not a regular file"
            entry.output = None
        entries.append(entry)
    return entries


def mark_outputs_that_are_inputs(entries):
    """An output that names one of the run's inputs is refused, as pfsconv
    refuses it."""
    inputs = {os.path.abspath(e.path) for e in entries}
    for e in entries:
        if e.output is not None and not e.error and os.path.abspath(e.output) in inputs:
            e.error = "its output " + os.fsdecode(e.output) + " is an input"
            e.output = None


def settle_report_place(report, entries, named=()):
    """The entries without the report, as pfsconv settles it: a report that
    is one of the inputs is refused (pfsfilter.Error), unless it is one of
    ours found in a folder, which is no document and leaves the batch."""
    import pfsfilter
    from .. import _pfsfilter
    try:
        target = os.stat(report)
    except OSError:
        return entries  # made by the run: no input can be it

    def is_report(e):
        try:
            info = os.stat(e.path)
        except OSError:
            return False
        return (info.st_dev, info.st_ino) == (target.st_dev, target.st_ino)

    found = [e for e in entries if is_report(e)]
    if not found:
        return entries
    if any(os.fsencode(e.path) in named for e in found) or not _pfsfilter.is_our_report(report):
        raise pfsfilter.Error(os.fsdecode(report) + ": is an input of the batch, not appended to")
    return [e for e in entries if not is_report(e)]


def group_tasks(entries, batch_bytes):
    """The entries that need a worker, in tasks of about batch_bytes each (a
    larger file alone), entries that share an output name in one task."""
    units = {}
    for e in entries:
        if e.error or e.not_pfs:
            continue
        units.setdefault(os.path.normpath(e.output), []).append(e)
    tasks = []
    current = None
    for unit in units.values():
        cost = sum((e.size or 0) + FILE_COST for e in unit)
        if current is None or (current.entries and current.bytes + cost > batch_bytes):
            current = Task(len(tasks))
            tasks.append(current)
        current.entries += unit
        current.bytes += cost
    return tasks
