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
max_input, max_memory; convert_tree and convert_files also take
dfxml=PATH, the run's DFXML document (pfsconv --dfxml).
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

_pfsfilter._event_classes = _EVENT_CLASSES + (TabStop,)

__version__ = _pfsfilter.__version__

Error = _pfsfilter.Error
NotPfsDocument = _pfsfilter.NotPfsDocument
ModuleError = _pfsfilter.ModuleError
OutputExists = _pfsfilter.OutputExists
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

identify = _pfsfilter.identify
read = _pfsfilter.read
events = _pfsfilter.events
convert = _pfsfilter.convert
plan_tree = _pfsfilter.plan_tree
convert_files = _pfsfilter.convert_files
output_types = _pfsfilter.output_types
output_extension = _pfsfilter.output_extension
option_names = _pfsfilter.option_names
module_path = _pfsfilter.module_path


def convert_tree(src_dir, out_dir, to, *, jobs=None, force=False, skip_existing=False,
                 keep_extension=False, report=None, **options):
    return _pfsfilter.convert_tree(src_dir, out_dir, to, jobs=jobs, force=force,
                                   skip_existing=skip_existing, keep_extension=keep_extension,
                                   report=report, **options)


convert_tree.__doc__ = _pfsfilter.convert_tree.__doc__.split("\n\n", 1)[1]


__all__ = [
    "__version__",
    "identify", "read", "events", "convert", "convert_tree", "plan_tree", "convert_files",
    "output_types", "output_extension", "option_names", "module_path",
    "Format", "Document", "Paragraph", "Gap", "Run", "RunningLine", "Layout", "Result",
    "EventIterator",
    "Error", "NotPfsDocument", "ModuleError", "OutputExists",
    "Event", "DocumentBegin", "TabStops", "TabStop", "AttributeChange", "ParagraphAlignment",
    "Indent", "LineSpacing", "Text", "Tab", "PageBreak", "SubdocBegin", "SubdocEnd",
    "ParagraphEnd", "DocumentEnd", "DataError",
]
