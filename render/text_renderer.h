// Plain text, UTF-8: one line per paragraph, tabs kept; a page break ends
// its paragraph and stands as a form feed on a line of its own. The running
// header and footer lines come first, each on its line, and a blank line
// parts them from the body (unless they are switched off). With
// dropCommands the embedded commands are left out, and a line that held
// nothing else with them. An unreadable range is the bracketed line
// "[unreadable: N bytes at byte M]" in its place. -t text --layout is page/layout_text_renderer.h.
// Attributes, alignment, indentation and spacing leave no trace in plain text.
#ifndef PFS_RENDER_TEXT_RENDERER_H
#define PFS_RENDER_TEXT_RENDERER_H

#include "render/renderer.h"

#include <memory>
#include <optional>

namespace pfs::render {

class TextRenderer : public EventRenderer {
  public:
    TextRenderer(Output &out, const RenderOptions &options);

    void DocumentBegin(const host::DocumentInfo &info) override;
    void Text(std::string_view utf8) override;
    void Tab() override;
    void PageBreak() override;
    void SubdocBegin(uint32_t number) override;
    void SubdocEnd() override;
    void ParagraphEnd() override;
    void DocumentEnd() override;
    void DataError(int32_t code) override;
    void Gap(const host::Gap &gap) override;
    bool Finish() override;

  private:
    void Put(std::string_view bytes);
    void EndLine();
    // With dropCommands: writes the held text without its commands; true
    // when dropping them left nothing of it.
    bool FlushHeld();

    Output &out_;
    RenderOptions options_;
    bool inSubdoc_ = false;
    bool lineOpen_ = false;    // the current paragraph has written something
    bool subdocShown_ = false; // a header/footer line was written
    bool bodyStarted_ = false;
    // With dropCommands, the text since the last paragraph end or page break
    // is held until it is complete, so that its commands can be found.
    std::string held_;
    bool afterPageBreak_ = false;
    std::optional<uint64_t> dataSize_; // where a damaged document's data end
};

std::unique_ptr<Renderer> MakeTextRenderer(Output &out, const RenderOptions &options);

} // namespace pfs::render

#endif
