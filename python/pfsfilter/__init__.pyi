# Types of the package pfsfilter (the functions live in the extension
# pfsfilter._pfsfilter, the event classes in pfsfilter._events).
import os
from typing import Any, BinaryIO, Iterable, Iterator, Literal, NamedTuple, Optional, Tuple, Union

from ._events import (
    AttributeChange as AttributeChange,
    DataError as DataError,
    DocumentBegin as DocumentBegin,
    DocumentEnd as DocumentEnd,
    Event as Event,
    Indent as Indent,
    LineSpacing as LineSpacing,
    PageBreak as PageBreak,
    ParagraphAlignment as ParagraphAlignment,
    ParagraphEnd as ParagraphEnd,
    SubdocBegin as SubdocBegin,
    SubdocEnd as SubdocEnd,
    Tab as Tab,
    TabStop as TabStop,
    TabStops as TabStops,
    Text as Text,
)

# A document: a path, its bytes, or a binary file object.
Source = Union[str, "os.PathLike[str]", "os.PathLike[bytes]", bytes, bytearray, memoryview, BinaryIO]
PathArg = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Alignment = Literal["left", "center", "right"]

# Errors: pfsfilter.Error is the base of all; str() is pfsconv's message
# 'PATH: reason'. A file that cannot be opened, read or written is a
# FileError, also the OSError subclass Python gives its errno, with errno
# (None where the failure gave none), strerror and filename as Python's own.
class Error(Exception): ...
class NotPfsDocument(Error): ...
class ModuleError(Error): ...
class FileError(Error, OSError): ...
class FileNotFound(FileError, FileNotFoundError): ...
class AccessDenied(FileError, PermissionError): ...
class IsAFolder(FileError, IsADirectoryError): ...
class NotAFolder(FileError, NotADirectoryError): ...
class FileExists(FileError, FileExistsError): ...
class OutputExists(FileExists): ...

# Units: a Document's records give lengths in the document's own units:
# columns (0.1 inch) across, lines (1/6 inch) down, the paper in inches,
# offsets and sizes in bytes. The events and pfsconv -t json give twips
# (1/1440 inch; a column is 144, a line 240), their fields named so.
# Documents, formats, records, results and errors pickle.

class Format:
    @property
    def id(self) -> int: ...
    @property
    def name(self) -> str: ...
    @property
    def version(self) -> str: ...
    @property
    def puid(self) -> Optional[str]: ...
    @property
    def mime(self) -> str: ...

# Run, Paragraph and RunningLine are struct sequences: named tuples.
class Run(NamedTuple):
    text: str
    bold: bool
    underline: bool
    flag04: bool
    flag08: bool
    flag10: bool
    command: bool

class Paragraph(NamedTuple):
    text: str
    runs: Tuple[Run, ...]
    alignment: Alignment
    left_indent: float        # columns from the left margin
    first_line_indent: float  # columns from the left margin
    line_spacing: float       # lines: 1.0, 1.5, 2.0
    page_break_before: bool
    page: int                 # the laid-out page (from 1) of its first line

class Gap(NamedTuple):
    offset: int               # bytes into the document
    length: int               # bytes
    reason: Literal["filler", "zeros", "f6", "mapfile"]
    image_offset: Optional[int]  # bytes into the disk image, None outside one
    page: int                 # the laid-out page (from 1) of its note

class RunningLine(NamedTuple):
    kind: Optional[Literal["header", "footer"]]
    text: str
    alignment: Alignment
    bold: bool
    underline: bool

class Layout(NamedTuple):
    left_margin: int          # column from the paper's left edge (from 0)
    right_margin: int         # column of the text's last character
    width: int                # columns
    page_width: float         # inches
    page_height: float        # inches

class Document:
    @property
    def format(self) -> Format: ...
    @property
    def complete(self) -> bool: ...
    @property
    def damage_offset(self) -> Optional[int]: ...
    @property
    def layout(self) -> Optional[Layout]: ...
    @property
    def running_lines(self) -> list[RunningLine]: ...
    @property
    def paragraphs(self) -> list[Union[Paragraph, Gap]]: ...
    @property
    def text(self) -> str: ...
    # format, format_id, version, puid, mime, size (bytes; None for a seekable
    # file object unless sha256 was asked), sha256 (hex, with read(sha256=True),
    # else None), complete, damage_offset (bytes), paragraphs, words,
    # characters, pages (laid out), left_margin and right_margin (columns from
    # the paper's left edge, or None).
    @property
    def metadata(self) -> dict[str, Any]: ...
    # {"metadata", "content" (the text), "layout", "running_lines",
    # "paragraphs"}: plain data, each record a dict of its fields.
    def to_dict(self) -> dict[str, Any]: ...

class Result:
    @property
    def data(self) -> Union[str, bytes, None]: ...
    @property
    def outcome(self) -> Literal["converted", "damaged"]: ...
    @property
    def damage_offset(self) -> Optional[int]: ...
    @property
    def output_path(self) -> Optional[str]: ...
    @property
    def format(self) -> Format: ...

class EventIterator(Iterator[Event]):
    def __next__(self) -> Event: ...
    def close(self) -> None: ...
    def __enter__(self) -> "EventIterator": ...
    def __exit__(self, *args: object) -> None: ...

# read_files()'s pairs, in the paths' order: the path as given, and its
# Document or the exception read() would raise for it.
class DocumentBatch(Iterator[Tuple[Union[str, "os.PathLike[str]"], Union[Document, Error]]]):
    def __next__(self) -> Tuple[Union[str, "os.PathLike[str]"], Union[Document, Error]]: ...
    def close(self) -> None: ...
    def __enter__(self) -> "DocumentBatch": ...
    def __exit__(self, *args: object) -> None: ...

# The converter's options, the keywords of every reading function: those of
# pfsconv (--no-header-footer, --codepage, --drop-commands, --layout with the
# type "text", --page and --size with the type "png", --max-input,
# --max-memory).
# The package's version ("0.1.0"), the one its metadata and pfsconv --version give.
__version__: str

def identify(src: Source) -> Optional[Format]: ...
def read(src: Source, *, sha256: bool = False, header_footer: bool = True,
         codepage: int = 437, drop_commands: bool = False, layout: bool = False,
         max_input: int = ..., max_memory: int = ...) -> Document: ...
def read_files(paths: Iterable[Union[str, "os.PathLike[str]"]], *, jobs: Optional[int] = None,
               sha256: bool = False, header_footer: bool = True, codepage: int = 437,
               drop_commands: bool = False, layout: bool = False, max_input: int = ...,
               max_memory: int = ...) -> DocumentBatch: ...
def events(src: Source, *, header_footer: bool = True, codepage: int = 437,
           drop_commands: bool = False, layout: bool = False, max_input: int = ...,
           max_memory: int = ...) -> EventIterator: ...
def convert(src: Source, to: str, *, out: Optional[PathArg] = None, force: bool = False,
            header_footer: bool = True, codepage: int = 437, drop_commands: bool = False,
            layout: bool = False, page: int = 1, size: int = ..., max_input: int = ...,
            max_memory: int = ...) -> Result: ...
def convert_tree(src_dir: PathArg, out_dir: PathArg, to: str, *, jobs: Optional[int] = None,
                 force: bool = False, skip_existing: bool = False, keep_extension: bool = False,
                 report: Optional[PathArg] = None, header_footer: bool = True,
                 codepage: int = 437, drop_commands: bool = False, layout: bool = False,
                 page: int = 1, size: int = ..., max_input: int = ...,
                 max_memory: int = ..., images: bool = True,
                 dfxml: Optional[PathArg] = None) -> list[dict[str, Any]]: ...
def plan_tree(src_dir: PathArg, out_dir: PathArg, to: str, *,
              keep_extension: bool = False) -> list[Tuple[str, str]]: ...
def convert_files(pairs: Iterable[Tuple[PathArg, PathArg]], to: str, *,
                  job_folder: Optional[PathArg] = None, jobs: Optional[int] = None,
                  force: bool = False, skip_existing: bool = False,
                  report: Optional[PathArg] = None, earlier_report: Optional[PathArg] = None,
                  header_footer: bool = True, codepage: int = 437,
                  drop_commands: bool = False, layout: bool = False,
                  max_input: int = ..., max_memory: int = ...,
                  dfxml: Optional[PathArg] = None) -> list[dict[str, Any]]: ...
def output_types() -> list[str]: ...
def output_extension(to: str) -> str: ...
def option_names() -> list[str]: ...
def module_path() -> str: ...
