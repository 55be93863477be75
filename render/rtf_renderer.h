// RTF renderer. RTF counts in twips as the interface does, so indentation,
// tab stops, line spacing, page breaks, bold and underline map one to one.
// The page is the document's (page/page_geometry.h): paper, left margin,
// the text column (exactly the margins; a centred paragraph is given as
// the page model centres its lines, page/centred_lines.h), one-inch top
// and bottom margins; the header's running lines go into \header and the
// footer's into \footer, one blank line from the body. Lines break where the
// page model breaks them (\line); embedded commands take the character
// style "PFS command" (grey), or are left out with dropCommands. A damaged
// document ends with a visible note where its data ended. On the fallback
// page every running line group goes into \header, as delivered.
#ifndef PFS_RENDER_RTF_RENDERER_H
#define PFS_RENDER_RTF_RENDERER_H

#include "page/centred_lines.h"
#include "page/line_breaker.h"
#include "page/page_geometry.h"
#include "paragraph_collector.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace pfs::render {

// The three unnamed attributes become character styles named after the
// flags ("PFS flag 0x04", "PFS flag 0x04 flag 0x08", ...), as in the
// OpenDocument output, so that they survive the trip.
class RtfRenderer : public ParagraphCollector {
  public:
    explicit RtfRenderer(std::ostream &out, bool dropCommands = false);

  protected:
    void OnDocumentBegin(const host::DocumentInfo &info) override;
    void OnParagraph(const Paragraph &paragraph) override;
    void OnPageBreak(bool inSubdoc) override;
    void OnSubdocBegin(uint32_t number) override;
    void OnSubdocEnd() override;
    void OnDocumentEnd(std::optional<int32_t> dataError) override;
    void OnGap(const host::Gap &gap) override;

  private:
    void LeaveHeader();
    std::string ParagraphText(const Paragraph &paragraph, const std::vector<page::Line> &lines);
    std::string GroupText(const Paragraph &paragraph,
                          const std::vector<page::Line> &lines,
                          const page::LineGroup &group);

    std::ostream &out_;
    bool dropCommands_;
    page::PageGeometry geometry_;
    std::optional<host::PageLayout> layout_;
    std::optional<uint64_t> dataSize_;
    uint32_t subdocs_ = 0;
    std::string *running_ = nullptr; // the group being gathered
    std::string header_, footer_;
    int headerLines_ = 0, footerLines_ = 0;
    bool bodyStarted_ = false; // the running lines can no longer be written
    bool pageBreakPending_ = false;
    bool afterPageBreak_ = false;
};

// Appends text as RTF: '\\', '{' and '}' escaped, every character beyond
// ASCII (and any control character) as \uN? with N the signed 16-bit value
// of each UTF-16 unit.
void AppendRtfEscaped(std::string &out, std::string_view utf8);

} // namespace pfs::render

#endif
