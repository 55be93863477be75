// HTML renderer: one standalone HTML5 page per document, in UTF-8, laid out
// as the document set its page (page/page_geometry.h): a monospace face of
// ten characters to the inch, six lines to the inch, the text column as wide
// as the document's margins make it (exactly that many characters: widths
// in ch), on a page of the document's size with one-inch top and bottom
// margins.
#ifndef PFS_RENDER_HTML_RENDERER_H
#define PFS_RENDER_HTML_RENDERER_H

#include "page/page_geometry.h"
#include "page/page_rule.h"
#include "paragraph_collector.h"

#include <optional>
#include <ostream>
#include <string>

namespace pfs::render {

struct HtmlOptions {
    std::string title; // the page's title; the format's name when empty
    bool dropCommands = false;
};

// Mapping: bold and underline become <b> and <u>; the three unnamed
// attributes the classes "flag04", "flag08" and "flag10"; embedded commands
// a <span class="command"> (the "PFS command" style, grey). Alignment,
// indentation and line spacing become CSS (144 twips = one column = 1ch of
// the 12pt face, 240 twips = one line = 12pt). Lines break where the page
// model breaks them (page/line_breaker.h), each ended by a <br> and the
// browser's own wrapping off. Tabs become spacers as wide as the tab
// layout gives. The header's running lines stand in a <header> block before
// the body, the footer's in a <footer> block after it, each sub-document in
// a <div class="subdoc">; printed, both repeat on every page, in the top and
// bottom margins, one blank line from the body. A page break is an
// <hr class="page-break"> that starts a new page when printed. A damaged
// document ends with a visible note where its data ended.
class HtmlRenderer : public ParagraphCollector {
  public:
    explicit HtmlRenderer(std::ostream &out, HtmlOptions options = {});

  protected:
    void OnDocumentBegin(const host::DocumentInfo &info) override;
    void OnParagraph(const Paragraph &paragraph) override;
    void OnPageBreak(bool inSubdoc) override;
    void OnSubdocBegin(uint32_t number) override;
    void OnSubdocEnd() override;
    void OnDocumentEnd(std::optional<int32_t> dataError) override;
    void OnGap(const host::Gap &gap) override;

  private:
    void EnterBody();
    void CountNote(const std::string &note);
    std::string &Sink(); // where the running line being read goes

    std::ostream &out_;
    HtmlOptions options_;
    page::PageGeometry geometry_;
    std::optional<host::PageLayout> layout_;
    std::optional<uint64_t> dataSize_;
    uint32_t subdocs_ = 0;
    bool inHeader_ = false; // inside the <header> block of running lines
    bool inBody_ = false;   // inside <main>
    bool inFooterSubdoc_ = false;
    bool afterPageBreak_ = false;
    std::string footer_; // the footer's sub-documents, written after the body
    std::string text_;
    // Where the pages end, and the running lines' text, for the page turns
    // that a screen shows (a printer turns the pages itself).
    page::PageRule rule_;
    std::string headerText_;
    std::string footerText_;
};

} // namespace pfs::render

#endif
