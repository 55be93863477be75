// The renderers' common interface. A renderer is given the callbacks of one
// document (Callbacks()) and, when the reads are over, Finish(). Renderers
// of typed events derive from EventRenderer, which puts the host's event
// collector in front of them; the raw trace takes the callbacks themselves.
// Every renderer writes its bytes to the Output's stream, a package (ODT)
// too, when it finishes.
#ifndef PFS_RENDER_RENDERER_H
#define PFS_RENDER_RENDERER_H

#include "host/callback_sink.h"
#include "host/code_page.h"
#include "host/event_collector.h"
#include "host/events.h"
#include "render/output.h"
#include "render/running_lines_filter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pfs::render {

// The largest side of a picture output, in pixels (4 bytes each are held).
inline constexpr int32_t kMaxPictureSide = 8192;

struct RenderOptions {
    // The running header and footer lines; off leaves them out.
    bool headerFooter = true;
    // The document's name (its file name), for formats that show one; empty
    // when there is none (standard input).
    std::string title;
    // The DOS code page of the document's characters (host/code_page.h);
    // a number without a table is taken as 437.
    int codepage = 437;
    // Embedded commands (*NEW PAGE*, ...) left out of the output; the paged
    // outputs still count their columns for breaking the lines.
    bool dropCommands = false;
    // Text laid out as the page (page/layout_text_renderer.h) instead of one
    // line per paragraph.
    bool layout = false;
    // The page a picture output (png) shows, from 1, and the pixels of its
    // longer side (none: 96 pixels an inch); as given, checked by the
    // option table (convert/job_options.h).
    int64_t page = 1;
    std::optional<int64_t> pictureSize;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // What the document's callbacks are delivered to.
    virtual host::CallbackSink &Callbacks() = 0;
    // After the last read, also when reading ended early (a data error, an
    // interruption): completes the output as far as it goes. Returns false
    // when the output could not be written.
    virtual bool Finish() = 0;
    // Why Finish() returned false, when the renderer knows more than that
    // the output could not be written (a font that is not installed);
    // empty otherwise.
    virtual std::string Problem() const { return {}; }
    // The memory held of the document so far by a renderer that keeps it
    // to its end (OpenDocument), counted as it is given the document; 0 for
    // one that writes as it reads.
    virtual uint64_t HeldBytes() const { return 0; }
};

// A renderer of typed events: the host's event collector in front of it,
// and without the running lines (options.headerFooter off) the filter that
// leaves them out between the two.
class EventRenderer : public Renderer, public host::Sink {
  public:
    explicit EventRenderer(const RenderOptions &options)
        : runningLinesFilter_(*this),
          collector_(options.headerFooter ? static_cast<host::Sink &>(*this) : runningLinesFilter_,
                     PageOf(options.codepage))
    {
    }
    host::CallbackSink &Callbacks() override { return collector_; }

  protected:
    // Delivers any text the collector still holds.
    void FlushEvents() { collector_.Flush(); }

  private:
    static const host::CodePage &PageOf(int number)
    {
        const host::CodePage *page = host::FindCodePage(number);
        return page != nullptr ? *page : host::DefaultCodePage();
    }

    RunningLinesFilter runningLinesFilter_;
    host::EventCollector collector_;
};

} // namespace pfs::render

#endif
