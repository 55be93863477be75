// The part that the paragraph-based renderers (HTML, RTF, JSON) share: it
// gathers the events of one paragraph, with the properties in force, and
// hands the finished paragraph on. The filter announces indentation and line
// spacing just before a paragraph's end (it knows them only once the lines
// are read), so a paragraph takes the properties in force at its end: its
// alignment, indentation, line spacing and tab stops.
#ifndef PFS_RENDER_PARAGRAPH_COLLECTOR_H
#define PFS_RENDER_PARAGRAPH_COLLECTOR_H

#include "document_counts.h"
#include "host/events.h"
#include "render/document_counts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pfs::render {

// One bit per host::Attribute, bit i for the attribute of value i.
using AttributeSet = uint8_t;

inline constexpr AttributeSet AttributeBit(host::Attribute a)
{
    return static_cast<AttributeSet>(1u << static_cast<unsigned>(a));
}
inline constexpr bool Has(AttributeSet set, host::Attribute a)
{
    return (set & AttributeBit(a)) != 0;
}

// A run of text in one set of attributes, or one tab character.
struct Piece {
    bool isTab = false;
    AttributeSet attributes = 0;
    std::string text; // UTF-8; empty for a tab
};

struct ParagraphFormat {
    host::Alignment alignment = host::Alignment::Left;
    int32_t leftTwips = 0;
    int32_t firstLineTwips = 0; // from the same origin as leftTwips
    int32_t lineSpacingTwips = 240;
    bool operator==(const ParagraphFormat &) const = default;
};

struct Paragraph {
    std::vector<Piece> pieces;
    ParagraphFormat format;
    std::vector<host::TabStop> tabStops;
    // The part of a paragraph after a page break inside it: its first line
    // is not the paragraph's first line.
    bool continuation = false;
    bool inSubdoc = false; // a line of a running header or footer
};

class ParagraphCollector : public host::Sink {
  public:
    // A paragraph is held until its end, when its properties are known. One
    // longer than this (in runs of text and tabs, or in bytes of text) is
    // handed on in parts as it comes, with the properties in force then, so
    // that no document makes a renderer hold or lay out more at once.
    static constexpr size_t kMaxHeldRuns = 16384;
    static constexpr size_t kMaxHeldBytes = size_t{1} << 20;

    void DocumentBegin(const host::DocumentInfo &info) final;
    void TabStops(const std::vector<host::TabStop> &stops) final;
    void AttributeChange(host::Attribute a, bool on) final;
    void ParagraphAlignment(host::Alignment a) final;
    void Indent(int32_t leftTwips, int32_t firstLineTwips) final;
    void LineSpacing(int32_t twips) final;
    void Text(std::string_view utf8) final;
    void Tab() final;
    void PageBreak() final;
    void SubdocBegin(uint32_t number) final;
    void SubdocEnd() final;
    void ParagraphEnd() final;
    void DocumentEnd() final;
    void DataError(int32_t code) final;
    // Ends the open paragraph (the event collector has done so already) and
    // hands the gap on in its place.
    void Gap(const host::Gap &gap) final;

    // Ends the output if neither the document's end nor a data error came,
    // as when a host stops a module that makes no progress. Idempotent.
    void Finish();

  protected:
    virtual void OnDocumentBegin(const host::DocumentInfo &info) = 0;
    // Every announcement, also those that repeat the stops in force.
    virtual void OnTabStops(const std::vector<host::TabStop> &) {}
    virtual void OnParagraph(const Paragraph &paragraph) = 0;
    virtual void OnPageBreak(bool inSubdoc) = 0;
    virtual void OnSubdocBegin(uint32_t number) = 0;
    virtual void OnSubdocEnd() = 0;
    virtual void OnDocumentEnd(std::optional<int32_t> dataError) = 0;
    // An unreadable range of the body, between two paragraphs.
    virtual void OnGap(const host::Gap &) {}

    const std::vector<host::TabStop> &CurrentTabStops() const { return tabStops_; }

    // A renderer that reports the body's counts (JSON) sets one; the events
    // are counted as they come.
    void CountInto(DocumentCounter *counter) { counter_ = counter; }

  private:
    DocumentCounter *counter_ = nullptr;

    // The paragraph so far, compactly: its text in one string and a run
    // record of eight bytes per stretch of text, tab or page break inside
    // it (a page break splits the paragraph, but the parts are handed on
    // only at its end, when its properties are known).
    enum class RunKind : uint8_t { Text, Tab, Break };
    struct Run {
        uint32_t end; // in text_, where the run's text ends
        AttributeSet attributes;
        RunKind kind;
    };

    void EnsureBegun();
    void Flush(bool paragraphEnds);
    void FlushIfPending();
    void EmitPart(size_t first, size_t last, uint32_t textBegin);
    void HandOnIfLong();
    void End(std::optional<int32_t> dataError);

    bool begun_ = false;
    bool ended_ = false;
    bool inSubdoc_ = false;
    AttributeSet attributes_ = 0;
    ParagraphFormat format_;
    std::vector<host::TabStop> tabStops_;
    std::string text_;
    std::vector<Run> runs_;
    bool partEmitted_ = false; // a part of the current paragraph was handed on
    Paragraph out_;
};

} // namespace pfs::render

#endif
