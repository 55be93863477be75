/*
 * Characters gather in a fixed buffer, and whatever must follow them in the output first calls
 * Flush(), so the sink receives text and events in document order. Flags for open paragraph, open
 * sub-document and active attributes decide which closing events are still owed. Finish() sets the
 * ended state that makes later callbacks return early.
 */
#include "host/event_collector.h"

#include "text/utf8.h"

#include <optional>

namespace pfs::host {

namespace {

std::optional<Attribute> AttributeOfSubcode(int32_t subcode)
{
    switch (subcode) {
    case VW_ATTR_BOLD:
        return Attribute::Bold;
    case VW_ATTR_UNDERLINE:
        return Attribute::Underline;
    case VW_ATTR_FLAG_04:
        return Attribute::Flag04;
    case VW_ATTR_FLAG_08:
        return Attribute::Flag08;
    case VW_ATTR_FLAG_10:
        return Attribute::Flag10;
    default:
        return std::nullopt;
    }
}

} // namespace

// The table is copied but the page itself is kept by pointer, so the page must outlive the
// collector.
EventCollector::EventCollector(Sink &sink, const CodePage &page)
    : sink_(sink), page_(&page), utf8_(page.utf8)
{
}

void EventCollector::Begin(const DocumentInfo &info)
{
    sink_.DocumentBegin(info);
}

// Append() leaves paragraphOpen_ alone; it is set here once text goes out. Code that tests or
// clears that flag must therefore flush first.
void EventCollector::Flush()
{
    if (runLength_ != 0) {
        sink_.Text(std::string_view(run_.data(), runLength_));
        runLength_ = 0;
        paragraphOpen_ = true;
    }
}

void EventCollector::Gap(const host::Gap &gap)
{
    if (ended_) {
        return;
    }
    Flush();
    if (inSubdoc_) {
        inSubdoc_ = false;
        sink_.SubdocEnd();
    }
    // Clearing the stored states too means that an attribute announced as on after the gap counts
    // as a change and reaches the sink again.
    for (int i = 0; i < kAttributeCount; ++i) {
        if (attrOn_[size_t(i)]) {
            attrOn_[size_t(i)] = false;
            sink_.AttributeChange(Attribute(i), false);
        }
    }
    if (paragraphOpen_) {
        paragraphOpen_ = false;
        sink_.ParagraphEnd();
    }
    sink_.Gap(gap);
}

// The characters off the fast path of Char(): the tab, the end-of-data
// value (dropped) and values past the code page (U+FFFD).
void EventCollector::OtherChar(uint16_t ch)
{
    if (ch == VW_END_OF_DATA) {
        return;
    }
    char32_t cp = page_->ToUnicode(ch);
    // A tab alone opens a paragraph, so a gap right after it still sends ParagraphEnd().
    if (cp == U'\t') {
        Flush();
        sink_.Tab();
        paragraphOpen_ = true;
        return;
    }
    std::string utf8;
    text::AppendUtf8(utf8, cp);
    std::memcpy(run_.data() + runLength_, utf8.data(), utf8.size());
    runLength_ += utf8.size();
    if (runLength_ >= kMaxRun) {
        Flush();
    }
}

void EventCollector::PageBreak(int32_t /*kind*/)
{
    if (ended_) {
        return;
    }
    Flush();
    sink_.PageBreak();
}

void EventCollector::TabStop(const TabStopRec &stop)
{
    // Stops outside an announcement say nothing complete; they are dropped.
    if (ended_ || !collectingTabs_ || tabs_.size() >= kMaxTabStops) {
        return;
    }
    host::TabStop t;
    t.positionTwips = stop.position;
    t.decimal = stop.kind == VW_TAB_DECIMAL;
    // Only the low byte is looked up: 0x012E becomes 0x2E.
    t.alignChar = t.decimal ? page_->ToUnicode(uint16_t(stop.alignChar & 0xFF)) : 0;
    tabs_.push_back(t);
}

void EventCollector::Break(int16_t kind, int16_t /*value*/)
{
    if (ended_) {
        return;
    }
    Flush();
    // Sent even when no text came, so empty paragraphs are kept.
    if (kind == VW_BREAK_PARAGRAPH) {
        paragraphOpen_ = false;
        sink_.ParagraphEnd();
    } else if (kind == VW_BREAK_DOCUMENT) {
        Finish();
        sink_.DocumentEnd();
    }
}

void EventCollector::DataError(int32_t code)
{
    if (ended_) {
        return;
    }
    // Flushing before Finish() puts the last text inside a sub-document that is still open. No
    // ParagraphEnd() is sent for a paragraph cut short.
    Flush();
    Finish();
    sink_.DataError(code);
}

void EventCollector::LineSpacing(int32_t a, int32_t b, int32_t /*c*/, int32_t /*d*/)
{
    if (ended_ || a != 1) {
        return;
    }
    Flush();
    sink_.LineSpacing(b);
}

void EventCollector::SubdocBegin(uint32_t kind, uint32_t number, int32_t /*c*/)
{
    if (ended_ || kind != VW_SUBDOC_HEADER_FOOTER) {
        return;
    }
    Flush();
    if (inSubdoc_) {
        sink_.SubdocEnd();
    }
    inSubdoc_ = true;
    // Otherwise text from before the sub-document would make a gap inside it send a
    // ParagraphEnd().
    paragraphOpen_ = false;
    sink_.SubdocBegin(number);
}

void EventCollector::SubdocEnd(uint32_t kind, int32_t /*b*/)
{
    if (ended_ || kind != VW_SUBDOC_HEADER_FOOTER || !inSubdoc_) {
        return;
    }
    Flush();
    inSubdoc_ = false;
    paragraphOpen_ = false;
    sink_.SubdocEnd();
}

void EventCollector::Property(int32_t code, int32_t v1, int32_t v2, int32_t v3)
{
    if (ended_) {
        return;
    }
    switch (code) {
    case VW_PROP_ATTRIBUTE:
        if (auto a = AttributeOfSubcode(v1)) {
            bool on = v2 != 0;
            bool &state = attrOn_[size_t(*a)];
            // Testing before the flush keeps a repeated announcement from splitting a run. With
            // "ab" pending, bold on gives Text("ab"), then AttributeChange(Bold, true).
            if (state != on) {
                Flush();
                state = on;
                sink_.AttributeChange(*a, on);
            }
        }
        break;
    case VW_PROP_ALIGNMENT:
        if (v1 == VW_ALIGN_LEFT || v1 == VW_ALIGN_RIGHT || v1 == VW_ALIGN_CENTER) {
            Flush();
            sink_.ParagraphAlignment(v1 == VW_ALIGN_LEFT    ? Alignment::Left
                                     : v1 == VW_ALIGN_RIGHT ? Alignment::Right
                                                            : Alignment::Center);
        }
        break;
    case VW_PROP_INDENT:
        Flush();
        sink_.Indent(v1, v3);
        break;
    case VW_PROP_TABS_BEGIN:
        collectingTabs_ = true;
        // A second begin discards the stops gathered since the first.
        tabs_.clear();
        break;
    case VW_PROP_TABS_END:
        // An end without a begin is dropped, but an empty list between the two is delivered.
        if (collectingTabs_) {
            Flush();
            collectingTabs_ = false;
            sink_.TabStops(tabs_);
            tabs_.clear();
        }
        break;
    default:
        break;
    }
}

// Callers flush first: ReadEnded() still calls Flush() after the end, and leftover text would then
// follow the final event.
void EventCollector::Finish()
{
    if (inSubdoc_) {
        inSubdoc_ = false;
        sink_.SubdocEnd();
    }
    ended_ = true;
    // Append() now refuses every character, and Char() drops it on ended_.
    room_ = 0;
}

} // namespace pfs::host
