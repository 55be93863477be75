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

class Error(Exception): ...
class NotPfsDocument(Error): ...
class ModuleError(Error): ...
class OutputExists(Error): ...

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
    left_indent: float
    first_line_indent: float
    line_spacing: float
    page_break_before: bool

class Gap(NamedTuple):
    offset: int
    length: int
    reason: Literal["filler", "zeros", "f6", "mapfile"]
    image_offset: Optional[int]

class RunningLine(NamedTuple):
    kind: Optional[Literal["header", "footer"]]
    text: str
    alignment: Alignment
    bold: bool
    underline: bool

class Layout(NamedTuple):
    left_margin: int
    right_margin: int
    width: int
    page_width: float
    page_height: float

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
    # file object), complete,
    # damage_offset, paragraphs, words, characters, pages (laid out),
    # left_margin and right_margin (columns from the paper's left edge, or None).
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

# The converter's options, the keywords of every reading function: those of
# pfsconv (--no-header-footer, --codepage, --drop-commands, --layout with the
# type "text", --page and --size with the type "png", --max-input,
# --max-memory).
# The package's version ("0.1.0"), the one its metadata and pfsconv --version give.
__version__: str

def identify(src: Source) -> Optional[Format]: ...
def read(src: Source, *, header_footer: bool = True, codepage: int = 437,
         drop_commands: bool = False, layout: bool = False, max_input: int = ...,
         max_memory: int = ...) -> Document: ...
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
