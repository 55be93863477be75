// A page builder that keeps the pages it is given, and the reading of a
// document through the built module into one, for the page-model tests.
#ifndef PFS_TESTS_RENDER_PAGE_PAGE_CAPTURE_H
#define PFS_TESTS_RENDER_PAGE_PAGE_CAPTURE_H

#include "host/document.h"
#include "host/event_collector.h"
#include "line_text.h"
#include "page/page_builder.h"

#include <gtest/gtest.h>

namespace pfs::render::page::test {

struct PageCapture : PageBuilder {
    explicit PageCapture(PageOptions o = {}) : PageBuilder(o) {}
    std::vector<Page> pages;
    PageGeometry geometry;
    bool ended = false;
    bool damaged = false;

    // Every body line of every page, as text.
    std::vector<std::string> BodyText() const
    {
        std::vector<std::string> out;
        for (const Page &p : pages) {
            for (const std::string &s : LinesText(p.body)) {
                out.push_back(s);
            }
        }
        return out;
    }

  protected:
    void OnBegin(const host::DocumentInfo &, const PageGeometry &g) override { geometry = g; }
    void OnPage(const Page &p) override { pages.push_back(p); }
    void OnEnd(bool d) override
    {
        ended = true;
        damaged = d;
    }
};

inline host::Module &BuiltModule()
{
    static host::Module module;
    if (!module.Loaded()) {
        host::Result r = module.LoadFile(PFS_MODULE_PATH);
        EXPECT_TRUE(r) << r.Message();
    }
    return module;
}

// Reads the document to its end into capture; stopAtEveryParagraph makes
// every read end at the first place the filter lets it.
inline void ReadInto(host::Stream &stream, PageCapture &capture, bool stopAtEveryParagraph = false)
{
    host::EventCollector collector(capture);
    host::Document doc(BuiltModule());
    ASSERT_TRUE(doc.Open(stream, collector));
    for (;;) {
        host::Result r = doc.Read(stopAtEveryParagraph);
        if (r.status != host::Status::Paused) {
            break;
        }
    }
    capture.Finish();
}

inline void
ReadInto(std::vector<uint8_t> bytes, PageCapture &capture, bool stopAtEveryParagraph = false)
{
    host::MemoryStream stream(std::move(bytes));
    ReadInto(stream, capture, stopAtEveryParagraph);
}

} // namespace pfs::render::page::test

#endif
