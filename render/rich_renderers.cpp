/*
 * Adapts the paragraph-based HTML, RTF and JSON writers to the converter's interface through one
 * template. Events from the collector pass straight to the inner writer, which writes to the
 * output's stream; the three factories differ only in the writer and the settings they hand it.
 */
#include "render/rich_renderers.h"

#include "html_renderer.h"
#include "json_renderer.h"
#include "rtf_renderer.h"

namespace pfs::render {
namespace {

// Hands the collector's events to a paragraph-based renderer.
template <typename Inner> class RichRenderer final : public EventRenderer {
  public:
    // Whatever follows the options goes to the inner writer's constructor, after the stream.
    template <typename... Args>
    RichRenderer(Output &out, const RenderOptions &options, Args &&...args)
        : EventRenderer(options), out_(out), inner_(out.Stream(), std::forward<Args>(args)...)
    {
    }

    void DocumentBegin(const host::DocumentInfo &info) override { inner_.DocumentBegin(info); }
    void TabStops(const std::vector<host::TabStop> &stops) override { inner_.TabStops(stops); }
    void AttributeChange(host::Attribute a, bool on) override { inner_.AttributeChange(a, on); }
    void ParagraphAlignment(host::Alignment a) override { inner_.ParagraphAlignment(a); }
    void Indent(int32_t left, int32_t firstLine) override { inner_.Indent(left, firstLine); }
    void LineSpacing(int32_t twips) override { inner_.LineSpacing(twips); }
    void Text(std::string_view utf8) override { inner_.Text(utf8); }
    void Tab() override { inner_.Tab(); }
    void PageBreak() override { inner_.PageBreak(); }
    void SubdocBegin(uint32_t number) override { inner_.SubdocBegin(number); }
    void SubdocEnd() override { inner_.SubdocEnd(); }
    void ParagraphEnd() override { inner_.ParagraphEnd(); }
    void DocumentEnd() override { inner_.DocumentEnd(); }
    void DataError(int32_t code) override { inner_.DataError(code); }
    void Gap(const host::Gap &gap) override { inner_.Gap(gap); }

    bool Finish() override
    {
        // Text the collector still holds must reach the inner writer before that is finished, or
        // it would come after the end of the output.
        FlushEvents();
        inner_.Finish();
        out_.Stream().flush();
        // A stream's failure state stays set, so this also reports a write that failed earlier;
        // the flush before it brings out errors in bytes still buffered.
        return bool(out_.Stream());
    }

  private:
    Output &out_;
    Inner inner_;
};

} // namespace

std::unique_ptr<Renderer> MakeHtmlRenderer(Output &out, const RenderOptions &options)
{
    return std::make_unique<RichRenderer<HtmlRenderer>>(
        out, options, HtmlOptions{options.title, options.dropCommands});
}

std::unique_ptr<Renderer> MakeRtfRenderer(Output &out, const RenderOptions &options)
{
    // The header and footer choice isn't passed on, since the base class already filters those
    // lines out ahead of the writer.
    return std::make_unique<RichRenderer<RtfRenderer>>(out, options, options.dropCommands);
}

std::unique_ptr<Renderer> MakeJsonRenderer(Output &out, const RenderOptions &options)
{
    return std::make_unique<RichRenderer<JsonRenderer>>(out, options, options.dropCommands);
}

} // namespace pfs::render
