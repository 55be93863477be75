// The bridge from the host library's events to librevenge's text interface,
// the interface that the open-source importers of old document formats all
// speak; libodfgen's OdtGenerator, or any other librevenge generator, makes
// a document of its calls.
//
// What the events give and librevenge wants differ in three ways that shape
// this class:
// - paragraph properties (indentation above all) may come at a paragraph's
//   end and hold for the whole paragraph, so each paragraph is held until it
//   ends and opened with the properties in force then;
// - the running header and footer lines come as sub-documents; on the
//   document's page (page/page_geometry.h) the first is the header when a
//   header line had text and every later one the footer, which go into the
//   page header and footer, written when the page span closes (on the
//   fallback page all go into the header, as delivered);
// - the page is one page span, opened when the body begins, once the
//   running lines are known: the document's paper, left margin and text
//   column (exactly the margins; a centred paragraph is given as the page
//   model centres its lines, page/centred_lines.h), the body one inch from the top and the
//   bottom, the header and footer in those margins one blank line from it;
//   a page break is a break before the next paragraph.
// Lines break where the page model breaks them (a line break each);
// embedded commands take the character style "PFS command"; a damaged
// document ends with a visible note where its data ended.
#ifndef PFS_RENDER_ODF_ODF_BRIDGE_H
#define PFS_RENDER_ODF_ODF_BRIDGE_H

#include "host/events.h"
#include "page/centred_lines.h"
#include "page/page_geometry.h"
#include "page/page_model.h"

#include <cstdint>
#include <librevenge/librevenge.h>
#include <optional>
#include <string>
#include <vector>

namespace pfs::render {

// The host's length unit is the twip: a character column is 144 of them
// (0.1 inch), a single-spaced line 240 (1/6 inch).
inline constexpr double kTwipsPerInch = 1440.0;

// The text is set in a 10-pitch monospaced face at 12 points, the column and
// line of the originals, so that indentation and tab stops fall where the
// document's columns put them.
inline constexpr const char *kFontName = "Courier New";
inline constexpr double kFontPoints = 12.0;

class OdfBridge : public host::Sink {
  public:
    explicit OdfBridge(librevenge::RVNGTextInterface &out, bool dropCommands = false);

    void DocumentBegin(const host::DocumentInfo &) override;
    void TabStops(const std::vector<host::TabStop> &stops) override;
    void AttributeChange(host::Attribute attribute, bool on) override;
    void ParagraphAlignment(host::Alignment alignment) override;
    void Indent(int32_t leftTwips, int32_t firstLineTwips) override;
    void LineSpacing(int32_t twips) override;
    void Text(std::string_view utf8) override;
    void Tab() override;
    void PageBreak() override;
    void SubdocBegin(uint32_t number) override;
    void SubdocEnd() override;
    void ParagraphEnd() override;
    void DocumentEnd() override;
    void DataError(int32_t code) override;
    // A paragraph of the damage note's style in the gap's place.
    void Gap(const host::Gap &gap) override;

    // Closes whatever is open and ends the document: what was read is
    // complete. DocumentEnd and DataError call it; a host whose reading
    // stopped for another reason calls it itself. Events after it are
    // ignored.
    void Finish();
    bool Finished() const { return state_ == State::Finished; }

    // The memory the generator holds of the document so far, counted from
    // what it was given: libodfgen keeps every element of the body to the
    // end, so this grows with each character, tab, styled stretch and
    // paragraph (the costs measured as the output types' estimate was).
    uint64_t HeldBytes() const { return held_; }

  protected:
    // Whether the data ended before the document did, and where.
    bool Damaged() const { return damaged_; }
    const std::optional<uint64_t> &DataSize() const { return dataSize_; }
    // The first unreadable range the body showed, if any.
    const std::optional<host::Gap> &FirstGap() const { return firstGap_; }
    // The note the metadata carry as the description of a damaged
    // document; empty for a whole one.
    std::string DamageDescription() const;

  private:
    enum class State { Idle, Open, Finished };

    // A stretch of one paragraph in one set of attributes; a tab stands in
    // it as '\t', which text from the events never holds.
    struct Piece {
        uint8_t attributes = 0; // one bit per host::Attribute
        std::string text;
    };
    struct ParagraphProps {
        host::Alignment alignment = host::Alignment::Left;
        int32_t leftTwips = 0;
        int32_t firstLineTwips = 0;
        std::optional<int32_t> lineSpacingTwips;
        std::vector<host::TabStop> tabStops;
    };
    struct Paragraph {
        ParagraphProps props;
        bool breakBefore = false;
        std::vector<Piece> pieces;
        bool afterPageBreak = false; // a page-break command may open it
        bool damageNote = false;
    };

    // Starts the document and its page span at the first event; false once
    // the document is finished, so that later events are dropped.
    bool Accepting();
    void OpenPageSpan();
    std::vector<Piece> &Pending() { return inSubdoc_ ? subdocPending_ : bodyPending_; }
    void Append(std::string_view text);
    void EndParagraph();
    void WriteParagraph(const Paragraph &paragraph);
    std::vector<page::Line> LinesOf(const Paragraph &paragraph) const;
    void WriteLines(const Paragraph &paragraph,
                    const std::vector<page::Line> &lines,
                    const page::LineGroup &group);

    librevenge::RVNGTextInterface &out_;
    State state_ = State::Idle;
    ParagraphProps props_;
    uint8_t attributes_ = 0;
    bool inSubdoc_ = false;
    bool breakPending_ = false;
    std::vector<Piece> bodyPending_;
    std::vector<Piece> subdocPending_;
    std::vector<Paragraph> header_;
    std::vector<Paragraph> footer_;
    std::vector<Paragraph> *running_ = &header_;
    bool dropCommands_;
    bool spanOpen_ = false;
    bool afterPageBreak_ = false;
    page::PageGeometry geometry_;
    std::optional<host::PageLayout> layout_;
    std::optional<uint64_t> dataSize_;
    uint32_t subdocs_ = 0;
    bool damaged_ = false;
    std::optional<host::Gap> firstGap_;
    uint64_t held_ = 0;
};

} // namespace pfs::render

#endif
