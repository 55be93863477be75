#include "render/text_renderer.h"

namespace pfs::render {

TextRenderer::TextRenderer(Output &out, const RenderOptions &options)
    : EventRenderer(options), out_(out), options_(options)
{
}

void TextRenderer::Put(std::string_view bytes)
{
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
    Put("\n");
    lineOpen_ = false;
}

void TextRenderer::Text(std::string_view utf8)
{
    Put(utf8);
}

void TextRenderer::Tab()
{
    Put("\t");
}

void TextRenderer::PageBreak()
{
    if (lineOpen_) {
        EndLine();
    }
    Put("\f");
    EndLine();
}

void TextRenderer::SubdocBegin(uint32_t /*number*/)
{
    if (lineOpen_) {
        EndLine();
    }
    inSubdoc_ = true;
}

void TextRenderer::SubdocEnd()
{
    if (lineOpen_) {
        EndLine();
    }
    inSubdoc_ = false;
}

void TextRenderer::ParagraphEnd()
{
    EndLine();
}

void TextRenderer::DocumentEnd()
{
    if (lineOpen_) {
        EndLine();
    }
}

void TextRenderer::DataError(int32_t /*code*/)
{
    // What was read stands as it is, its last line ended.
    if (lineOpen_) {
        EndLine();
    }
}

bool TextRenderer::Finish()
{
    FlushEvents();
    if (lineOpen_) {
        EndLine();
    }
    out_.Stream().flush();
    return bool(out_.Stream());
}

std::unique_ptr<Renderer> MakeTextRenderer(Output &out, const RenderOptions &options)
{
    return std::make_unique<TextRenderer>(out, options);
}

} // namespace pfs::render
