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
// - the running header and footer lines come as sub-documents that do not
//   say which is which, so all of them go, in the order delivered, into the
//   one page header, written when the page span closes;
// - the interface carries no page margins, so the document is one standard
//   page span (US Letter, one inch all round), and a page break is a break
//   before the next paragraph.
#ifndef PFS_RENDER_ODF_ODF_BRIDGE_H
#define PFS_RENDER_ODF_ODF_BRIDGE_H

#include "host/events.h"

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
    explicit OdfBridge(librevenge::RVNGTextInterface &out);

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

    // Closes whatever is open and ends the document: what was read is
    // complete. DocumentEnd and DataError call it; a host whose reading
    // stopped for another reason calls it itself. Events after it are
    // ignored.
    void Finish();
    bool Finished() const { return state_ == State::Finished; }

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
    };

    // Starts the document and its page span at the first event; false once
    // the document is finished, so that later events are dropped.
    bool Accepting();
    std::vector<Piece> &Pending() { return inSubdoc_ ? subdocPending_ : bodyPending_; }
    void Append(std::string_view text);
    void EndParagraph();
    void WriteParagraph(const Paragraph &paragraph);
    void WritePieces(const std::vector<Piece> &pieces);

    librevenge::RVNGTextInterface &out_;
    State state_ = State::Idle;
    ParagraphProps props_;
    uint8_t attributes_ = 0;
    bool inSubdoc_ = false;
    bool breakPending_ = false;
    std::vector<Piece> bodyPending_;
    std::vector<Piece> subdocPending_;
    std::vector<Paragraph> header_;
};

} // namespace pfs::render

#endif
