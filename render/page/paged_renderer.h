// A Renderer (render/renderer.h) made of a page builder: the event
// collector's events go to the builder (without the running lines when
// RenderOptions::headerFooter is off), and Finish() completes the last page.
// The laid-out text is one; a painter of pages (PDF) can be another:
//
//     class PdfPainter : public page::PageBuilder { ... OnBegin, OnPage ... };
//     std::make_unique<page::PagedRenderer<PdfPainter>>(out, options, args...);
#ifndef PFS_RENDER_PAGE_PAGED_RENDERER_H
#define PFS_RENDER_PAGE_PAGED_RENDERER_H

#include "page/page_builder.h"
#include "render/renderer.h"

#include <utility>

namespace pfs::render::page {

template <typename Builder> class PagedRenderer final : public EventRenderer {
  public:
    template <typename... Args>
    PagedRenderer(Output &out, const RenderOptions &options, Args &&...args)
        : EventRenderer(options), out_(out), builder_(std::forward<Args>(args)...)
    {
    }

    Builder &Pages() { return builder_; }

    void DocumentBegin(const host::DocumentInfo &info) override { builder_.DocumentBegin(info); }
    void TabStops(const std::vector<host::TabStop> &stops) override { builder_.TabStops(stops); }
    void AttributeChange(host::Attribute a, bool on) override { builder_.AttributeChange(a, on); }
    void ParagraphAlignment(host::Alignment a) override { builder_.ParagraphAlignment(a); }
    void Indent(int32_t left, int32_t first) override { builder_.Indent(left, first); }
    void LineSpacing(int32_t twips) override { builder_.LineSpacing(twips); }
    void Text(std::string_view utf8) override { builder_.Text(utf8); }
    void Tab() override { builder_.Tab(); }
    void PageBreak() override { builder_.PageBreak(); }
    void SubdocBegin(uint32_t number) override { builder_.SubdocBegin(number); }
    void SubdocEnd() override { builder_.SubdocEnd(); }
    void ParagraphEnd() override { builder_.ParagraphEnd(); }
    void DocumentEnd() override { builder_.DocumentEnd(); }
    void DataError(int32_t code) override { builder_.DataError(code); }
    void Gap(const host::Gap &gap) override { builder_.Gap(gap); }

    bool Finish() override
    {
        FlushEvents();
        builder_.Finish();
        out_.Stream().flush();
        return bool(out_.Stream());
    }

  private:
    Output &out_;
    Builder builder_;
};

} // namespace pfs::render::page

#endif
