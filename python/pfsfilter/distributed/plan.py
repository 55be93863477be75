"""The client's plan of a run: pfsconv's own plan of the batch, made by the
conversion core through the extension (the walk with its disk images, the
file list, each file identified, the output names, which document owns an
output, the report's place), grouped here into tasks by size.

Each item is a dict of the core's plan (see pfsfilter._pfsfilter.plan_batch):
input, output, named, regular, document, container, escaped, plan_error,
format_id, size, image, inner_name. A task holds the items of one disk image
or files on disk, never both, so that a worker walks one image for a task.
"""
import os
from dataclasses import dataclass, field
from typing import List

from .. import _pfsfilter
from .journal import RUN_PREFIX

# What a file costs a task beyond its bytes: opening, identifying and
# publishing it. Keeps a task of many tiny files from growing without end.
FILE_COST = 4096


@dataclass
class Task:
    index: int
    entries: List[dict] = field(default_factory=list)
    bytes: int = 0


def parse_size(text, least=1):
    """Bytes as pfsconv reads a size (a number, an optional unit K, M, G, T,
    P or E, powers of 1024): the conversion core's grammar; at least least."""
    try:
        size = _pfsfilter.parse_size(str(text))
    except ValueError as e:
        raise ValueError("not a size in bytes: " + repr(text) + " (" + str(e) + ")") from None
    if size < least:
        raise ValueError("not a size in bytes of at least " + str(least) + ": " + repr(text))
    return size


def read_file_list(path, null_separated=False):
    """The paths of a list: one a line, or NUL-separated; empty ones skipped."""
    with open(os.fsencode(path), "rb") as f:
        return _pfsfilter.file_list_paths(f.read(), null_separated)


def plan_run(inputs, out_dir, extension, files_from=None, null_separated=False, recursive=False,
             keep_extension=False, images=True, carve=False, report=None):
    """The items of INPUT... or of the file list, as pfsconv plans them (a
    report that is one of the inputs raises pfsfilter.Error)."""
    files = None if files_from is None else read_file_list(files_from, null_separated)
    roots = [os.path.abspath(os.fsencode(i)) for i in inputs]
    items = _pfsfilter.plan_batch([os.fsencode(i) for i in inputs], os.fsencode(out_dir),
                                  extension, recursive=recursive, keep_extension=keep_extension,
                                  files=files, images=images, carve=carve,
                                  report=None if report is None else os.fsencode(report))
    return [item for item in items if not _in_run_folder(item, roots)]


def _in_run_folder(item, roots):
    """Whether a walked file lies in a run folder below its folder (another
    run's temporaries and journal, when OUTDIR holds the inputs): never an
    input. A file named on its own is taken as named."""
    if item["named"] or item["image"] is not None and item["inner_name"] is not None:
        return False
    path = os.path.abspath(os.fsencode(item["input"]))
    for root in roots:
        if path.startswith(root.rstrip(b"/") + b"/"):
            below = os.path.relpath(os.path.dirname(path), root)
            if any(part.startswith(RUN_PREFIX) for part in below.split(b"/")):
                return True
    return False


def cost(item):
    """What converting item costs a task: its bytes when it is converted."""
    converted = item["document"] and item["plan_error"] is None and not item["container"]
    return ((item["size"] or 0) if converted else 0) + FILE_COST


def group_tasks(items, batch_bytes):
    """The items in tasks of about batch_bytes each (a larger file alone),
    in the plan's order; the items of a disk image in tasks of their own."""
    tasks = []
    current = None
    for item in items:
        c = cost(item)
        if current is None or item["image"] != current.entries[-1]["image"] or (
                current.bytes + c > batch_bytes):
            current = Task(len(tasks))
            tasks.append(current)
        current.entries.append(item)
        current.bytes += c
    return tasks


def for_workers(item):
    """The item as a worker takes it: the paths it opens absolute, for it
    resolves them in a working folder of its own. A name inside a disk
    image is the plan's, as the records write it; the image is a path."""
    def absolute(path):
        return None if path is None else os.path.abspath(path)
    return dict(item, input=item["input"] if item["escaped"] else absolute(item["input"]),
                output=absolute(item["output"]), image=absolute(item["image"]))
