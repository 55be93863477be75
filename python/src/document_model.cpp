#include "python/src/document_model.h"

namespace pfs::python {

namespace {

bool Blank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

void ModelCollector::OnParagraph(const render::Paragraph &paragraph)
{
    if (paragraph.inSubdoc) {
        RunningLineData &line = model_.runningLines.emplace_back();
        line.alignment = paragraph.format.alignment;
        bool bold = true;
        bool underline = true;
        bool shown = false;
        for (const render::Piece &piece : paragraph.pieces) {
            line.text += piece.isTab ? std::string_view("\t") : std::string_view(piece.text);
            if (piece.isTab || Blank(piece.text)) {
                continue;
            }
            shown = true;
            bold = bold && render::Has(piece.attributes, host::Attribute::Bold);
            underline = underline && render::Has(piece.attributes, host::Attribute::Underline);
        }
        line.bold = shown && bold;
        line.underline = shown && underline;
        return;
    }
    ParagraphData &p = model_.paragraphs.emplace_back();
    p.alignment = paragraph.format.alignment;
    p.leftTwips = paragraph.format.leftTwips;
    p.firstLineTwips = paragraph.format.firstLineTwips;
    p.lineSpacingTwips = paragraph.format.lineSpacingTwips;
    p.pageBreakBefore = breakPending_ || paragraph.continuation;
    breakPending_ = false;
    // A tab joins the run of the text around it when the attributes agree.
    for (const render::Piece &piece : paragraph.pieces) {
        std::string_view text = piece.isTab ? std::string_view("\t") : std::string_view(piece.text);
        if (p.runs.empty() || p.runs.back().attributes != piece.attributes) {
            p.runs.push_back(RunData{std::string(text), piece.attributes, false});
        } else {
            p.runs.back().text += text;
        }
    }
}

void ModelCollector::OnPageBreak(bool inSubdoc)
{
    if (!inSubdoc) {
        breakPending_ = true;
    }
}

ModelRenderer::ModelRenderer(render::Output &out, const render::RenderOptions &options,
                             DocumentModel &model)
    : EventRenderer(options), text_(out, options), model_(model)
{
}

void ModelRenderer::DocumentBegin(const host::DocumentInfo &info)
{
    text_.DocumentBegin(info);
    model_.DocumentBegin(info);
}

void ModelRenderer::TabStops(const std::vector<host::TabStop> &stops)
{
    text_.TabStops(stops);
    model_.TabStops(stops);
}

void ModelRenderer::AttributeChange(host::Attribute a, bool on)
{
    text_.AttributeChange(a, on);
    model_.AttributeChange(a, on);
}

void ModelRenderer::ParagraphAlignment(host::Alignment a)
{
    text_.ParagraphAlignment(a);
    model_.ParagraphAlignment(a);
}

void ModelRenderer::Indent(int32_t leftTwips, int32_t firstLineTwips)
{
    text_.Indent(leftTwips, firstLineTwips);
    model_.Indent(leftTwips, firstLineTwips);
}

void ModelRenderer::LineSpacing(int32_t twips)
{
    text_.LineSpacing(twips);
    model_.LineSpacing(twips);
}

void ModelRenderer::Text(std::string_view utf8)
{
    text_.Text(utf8);
    model_.Text(utf8);
}

void ModelRenderer::Tab()
{
    text_.Tab();
    model_.Tab();
}

void ModelRenderer::PageBreak()
{
    text_.PageBreak();
    model_.PageBreak();
}

void ModelRenderer::SubdocBegin(uint32_t number)
{
    text_.SubdocBegin(number);
    model_.SubdocBegin(number);
}

void ModelRenderer::SubdocEnd()
{
    text_.SubdocEnd();
    model_.SubdocEnd();
}

void ModelRenderer::ParagraphEnd()
{
    text_.ParagraphEnd();
    model_.ParagraphEnd();
}

void ModelRenderer::DocumentEnd()
{
    text_.DocumentEnd();
    model_.DocumentEnd();
}

void ModelRenderer::DataError(int32_t code)
{
    text_.DataError(code);
    model_.DataError(code);
}

bool ModelRenderer::Finish()
{
    FlushEvents();
    model_.Finish();
    return text_.Finish();
}

} // namespace pfs::python
