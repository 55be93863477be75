"""The events of pfsfilter.events(): one class per event of the host
library, named after it, with the event's values as fields."""
from dataclasses import dataclass
from typing import Optional, Tuple


class Event:
    """Base class of every event."""
    __slots__ = ()


@dataclass(frozen=True, slots=True)
class TabStop:
    """One tab stop: its position in twips from the left edge of the text;
    a decimal stop aligns on align_char ('.'), the others have None."""
    position_twips: int
    decimal: bool
    align_char: Optional[str]


@dataclass(frozen=True, slots=True)
class DocumentBegin(Event):
    """The document's start, with its format (a pfsfilter.Format)."""
    format: object


@dataclass(frozen=True, slots=True)
class TabStops(Event):
    """The complete list of tab stops in force from here on."""
    stops: Tuple[TabStop, ...]


@dataclass(frozen=True, slots=True)
class AttributeChange(Event):
    """A character attribute ("bold", "underline", "flag04", "flag08",
    "flag10") turns on or off."""
    attribute: str
    on: bool


@dataclass(frozen=True, slots=True)
class ParagraphAlignment(Event):
    """The alignment of the open paragraph: "left", "right" or "center"."""
    alignment: str


@dataclass(frozen=True, slots=True)
class Indent(Event):
    """The open paragraph's left and first-line indentation in twips, both
    from the same origin (a column is 144 twips)."""
    left_twips: int
    first_line_twips: int


@dataclass(frozen=True, slots=True)
class LineSpacing(Event):
    """The line spacing in twips (240 a line)."""
    twips: int


@dataclass(frozen=True, slots=True)
class Text(Event):
    """Text, UTF-8 decoded; never a tab or a control character."""
    text: str


@dataclass(frozen=True, slots=True)
class Tab(Event):
    """A tab character."""


@dataclass(frozen=True, slots=True)
class PageBreak(Event):
    """A page break."""


@dataclass(frozen=True, slots=True)
class SubdocBegin(Event):
    """A running header or footer line group begins; number counts from 0."""
    number: int


@dataclass(frozen=True, slots=True)
class SubdocEnd(Event):
    """The running line group ends."""


@dataclass(frozen=True, slots=True)
class ParagraphEnd(Event):
    """The open paragraph ends."""


@dataclass(frozen=True, slots=True)
class DocumentEnd(Event):
    """The document's end; nothing follows."""


@dataclass(frozen=True, slots=True)
class DataError(Event):
    """The data ended before the document's end; nothing follows."""
    code: int


# The order the extension builds them in.
EVENT_CLASSES = (DocumentBegin, TabStops, AttributeChange, ParagraphAlignment, Indent,
                 LineSpacing, Text, Tab, PageBreak, SubdocBegin, SubdocEnd, ParagraphEnd,
                 DocumentEnd, DataError)
