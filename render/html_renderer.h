// HTML renderer: one standalone HTML5 page per document, in UTF-8, laid out
// as the document was written: a monospace face of ten characters to the
// inch, six lines to the inch, on a letter page with one-inch margins (the
// interface does not carry the document's own margins).
#ifndef PFS_RENDER_HTML_RENDERER_H
#define PFS_RENDER_HTML_RENDERER_H

#include "paragraph_collector.h"

#include <ostream>
#include <string>

namespace pfs::render {

struct HtmlOptions {
    std::string title; // the page's title; the format's name when empty
};

// Mapping: bold and underline become <b> and <u>; the three unnamed
// attributes the classes "flag04", "flag08" and "flag10". Alignment,
// indentation and line spacing become CSS (144 twips = one column = 7.2pt,
// 240 twips = one line = 12pt). Tabs become spacers as wide as the tab
// layout gives. The running header and footer lines stand in a <header>
// block before the body, in the order delivered, each sub-document in a
// <div class="subdoc">. A page break is an <hr class="page-break"> that
// starts a new page when printed.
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

  private:
    void EnterBody();

    std::ostream &out_;
    HtmlOptions options_;
    bool inHeader_ = false; // inside the <header> block of running lines
    bool inBody_ = false;   // inside <main>
    bool inSubdoc_ = false;
};

} // namespace pfs::render

#endif
