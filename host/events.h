// The typed events that the host library makes of the filter's callbacks,
// and the sink interface that every renderer implements. Events say only
// what the filter says: neither the page margins nor which running
// sub-document is the header and which the footer are known here.
#ifndef PFS_HOST_EVENTS_H
#define PFS_HOST_EVENTS_H

#include "host/gaps/gap.h"
#include "host/page_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::host {

// The five character attributes of the family. Bold and underline are named
// by the formats; the other three are known only by their flag bits.
enum class Attribute : uint8_t {
    Bold,      // flag 0x02, property 8 subcode 2
    Underline, // flag 0x01, subcode 4
    Flag04,    // flag 0x04, subcode 3
    Flag08,    // flag 0x08, subcode 11
    Flag10,    // flag 0x10, subcode 10
};
inline constexpr int kAttributeCount = 5;

// "bold", "underline", "flag04", "flag08", "flag10": the one naming of the
// attributes that every output uses.
constexpr std::string_view AttributeName(Attribute a)
{
    switch (a) {
    case Attribute::Bold:
        return "bold";
    case Attribute::Underline:
        return "underline";
    case Attribute::Flag04:
        return "flag04";
    case Attribute::Flag08:
        return "flag08";
    case Attribute::Flag10:
        return "flag10";
    }
    return "unknown";
}

enum class Alignment : uint8_t { Left, Right, Center };
// "left", "right", "center": as CSS, ODF and the JSON output name them.
constexpr std::string_view AlignmentName(Alignment a)
{
    switch (a) {
    case Alignment::Left:
        return "left";
    case Alignment::Right:
        return "right";
    case Alignment::Center:
        return "center";
    }
    return "left";
}

struct TabStop {
    int32_t positionTwips = 0; // from the left edge of the text
    bool decimal = false;      // aligned on alignChar
    char32_t alignChar = 0;    // '.' for decimal stops
    bool operator==(const TabStop &) const = default;
};

struct DocumentInfo {
    int formatId = 0;       // 1012..1017, 1058
    std::string formatName; // "Professional Write 2", ...
    // The layout in force at opening; nothing when the state block could not
    // be had or was implausible (renderers then use their own page).
    std::optional<PageLayout> layout;
    // The document's length in bytes, where the input knows it: where a
    // damaged document's data ends.
    std::optional<uint64_t> dataSize;
};

// Every renderer implements the events it cares about; the others do
// nothing. Text never holds a tab (that is Tab()) nor a control character:
// the event layer maps the code page (437 unless told otherwise) to Unicode
// and gives UTF-8.
class Sink {
  public:
    virtual ~Sink() = default;

    virtual void DocumentBegin(const DocumentInfo &) {}
    // A complete announcement of the tab stops in force (start of every read
    // and after every First Choice 3.0 ruler line).
    virtual void TabStops(const std::vector<TabStop> &) {}
    virtual void AttributeChange(Attribute, bool /*on*/) {}
    virtual void ParagraphAlignment(Alignment) {}
    // Left and first-line indentation, both from the same origin, in twips.
    // It belongs to the paragraph that is open when it comes (the readers
    // know a paragraph's indentation only at its end and announce it just
    // before it) and does not carry past that paragraph's end: a paragraph
    // for which none comes has none. Every reader resets a nonzero
    // indentation after the paragraph end but one: Professional Write does
    // not after a paragraph whose first line alone was indented.
    virtual void Indent(int32_t /*leftTwips*/, int32_t /*firstLineTwips*/) {}
    virtual void LineSpacing(int32_t /*twips*/) {}
    virtual void Text(std::string_view /*utf8*/) {}
    virtual void Tab() {}
    virtual void PageBreak() {}
    // A running header or footer line group; number counts from 0.
    virtual void SubdocBegin(uint32_t /*number*/) {}
    virtual void SubdocEnd() {}
    virtual void ParagraphEnd() {}
    virtual void DocumentEnd() {}
    // The data ended before the document's end byte; nothing follows.
    virtual void DataError(int32_t /*code*/) {}
    // An unreadable range of the document, between two paragraphs: an open
    // paragraph has ended before it, and no attribute is on. Outputs show
    // it in its place as GapNote(gap) says it.
    virtual void Gap(const host::Gap & /*gap*/) {}
};

} // namespace pfs::host

#endif
