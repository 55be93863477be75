// Makes pages of a document's events (page_model.h), streaming: a page is
// handed on as soon as the next one begins, so memory stays that of one
// page. The running lines are gathered from the sub-documents before the
// body (the filter delivers them first): on the document's page the first
// sub-document is the header when a header line had text at opening and
// every later one the footer (host/page_layout.h); on the fallback page
// every group stands at the head.
//
// A painter derives from it (or from a renderer that does, such as the
// laid-out text) and implements OnBegin and OnPage.
#ifndef PFS_RENDER_PAGE_PAGE_BUILDER_H
#define PFS_RENDER_PAGE_PAGE_BUILDER_H

#include "page/line_breaker.h"
#include "page/page_geometry.h"
#include "page/page_model.h"
#include "page/page_rule.h"
#include "paragraph_collector.h"

#include <optional>

namespace pfs::render::page {

struct PageOptions {
    bool headerFooter = true; // off: no running lines
    bool dropCommands = false;
};

class PageBuilder : public ParagraphCollector {
  public:
    explicit PageBuilder(PageOptions options = {}) : options_(options) {}

    // Where the data ended, for the damage note; unknown unless set before
    // the end of the document.
    void SetDataEnd(uint64_t offset) { dataEnd_ = offset; }

    const PageGeometry &Geometry() const { return geometry_; }

    // The page (from 1) on which the last paragraph of the body, or the last
    // unreadable range, begins: where its first line is printed.
    int32_t PageOfLastParagraph() const { return paragraphPage_; }

  protected:
    // Once, before the first page, with the page every page has.
    virtual void OnBegin(const host::DocumentInfo &info, const PageGeometry &geometry) = 0;
    virtual void OnPage(const Page &page) = 0;
    // After the last page.
    virtual void OnEnd(bool /*damaged*/) {}

    // The paragraph collector's events, final: a painter sees pages only.
    void OnDocumentBegin(const host::DocumentInfo &info) final;
    void OnParagraph(const Paragraph &paragraph) final;
    void OnPageBreak(bool inSubdoc) final;
    void OnSubdocBegin(uint32_t number) final;
    void OnSubdocEnd() final;
    void OnDocumentEnd(std::optional<int32_t> dataError) final;
    void OnGap(const host::Gap &gap) final;

  private:
    void AddBodyLine(Line line);
    // A paragraph's lines, noting the page its first line lands on.
    void AddBodyLines(std::vector<Line> lines, bool damageNote);
    void EndPage();

    PageOptions options_;
    PageGeometry geometry_;
    std::optional<host::PageLayout> layout_;
    std::optional<uint64_t> dataEnd_;
    uint32_t subdocs_ = 0;
    std::vector<Line> *running_ = nullptr; // the group being gathered
    std::vector<Line> header_;
    std::vector<Line> footer_;
    Page page_;
    PageRule rule_;
    bool afterPageBreak_ = false; // nothing came since a page break
    int32_t paragraphPage_ = 1;
};

} // namespace pfs::render::page

#endif
