/*
 * Prints finished pages as plain text, padding with spaces up to the column each run was given.
 * OnBegin builds the margin string that WriteLine puts before a line with runs, so it has to come
 * before the first page.
 */
#include "page/layout_text_renderer.h"

#include "page/paged_renderer.h"
#include "utf8.h"

#include <algorithm>

namespace pfs::render::page {

void LayoutTextWriter::OnBegin(const host::DocumentInfo & /*info*/, const PageGeometry &geometry)
{
    margin_.assign(size_t(geometry.leftColumns), ' ');
}

void LayoutTextWriter::WriteLine(const Line &line)
{
    buffer_.clear();
    if (!line.runs.empty()) {
        buffer_ = margin_;
        int32_t column = 0;
        for (const page::Run &r : line.runs) {
            // A tab run prints nothing itself; the next run's column makes the gap. With "ab" at
            // column 0 and the next run at 8, six spaces go between.
            if (r.tab) {
                continue;
            }
            if (r.column > column) {
                buffer_.append(size_t(r.column - column), ' ');
                column = r.column;
            }
            buffer_ += r.text;
            column += int32_t(CodePointCount(r.text));
        }
    }
    while (!buffer_.empty() && buffer_.back() == ' ') {
        buffer_.pop_back(); // trailing spaces take no ink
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
    for (const Line &l : page.header) {
        WriteLine(l);
    }
    if (!page.header.empty()) {
        out_.Write("\n");
    }
    int32_t used = 0;
    for (const Line &l : page.body) {
        WriteLine(l);
        used += l.height;
    }
    // Heights are counted, not lines: 50 units used of 54 give four blank lines before the
    // separating one. A body line taller than the page would make the difference negative, hence
    // the floor of zero.
    if (!page.footer.empty()) {
        std::string fill(size_t(std::max(0, Geometry().bodyLines - used)), '\n');
        out_.Write(fill);
        out_.Write("\n");
        for (const Line &l : page.footer) {
            WriteLine(l);
        }
    }
    out_.Write("\f");
}

std::unique_ptr<Renderer> MakeLayoutTextRenderer(Output &out, const RenderOptions &options)
{
    return std::make_unique<PagedRenderer<LayoutTextWriter>>(
        out, options, out, PageOptions{options.headerFooter, options.dropCommands});
}

} // namespace pfs::render::page
