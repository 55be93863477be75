#include "page/layout_text_renderer.h"

#include "page/paged_renderer.h"
#include "text/utf8.h"

#include <algorithm>

namespace pfs::render::page {

void LayoutTextWriter::OnBegin(const host::DocumentInfo & /*info*/, const PageGeometry &geometry)
{
    margin_.assign(size_t(geometry.leftColumns), ' ');
}

void LayoutTextWriter::WriteLine(const Line &line)
{
    buffer_ = margin_;
    if (!AppendTextOfLine(buffer_, line)) {
        buffer_.clear(); // a blank line has no margin either
    }
    buffer_ += '\n';
    // The second unit of a double-spaced line stays blank.
    for (int32_t i = 1; i < line.height; ++i) {
        buffer_ += '\n';
    }
    out_.Write(buffer_);
}

void LayoutTextWriter::OnPage(const Page &page)
{
    // Rows as the PDF has them (page_model.h): the body from the top
    // margin's end, the header ending one blank line above it, the footer
    // from one blank line below the bottom margin's start.
    const PageGeometry &g = Geometry();
    const int32_t top = g.topMarginTwips / kTwipsPerLine;
    const int32_t bottom = (g.paperHeightTwips - g.bottomMarginTwips) / kTwipsPerLine;
    const int32_t paperLines = (g.paperHeightTwips + kTwipsPerLine - 1) / kTwipsPerLine;
    int32_t row = 0;
    const auto blankUpTo = [&](int32_t to) {
        if (to > row) {
            out_.Write(std::string(size_t(to - row), '\n'));
            row = to;
        }
    };
    const auto write = [&](const std::vector<Line> &lines) {
        for (const Line &l : lines) {
            WriteLine(l);
            row += std::max(1, l.height);
        }
    };
    int32_t headerHeight = 0;
    for (const Line &l : page.header) {
        headerHeight += std::max(1, l.height);
    }
    blankUpTo(top - 1 - headerHeight);
    write(page.header);
    // A header taller than the top margin pushes the body down, a blank
    // line after it all the same.
    blankUpTo(page.header.empty() ? top : std::max(top, row + 1));
    write(page.body);
    if (!page.footer.empty()) {
        blankUpTo(std::max(bottom + 1, row + 1));
        write(page.footer);
    }
    // The page's last line ends with the form feed, so that a printer at 6
    // lines an inch begins the next page at the paper's top edge.
    blankUpTo(paperLines - 1);
    out_.Write("\f");
}

std::unique_ptr<Renderer> MakeLayoutTextRenderer(Output &out, const RenderOptions &options)
{
    return std::make_unique<PagedRenderer<LayoutTextWriter>>(
        out, options, out, PageOptions{options.headerFooter, options.dropCommands});
}

} // namespace pfs::render::page
