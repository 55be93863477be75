// The number of pages a document lays out to: the pages of the page rule
// (page_builder.h), as the laid-out text and the PDF print them. It is the
// page count that the descriptions of a document give (the JSON's counts,
// the ODT's meta.xml, the characterisation), whatever page breaks the
// document holds. Fed the document's events as any sink, or the paragraphs
// of a paragraph collector of its owner's (Begin ... End); memory stays that
// of one page, and the running lines are not gathered.
#ifndef PFS_RENDER_PAGE_PAGE_COUNTER_H
#define PFS_RENDER_PAGE_PAGE_COUNTER_H

#include "page/page_builder.h"

#include <cstdint>

namespace pfs::render::page {

class PageCounter final : public PageBuilder {
  public:
    // With dropCommands, the pages of the outputs that leave the embedded
    // commands out.
    explicit PageCounter(bool dropCommands = false) : PageBuilder(PageOptions{false, dropCommands})
    {
    }

    // The paragraph collector's events, for an owner that collects the
    // paragraphs itself; the same pages come of them as of the raw events.
    void Begin(const host::DocumentInfo &info) { OnDocumentBegin(info); }
    void Add(const Paragraph &paragraph) { OnParagraph(paragraph); }
    void Break(bool inSubdoc) { OnPageBreak(inSubdoc); }
    // An unreadable range, a line of the body as the laid-out text prints it.
    void AddGap(const host::Gap &gap) { OnGap(gap); }
    void End(std::optional<int32_t> dataError) { OnDocumentEnd(dataError); }

    // The pages laid out so far; all of them once the document has ended
    // (DocumentEnd, DataError or Finish, or End).
    uint64_t Pages() const { return pages_; }

  private:
    void OnBegin(const host::DocumentInfo &, const PageGeometry &) override {}
    void OnPage(const Page &) override { ++pages_; }

    uint64_t pages_ = 0;
};

} // namespace pfs::render::page

#endif
