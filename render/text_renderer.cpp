#include "render/text_renderer.h"

#include "host/command_text.h"
#include "render/page/layout_text_renderer.h"
#include "render/page/page_model.h"
#include "text/utf8.h"

namespace pfs::render {

TextRenderer::TextRenderer(Output &out, const RenderOptions &options)
    : EventRenderer(options), out_(out), options_(options)
{
}

void TextRenderer::DocumentBegin(const host::DocumentInfo &info)
{
    dataSize_ = info.dataSize;
}

void TextRenderer::Put(std::string_view bytes)
{
    // Only bytes really written count as shown, so a sub-document that writes nothing brings no
    // blank line before the body.
    if (inSubdoc_) {
        subdocShown_ = true;
    } else if (!bodyStarted_) {
        // The first body output after the header and footer lines.
        bodyStarted_ = true;
        if (subdocShown_) {
            out_.Write("\n");
        }
    }
    out_.Write(bytes);
    lineOpen_ = true;
}

void TextRenderer::EndLine()
{
    // Goes through Put so that even an empty first paragraph parts the body from the header lines;
    // Put opens the line, hence the reset after it.
    Put("\n");
    lineOpen_ = false;
}

void TextRenderer::Text(std::string_view utf8)
{
    if (options_.dropCommands) {
        held_ += utf8;
        return;
    }
    Put(utf8);
}

void TextRenderer::Tab()
{
    if (options_.dropCommands) {
        held_ += '\t';
        return;
    }
    Put("\t");
}

bool TextRenderer::FlushHeld()
{
    if (held_.empty()) {
        afterPageBreak_ = false;
        return false;
    }
    std::u32string text;
    text::ForEachCodePoint(held_, [&](char32_t c) { text += c; });
    std::string kept;
    size_t at = 0;
    for (const host::CommandSpan &c : host::FindCommands(text, afterPageBreak_)) {
        for (; at < c.begin; ++at) {
            text::AppendUtf8(kept, text[at]);
        }
        at = c.end;
    }
    for (; at < text.size(); ++at) {
        text::AppendUtf8(kept, text[at]);
    }
    held_.clear();
    afterPageBreak_ = false;
    if (kept.empty()) {
        return true;
    }
    Put(kept);
    return false;
}

void TextRenderer::PageBreak()
{
    FlushHeld();
    // Set after the flush, which clears it, so that it applies to the text following the break.
    afterPageBreak_ = true;
    if (lineOpen_) {
        EndLine();
    }
    Put("\f");
    EndLine();
}

void TextRenderer::SubdocBegin(uint32_t /*number*/)
{
    FlushHeld();
    if (lineOpen_) {
        EndLine();
    }
    inSubdoc_ = true;
}

void TextRenderer::SubdocEnd()
{
    // Comes before inSubdoc_ changes, because Put would otherwise count the last header text as
    // body text.
    FlushHeld();
    if (lineOpen_) {
        EndLine();
    }
    inSubdoc_ = false;
}

void TextRenderer::ParagraphEnd()
{
    if (FlushHeld() && !lineOpen_) {
        return; // nothing but commands
    }
    EndLine();
}

void TextRenderer::DocumentEnd()
{
    FlushHeld();
    if (lineOpen_) {
        EndLine();
    }
}

void TextRenderer::DataError(int32_t /*code*/)
{
    // What was read stands as it is, its last line ended, and the note of
    // where the data ended on a line of its own, as the laid-out text has it.
    FlushHeld();
    if (lineOpen_) {
        EndLine();
    }
    inSubdoc_ = false;
    Put(page::DamageNote(dataSize_));
    EndLine();
}

void TextRenderer::Gap(const host::Gap &gap)
{
    // The unreadable range as a bracketed line of its own, where it was.
    FlushHeld();
    if (lineOpen_) {
        EndLine();
    }
    Put(host::GapNote(gap));
    EndLine();
}

bool TextRenderer::Finish()
{
    // May still deliver events to this object, so the held text and the open line are dealt with
    // after it. After a DocumentEnd those steps find nothing to do.
    FlushEvents();
    FlushHeld();
    if (lineOpen_) {
        EndLine();
    }
    out_.Stream().flush();
    return bool(out_.Stream());
}

std::unique_ptr<Renderer> MakeTextRenderer(Output &out, const RenderOptions &options)
{
    if (options.layout) {
        return page::MakeLayoutTextRenderer(out, options);
    }
    return std::make_unique<TextRenderer>(out, options);
}

} // namespace pfs::render
