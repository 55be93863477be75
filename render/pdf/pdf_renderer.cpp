#include "pdf_renderer.h"

#include "family/format_family.h"
#include "painted_renderer.h"
#include "pdf_date.h"
#include "text/utf8.h"

namespace pfs::render::pdf {
namespace {

uint8_t StyleOf(const page::Run &run)
{
    uint8_t style = 0;
    const struct {
        host::Attribute attribute;
        PdfStyle style;
    } kStyles[] = {
        {host::Attribute::Bold, kPdfBold},     {host::Attribute::Underline, kPdfUnderline},
        {host::Attribute::Flag04, kPdfFlag04}, {host::Attribute::Flag08, kPdfFlag08},
        {host::Attribute::Flag10, kPdfFlag10},
    };
    for (const auto &s : kStyles) {
        if (Has(run.attributes, s.attribute)) {
            style |= s.style;
        }
    }
    if (run.command) {
        style |= kPdfCommand;
    }
    return style;
}

// The lines from a row down, each its height below the last.
void AddLines(PdfPage &out, const std::vector<page::Line> &lines, int32_t row, int32_t left)
{
    for (const page::Line &line : lines) {
        PdfLine &l = out.lines.emplace_back();
        l.row = row;
        for (const page::Run &run : line.runs) {
            l.runs.push_back(PdfRun{left + run.column, run.text, StyleOf(run)});
        }
        row += std::max(1, line.height);
    }
}

int32_t Height(const std::vector<page::Line> &lines)
{
    int32_t h = 0;
    for (const page::Line &line : lines) {
        h += std::max(1, line.height);
    }
    return h;
}

// The text of a line as the laid-out text prints it, from its text column.
std::string LineText(const page::Line &line)
{
    std::string text;
    int32_t column = 0;
    for (const page::Run &run : line.runs) {
        if (run.column > column) {
            text.append(size_t(run.column - column), ' ');
        }
        text += run.text;
        column = std::max(column, run.column) + int32_t(text::CodePointCount(run.text));
    }
    return text;
}

} // namespace

PdfPaper PaperOf(const page::PageGeometry &g)
{
    PdfPaper paper;
    // Whole cells; a paper that is not is rounded up, so that nothing is cut.
    paper.columns = (g.paperWidthTwips + page::kTwipsPerColumn - 1) / page::kTwipsPerColumn;
    paper.lines = (g.paperHeightTwips + page::kTwipsPerLine - 1) / page::kTwipsPerLine;
    return paper;
}

PdfPage PdfPageOf(const page::Page &page, const page::PageGeometry &g)
{
    // The body from the top margin down; the header ending one blank line
    // above it; the footer from one blank line below the bottom margin's
    // start.
    const int32_t top = g.topMarginTwips / page::kTwipsPerLine;
    const int32_t bottom = (g.paperHeightTwips - g.bottomMarginTwips) / page::kTwipsPerLine;
    PdfPage out;
    AddLines(out, page.header, top - 1 - Height(page.header), g.leftColumns);
    AddLines(out, page.body, top, g.leftColumns);
    AddLines(out, page.footer, bottom + 1, g.leftColumns);
    return out;
}

PdfPageWriter::PdfPageWriter(Output &out, const RenderOptions &options)
    : page::PageBuilder(page::PageOptions{options.headerFooter, options.dropCommands}), out_(out)
{
    facts_.fallbackTitle = options.title;
    facts_.date = SourceDateEpoch();
}

void PdfPageWriter::OnBegin(const host::DocumentInfo &info, const page::PageGeometry &geometry)
{
    facts_.formatName = info.formatName;
    if (const family::Format *f = family::FindFormat(info.formatId); f && f->puid) {
        facts_.pronom = f->puid;
    }
    Open(geometry);
}

void PdfPageWriter::Open(const page::PageGeometry &geometry)
{
    fonts_ = FindPdfFonts(error_);
    if (!fonts_) {
        return;
    }
    painter_ = std::make_unique<PdfPainter>(out_.Stream(), *fonts_, PaperOf(geometry));
    if (!painter_->Ok()) {
        error_ = painter_->Error();
    }
}

void PdfPageWriter::OnPage(const page::Page &page)
{
    if (!titleFound_) {
        for (const page::Line &line : page.body) {
            if (line.damageNote) {
                continue;
            }
            std::string text = LineText(line);
            if (text.find_first_not_of(' ') != std::string::npos) {
                facts_.firstBodyLine = std::move(text);
                titleFound_ = true;
                break;
            }
        }
    }
    if (painter_) {
        painter_->Paint(PdfPageOf(page, Geometry()));
    }
}

void PdfPageWriter::OnEnd(bool /*damaged*/)
{
    if (!painter_ || !painter_->Ok()) {
        return;
    }
    if (painter_->Pages() == 0) {
        // A PDF has at least one page; an empty document has one blank one.
        painter_->Paint(PdfPage{});
    }
    painter_->SetInfo(DocumentInfoFor(facts_));
    written_ = painter_->Finish();
    if (!written_) {
        error_ = painter_->Error();
    }
}

std::unique_ptr<Renderer> MakePdfRenderer(Output &out, const RenderOptions &options)
{
    return std::make_unique<PaintedRenderer<PdfPageWriter>>(out, options);
}

} // namespace pfs::render::pdf
