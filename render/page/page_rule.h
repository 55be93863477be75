// The page rule of the page model (page_model.h), line by line: where a
// page ends. A body line taller than what is left of the page begins a new
// page, unless the page is still empty (a line taller than a page has a
// page of its own); a page break ends the page, but does not begin a
// second one right after the rule has begun one. The page builder makes
// its pages by it, and the HTML marks its pages' ends on a screen by it.
#ifndef PFS_RENDER_PAGE_PAGE_RULE_H
#define PFS_RENDER_PAGE_PAGE_RULE_H

#include <algorithm>
#include <cstdint>

namespace pfs::render::page {

class PageRule {
  public:
    explicit PageRule(int32_t bodyLines = 54) : bodyLines_(bodyLines) {}

    // A body line of `height` line units: whether the page before it ends.
    bool BeginsPage(int32_t height)
    {
        const bool ends = used_ + height > bodyLines_ && lines_ > 0;
        if (ends) {
            Turn();
        }
        used_ += height;
        ++lines_;
        return ends;
    }

    // A page break in the body: whether it ends a page.
    bool EndsPageAtBreak()
    {
        const bool ends = lines_ > 0 || openedByBreak_ || !turned_;
        if (ends) {
            Turn();
            openedByBreak_ = true;
        }
        return ends;
    }

    // At the document's end: whether a last page is still open (the
    // document's only page, even when empty, or one a page break began).
    bool LastPageOpen() const { return lines_ > 0 || !turned_ || openedByBreak_; }

    // The blank line units left on the page.
    int32_t Left() const { return std::max(0, bodyLines_ - used_); }

  private:
    void Turn()
    {
        turned_ = true;
        openedByBreak_ = false;
        used_ = 0;
        lines_ = 0;
    }

    int32_t bodyLines_;
    int32_t used_ = 0;  // line units of the page's body
    int32_t lines_ = 0; // lines of the page's body
    bool turned_ = false;
    bool openedByBreak_ = false;
};

} // namespace pfs::render::page

#endif
