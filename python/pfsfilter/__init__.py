"""Read the DOS word-processor documents of the PFS family from Python.

PFS: Write A and B, Professional Write 1 and 2, IBM Writing Assistant and
PFS: First Choice 2.0 and 3.0, through the filter module libpfsfilter.so::

    import pfsfilter
    doc = pfsfilter.read("LETTER.DOC")
    print(doc.format.name, doc.running_lines[0].text)
    for paragraph in doc.paragraphs:
        print(paragraph.alignment, paragraph.text)
    pfsfilter.convert("LETTER.DOC", "html", out="letter.html")

The functions take a document as a path, as its bytes, or as a binary file
object, and pfsconv's options as keywords: header_footer=False,
codepage=850, drop_commands=True, layout=True (text laid out as the page),
page=2 and size=256 (the page and the longer side's pixels of "png"),
max_input, max_memory (each function's docstring lists them); convert_tree
and convert_files also take dfxml=PATH, the run's DFXML document (pfsconv
--dfxml).

Units: a Document and its records give lengths in the document's own units,
character columns of 0.1 inch across (margins, indents, the text width) and
lines of 1/6 inch down (line spacing), the paper in inches, offsets and sizes
in bytes; the events (events()) and pfsconv -t json give the host library's
twips (1/1440 inch: a column is 144, a line 240), each field named with them.

Errors: pfsfilter.Error is the base of every error of the package. A file
that cannot be opened, read or written raises a FileError, which is also an
OSError of the subclass Python gives its errno (FileNotFoundError,
PermissionError, IsADirectoryError, ...), with errno, strerror and filename;
NotPfsDocument and ModuleError are the document's and the module's.
Documents, formats, results and errors pickle, and the functions pickle by
name, so that they go to a process pool or a Dask worker and back.
"""
import ctypes as _ctypes
import os as _os

from . import _dicts, _lookup

# The filter module imports one routine, UTGetGlobalOption, from the program
# that loads it: pfsconv exports it from its executable. Python loads an
# extension with local symbols (RTLD_LOCAL), so the extension's own copy is
# out of the module's sight, whatever flags the interpreter was told to use.
# The small library libpfsfilter_host.so holds that routine alone; loading
# it here with global symbols (RTLD_GLOBAL), before the extension ever loads
# the module, puts it where the module's dynamic linker looks, and ties the
# package to no interpreter setting (sys.setdlopenflags) and no symbol of
# the extension. The handle is kept for the life of the process.
_host_routine = _ctypes.CDLL(_lookup.host_routine_path(), mode=_os.RTLD_GLOBAL)

from . import _pfsfilter  # noqa: E402  (after libpfsfilter_host.so, see above)
from ._events import (  # noqa: E402
    AttributeChange,
    DataError,
    DocumentBegin,
    DocumentEnd,
    Event,
    Indent,
    LineSpacing,
    PageBreak,
    ParagraphAlignment,
    ParagraphEnd,
    SubdocBegin,
    SubdocEnd,
    Tab,
    TabStop,
    TabStops,
    Text,
    EVENT_CLASSES as _EVENT_CLASSES,
)

from ._errors import (  # noqa: E402
    AccessDenied,
    FileError,
    FileExists,
    FileNotFound,
    IsAFolder,
    NotAFolder,
    OutputExists,
)

_pfsfilter._event_classes = _EVENT_CLASSES + (TabStop,)

__version__ = _pfsfilter.__version__

Error = _pfsfilter.Error
NotPfsDocument = _pfsfilter.NotPfsDocument
ModuleError = _pfsfilter.ModuleError
Format = _pfsfilter.Format

Document = _pfsfilter.Document
Document.to_dict = _dicts.document_to_dict
Paragraph = _pfsfilter.Paragraph
Gap = _pfsfilter.Gap
Run = _pfsfilter.Run
RunningLine = _pfsfilter.RunningLine
Layout = _pfsfilter.Layout
Result = _pfsfilter.Result
EventIterator = _pfsfilter.EventIterator
DocumentBatch = _pfsfilter.DocumentBatch


# The functions are the extension's, each behind a function of this module:
# a function of the extension is a method of a capsule, which pickle cannot
# name, while these pickle by name (client.map(pfsfilter.read, paths)).
# Their docstrings are the extension's, with the converter's options listed
# from its own table.

def _options_text():
    lines = ["Options (keywords; the flags of pfsconv they stand for):"]
    for row in _pfsfilter._option_table():
        lines.append("    %s=%r (%s): %s." % (row["keyword"], row["default"], row["flag"],
                                            row["help"]))
    return "\n".join(lines)


def _documented(function, extension, options=False):
    doc = extension.__doc__.split("\n\n", 1)[-1]
    if options:
        doc += "\n\n" + _options_text()
    function.__doc__ = doc
    return function


def identify(src):
    return _pfsfilter.identify(src)


def read(src, *, sha256=False, **options):
    return _pfsfilter.read(src, sha256=sha256, **options)


def read_files(paths, *, jobs=None, sha256=False, **options):
    return _pfsfilter.read_files(paths, jobs=jobs, sha256=sha256, **options)


def events(src, **options):
    return _pfsfilter.events(src, **options)


def convert(src, to, *, out=None, force=False, **options):
    return _pfsfilter.convert(src, to, out=out, force=force, **options)


def convert_tree(src_dir, out_dir, to, *, jobs=None, force=False, skip_existing=False,
                 keep_extension=False, report=None, **options):
    return _pfsfilter.convert_tree(src_dir, out_dir, to, jobs=jobs, force=force,
                                   skip_existing=skip_existing, keep_extension=keep_extension,
                                   report=report, **options)


def plan_tree(src_dir, out_dir, to, *, keep_extension=False):
    return _pfsfilter.plan_tree(src_dir, out_dir, to, keep_extension=keep_extension)


def convert_files(pairs, to, *, job_folder=None, jobs=None, force=False, skip_existing=False,
                  report=None, earlier_report=None, **options):
    return _pfsfilter.convert_files(pairs, to, job_folder=job_folder, jobs=jobs, force=force,
                                    skip_existing=skip_existing, report=report,
                                    earlier_report=earlier_report, **options)


def output_types():
    return _pfsfilter.output_types()


def output_extension(to):
    return _pfsfilter.output_extension(to)


def option_names():
    return _pfsfilter.option_names()


def module_path():
    return _pfsfilter.module_path()


_documented(identify, _pfsfilter.identify)
_documented(read, _pfsfilter.read, True)
_documented(read_files, _pfsfilter.read_files, True)
_documented(events, _pfsfilter.events, True)
_documented(convert, _pfsfilter.convert, True)
_documented(convert_tree, _pfsfilter.convert_tree, True)
_documented(plan_tree, _pfsfilter.plan_tree)
_documented(convert_files, _pfsfilter.convert_files, True)
for _f in (output_types, output_extension, option_names, module_path):
    _documented(_f, getattr(_pfsfilter, _f.__name__))
del _f


__all__ = [
    "__version__",
    "identify", "read", "read_files", "events", "convert", "convert_tree", "plan_tree",
    "convert_files",
    "output_types", "output_extension", "option_names", "module_path",
    "Format", "Document", "Paragraph", "Gap", "Run", "RunningLine", "Layout", "Result",
    "EventIterator", "DocumentBatch",
    "Error", "NotPfsDocument", "ModuleError", "FileError", "FileNotFound", "AccessDenied",
    "IsAFolder", "NotAFolder", "FileExists", "OutputExists",
    "Event", "DocumentBegin", "TabStops", "TabStop", "AttributeChange", "ParagraphAlignment",
    "Indent", "LineSpacing", "Text", "Tab", "PageBreak", "SubdocBegin", "SubdocEnd",
    "ParagraphEnd", "DocumentEnd", "DataError",
]
