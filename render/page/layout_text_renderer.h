// Plain text laid out as a line printer printed the page (-t text
// --layout): columns counted from the paper's left edge, so every line
// begins with the left margin's spaces, then its indentation; tabs expanded
// to the document's stops; centred and right-aligned lines placed within the
// text width. A page is the paper's lines, 66 for US Letter at 6 lines an
// inch, on the rows the PDF has them: the top margin's blank lines with the
// header lines ending one blank line above the body, the body (at most what
// the page rule allows, a double-spaced line followed by a blank one), the
// footer lines from one blank line below the bottom margin's start, blank
// lines to the paper's foot; the page's last line ends with a form feed
// instead of a line end. A damaged document ends with the damage note.
#ifndef PFS_RENDER_PAGE_LAYOUT_TEXT_RENDERER_H
#define PFS_RENDER_PAGE_LAYOUT_TEXT_RENDERER_H

#include "page/page_builder.h"
#include "render/output.h"
#include "render/renderer.h"

#include <memory>

namespace pfs::render::page {

class LayoutTextWriter : public PageBuilder {
  public:
    LayoutTextWriter(Output &out, PageOptions options) : PageBuilder(options), out_(out) {}

  protected:
    void OnBegin(const host::DocumentInfo &info, const PageGeometry &geometry) override;
    void OnPage(const Page &page) override;

  private:
    void WriteLine(const Line &line);

    Output &out_;
    std::string margin_; // the left margin's spaces
    std::string buffer_;
};

// The laid-out text as a Renderer, for -t text --layout.
std::unique_ptr<Renderer> MakeLayoutTextRenderer(Output &out, const RenderOptions &options);

} // namespace pfs::render::page

#endif
