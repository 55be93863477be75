/*
 * Builds a structured document model while the same document is rendered as text. ModelRenderer
 * passes each event it receives first to the text renderer and then to a ModelCollector, whose
 * On... callbacks turn paragraphs, gaps, subdocuments and page breaks into entries of the shared
 * DocumentModel. State carried between callbacks, such as a pending page break or the kind of the
 * current subdocument, makes their order matter. Page numbers come from pages_, which must see an
 * item before it is asked for that item's page, and the totals are stored only at document end.
 */
#include "python/src/document_model.h"

#include "host/command_text.h"
#include "render/text_renderer.h"
#include "text/utf8.h"

#include <algorithm>

namespace pfs::python {

namespace {

// An empty string counts as blank too, as find_first_not_of then finds nothing.
bool Blank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

// Merges neighbouring pieces into one run while attributes and command flag stay equal. Commands
// can cross piece borders, so they are searched in the joined paragraph text and the result is cut
// back along the pieces.
std::vector<RunData> ModelCollector::Runs(const render::Paragraph &paragraph,
                                          bool afterPageBreak) const
{
    std::vector<RunData> runs;
    const auto add = [&](std::string_view text, render::AttributeSet attributes, bool command) {
        // Dropped before the merge test, so equal text on both sides of a command joins into one
        // run. A paragraph holding only commands ends up with no runs.
        if (command && dropCommands_) {
            return;
        }
        if (runs.empty() || runs.back().attributes != attributes ||
            runs.back().command != command) {
            runs.push_back(RunData{std::string(text), attributes, command});
        } else {
            runs.back().text += text;
        }
    };
    const auto textOf = [](const render::Piece &piece) {
        return piece.isTab ? std::string_view("\t") : std::string_view(piece.text);
    };
    // Every command begins with '*': a paragraph without one has none.
    bool star = false;
    for (const render::Piece &piece : paragraph.pieces) {
        star = star || textOf(piece).find('*') != std::string_view::npos;
    }
    if (!star) {
        for (const render::Piece &piece : paragraph.pieces) {
            add(textOf(piece), piece.attributes, false);
        }
        return runs;
    }
    // Decoded to code points so that piece starts and command spans index the same sequence; byte
    // offsets would drift after the first non-ASCII character.
    std::u32string text;
    std::vector<size_t> starts; // where each piece begins in text
    for (const render::Piece &piece : paragraph.pieces) {
        starts.push_back(text.size());
        text::ForEachCodePoint(textOf(piece), [&](char32_t c) { text += c; });
    }
    // An end marker, so that starts[p + 1] is valid for the last piece as well.
    starts.push_back(text.size());
    const std::vector<host::CommandSpan> spans = host::FindCommands(text, afterPageBreak);
    size_t span = 0;
    std::string segment;
    for (size_t p = 0; p < paragraph.pieces.size(); ++p) {
        // Cuts each piece at command borders. With two pieces of 4 code points and a command at
        // [2, 6), the segments are [0, 2) text, [2, 4) and [4, 6) command, and [6, 8) text; the
        // middle two merge if their attributes match.
        for (size_t at = starts[p]; at < starts[p + 1];) {
            // span only moves forward, across pieces too, which relies on the spans being in
            // ascending order. Skipping those that end at or before at also keeps until above at,
            // so each round advances.
            while (span < spans.size() && spans[span].end <= at) {
                ++span;
            }
            const bool inCommand = span < spans.size() && spans[span].begin <= at;
            size_t until = starts[p + 1];
            if (span < spans.size()) {
                until = std::min(until, inCommand ? spans[span].end : spans[span].begin);
            }
            segment.clear();
            for (; at < until; ++at) {
                text::AppendUtf8(segment, text[at]);
            }
            add(segment, paragraph.pieces[p].attributes, inCommand);
        }
    }
    return runs;
}

void ModelCollector::OnDocumentBegin(const host::DocumentInfo &info)
{
    model_.layout = info.layout;
    model_.dataSize = info.dataSize;
    pages_.Begin(info);
}

// The order is fixed: pages_ is closed before its pages are read, and counter_ receives them
// before its counts are copied to the model.
void ModelCollector::OnDocumentEnd(std::optional<int32_t> dataError)
{
    pages_.End(dataError);
    counter_.SetPages(pages_.Pages());
    model_.counts = counter_.Counts();
}

void ModelCollector::OnParagraph(const render::Paragraph &paragraph)
{
    pages_.Add(paragraph);
    // Subdocument paragraphs become running lines and return early, leaving breakPending_ set for
    // the next body paragraph.
    if (paragraph.inSubdoc) {
        RunningLineData &line = model_.runningLines.emplace_back();
        line.kind = kind_;
        line.alignment = paragraph.format.alignment;
        bool bold = true;
        bool underline = true;
        bool shown = false;
        for (const RunData &run : Runs(paragraph, false)) {
            line.text += run.text;
            // Blank runs have no say in the style: a bold word followed by a plain space still
            // gives a bold line.
            if (Blank(run.text)) {
                continue;
            }
            shown = true;
            bold = bold && render::Has(run.attributes, host::Attribute::Bold);
            underline = underline && render::Has(run.attributes, host::Attribute::Underline);
        }
        // Without shown, a line of blanks would keep the initial true and be reported as bold and
        // underlined.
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
    p.runs = Runs(paragraph, p.pageBreakBefore);
    p.page = pages_.PageOfLastParagraph();
}

// A gap takes its place among the paragraphs, in document order. It leaves breakPending_ alone, so
// a break before the gap is recorded on the next body paragraph.
void ModelCollector::OnGap(const host::Gap &gap)
{
    pages_.AddGap(gap);
    ParagraphData &p = model_.paragraphs.emplace_back();
    p.gap = gap;
    p.page = pages_.PageOfLastParagraph();
}

// The kind follows from the layout and the zero-based order of arrival, not from the number passed
// in. Without a layout kind_ stays empty, but the subdocument is still counted.
void ModelCollector::OnSubdocBegin(uint32_t)
{
    kind_.reset();
    if (model_.layout) {
        kind_ = host::KindOfRunning(*model_.layout, subdocs_) == host::RunningKind::Header
                    ? "header"
                    : "footer";
    }
    ++subdocs_;
}

void ModelCollector::OnPageBreak(bool inSubdoc)
{
    pages_.Break(inSubdoc);
    if (!inSubdoc) {
        breakPending_ = true;
    }
}

// text_ is a second view of the object that textRenderer_ owns, so textRenderer_ has to be
// initialised first. The cast to a reference throws std::bad_cast if that renderer is not a
// host::Sink.
ModelRenderer::ModelRenderer(render::Output &out,
                             const render::RenderOptions &options,
                             DocumentModel &model)
    : EventRenderer(options), textRenderer_(render::MakeTextRenderer(out, options)),
      text_(dynamic_cast<host::Sink &>(*textRenderer_)), model_(model, options.dropCommands)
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

void ModelRenderer::Gap(const host::Gap &gap)
{
    text_.Gap(gap);
    model_.Gap(gap);
}

// Flushing comes first, so that whatever it delivers reaches both receivers before they finish.
// Only the text renderer's result is returned.
bool ModelRenderer::Finish()
{
    FlushEvents();
    model_.Finish();
    return textRenderer_->Finish();
}

} // namespace pfs::python
