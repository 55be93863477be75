// Leaves out the running header and footer lines (--no-header-footer) for
// every renderer of typed events: it stands between the event collector and
// the renderer and drops everything inside a sub-document but the tab-stop
// announcements, which hold for the body too. A renderer sees no
// sub-document at all then.
#ifndef PFS_RENDER_RUNNING_LINES_FILTER_H
#define PFS_RENDER_RUNNING_LINES_FILTER_H

#include "host/events.h"

namespace pfs::render {

class RunningLinesFilter final : public host::Sink {
  public:
    explicit RunningLinesFilter(host::Sink &inner) : inner_(inner) {}

    void DocumentBegin(const host::DocumentInfo &info) override { inner_.DocumentBegin(info); }
    void TabStops(const std::vector<host::TabStop> &stops) override { inner_.TabStops(stops); }
    void AttributeChange(host::Attribute a, bool on) override
    {
        if (depth_ == 0) {
            inner_.AttributeChange(a, on);
        }
    }
    void ParagraphAlignment(host::Alignment a) override
    {
        if (depth_ == 0) {
            inner_.ParagraphAlignment(a);
        }
    }
    void Indent(int32_t left, int32_t firstLine) override
    {
        if (depth_ == 0) {
            inner_.Indent(left, firstLine);
        }
    }
    void LineSpacing(int32_t twips) override
    {
        if (depth_ == 0) {
            inner_.LineSpacing(twips);
        }
    }
    void Text(std::string_view utf8) override
    {
        if (depth_ == 0) {
            inner_.Text(utf8);
        }
    }
    void Tab() override
    {
        if (depth_ == 0) {
            inner_.Tab();
        }
    }
    void PageBreak() override
    {
        if (depth_ == 0) {
            inner_.PageBreak();
        }
    }
    // The collector keeps sub-documents balanced and never nests them.
    void SubdocBegin(uint32_t) override { depth_ = 1; }
    void SubdocEnd() override { depth_ = 0; }
    void ParagraphEnd() override
    {
        if (depth_ == 0) {
            inner_.ParagraphEnd();
        }
    }
    void DocumentEnd() override { inner_.DocumentEnd(); }
    void DataError(int32_t code) override { inner_.DataError(code); }
    void Gap(const host::Gap &gap) override { inner_.Gap(gap); }

  private:
    host::Sink &inner_;
    int depth_ = 0;
};

} // namespace pfs::render

#endif
