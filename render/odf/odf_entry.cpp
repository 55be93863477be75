/*
 * Joins three parts into one renderer: the collector takes the callbacks and sends its events to
 * the OdfRenderer, straight when headerFooter is set and otherwise through the running-lines
 * filter. Finishing flushes the collector, then writes the document.
 */
#include "render/odf/odf_entry.h"

#include "host/event_collector.h"
#include "odf_renderer.h"
#include "render/running_lines_filter.h"

namespace pfs::render {
namespace {

class OdfEntry final : public Renderer {
  public:
    OdfEntry(Output &out, OdfFlavour flavour, const RenderOptions &options)
        : odf_(out.Stream(), flavour, options.dropCommands), runningLinesFilter_(odf_),
          collector_(options.headerFooter ? static_cast<host::Sink &>(odf_) : runningLinesFilter_,
                     PageOf(options.codepage))
    {
    }

    host::CallbackSink &Callbacks() override { return collector_; }

    bool Finish() override
    {
        // Events the flush passes on must reach odf_ before its Finish, which writes the document
        // only once.
        collector_.Flush();
        return odf_.Finish();
    }

    uint64_t HeldBytes() const override { return odf_.HeldBytes(); }

  private:
    static const host::CodePage &PageOf(int number)
    {
        // A number with no code page falls back to the default page.
        const host::CodePage *page = host::FindCodePage(number);
        return page != nullptr ? *page : host::DefaultCodePage();
    }

    // The order matters: the filter is built on odf_, and the collector on one of the two.
    OdfRenderer odf_;
    RunningLinesFilter runningLinesFilter_;
    host::EventCollector collector_;
};

} // namespace

std::unique_ptr<Renderer> MakeOdtRenderer(Output &out, const RenderOptions &options)
{
    return std::make_unique<OdfEntry>(out, OdfFlavour::Package, options);
}

std::unique_ptr<Renderer> MakeFodtRenderer(Output &out, const RenderOptions &options)
{
    return std::make_unique<OdfEntry>(out, OdfFlavour::Flat, options);
}

} // namespace pfs::render
