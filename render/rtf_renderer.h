// RTF renderer. RTF counts in twips as the interface does, so indentation,
// tab stops, line spacing, page breaks, bold and underline map one to one.
// The running header and footer lines all go into the page header
// (\header), in the order delivered, since the interface does not say which
// sub-document is the footer. The page keeps RTF's default size and margins.
#ifndef PFS_RENDER_RTF_RENDERER_H
#define PFS_RENDER_RTF_RENDERER_H

#include "paragraph_collector.h"

#include <ostream>

namespace pfs::render {

// The three unnamed attributes become character styles named after the
// flags ("PFS flag 0x04", "PFS flag 0x04 flag 0x08", ...), as in the
// OpenDocument output, so that they survive the trip.
class RtfRenderer : public ParagraphCollector {
  public:
    explicit RtfRenderer(std::ostream &out);

  protected:
    void OnDocumentBegin(const host::DocumentInfo &info) override;
    void OnParagraph(const Paragraph &paragraph) override;
    void OnPageBreak(bool inSubdoc) override;
    void OnSubdocBegin(uint32_t number) override;
    void OnSubdocEnd() override;
    void OnDocumentEnd(std::optional<int32_t> dataError) override;

  private:
    void LeaveHeader();

    std::ostream &out_;
    bool inHeader_ = false;    // inside the {\header ...} group
    bool bodyStarted_ = false; // the header can no longer be written
    bool pageBreakPending_ = false;
};

// Appends text as RTF: '\\', '{' and '}' escaped, every character beyond
// ASCII (and any control character) as \uN? with N the signed 16-bit value
// of each UTF-16 unit.
void AppendRtfEscaped(std::string &out, std::string_view utf8);

} // namespace pfs::render

#endif
