// pfsfilter.events(): the host library's typed events of one document, read
// a paragraph at a time (the read stops at each paragraph end the filter
// allows) and handed out one by one, so that the memory held is that of one
// paragraph's events, whatever the document's size. The GIL is released
// while the module reads.
#ifndef PFS_PYTHON_EVENT_READER_H
#define PFS_PYTHON_EVENT_READER_H

#include "host/document.h"
#include "host/event_collector.h"
#include "host/events.h"
#include "python/src/options.h"
#include "python/src/sources.h"
#include "render/running_lines_filter.h"

#include <memory>
#include <pybind11/pybind11.h>
#include <string>
#include <vector>

namespace pfs::python {

// The order of the classes given to EventReader: one per host event, then
// the class of a tab stop.
enum class EventKind : uint8_t {
    DocumentBegin,
    TabStops,
    AttributeChange,
    ParagraphAlignment,
    Indent,
    LineSpacing,
    Text,
    Tab,
    PageBreak,
    SubdocBegin,
    SubdocEnd,
    ParagraphEnd,
    DocumentEnd,
    DataError,
    Count
};

struct PendingEvent {
    EventKind kind;
    int32_t a = 0;
    int32_t b = 0;
    std::string text;
    std::vector<host::TabStop> stops;
};

// Keeps the events of the current read.
class EventQueue final : public host::Sink {
  public:
    std::vector<PendingEvent> events;

    void DocumentBegin(const host::DocumentInfo &info) override;
    void TabStops(const std::vector<host::TabStop> &stops) override;
    void AttributeChange(host::Attribute a, bool on) override;
    void ParagraphAlignment(host::Alignment a) override;
    void Indent(int32_t left, int32_t firstLine) override;
    void LineSpacing(int32_t twips) override;
    void Text(std::string_view utf8) override;
    void Tab() override;
    void PageBreak() override;
    void SubdocBegin(uint32_t number) override;
    void SubdocEnd() override;
    void ParagraphEnd() override;
    void DocumentEnd() override;
    void DataError(int32_t code) override;

  private:
    void Add(EventKind kind, int32_t a = 0, int32_t b = 0);
};

class EventReader {
  public:
    // Opens the document; raises NotPfsDocument, Error or ModuleError.
    // classes: the event classes in EventKind order, then TabStop.
    EventReader(pybind11::handle src, const convert::JobOptions &options, pybind11::tuple classes);
    ~EventReader();

    // The next event; StopIteration after the last. A read that fails is
    // raised as pfsfilter.Error once its events have been given.
    pybind11::object Next();
    // Ends the read early and gives the module's instance back (a
    // ValueError while another thread is in Next()).
    void Close();

  private:
    pybind11::object Make(const PendingEvent &e);

    Source source_;
    // The filename of a FileError about it (FileNameOf).
    pybind11::object fileName_;
    pybind11::tuple classes_;
    EventQueue queue_;
    // Without the running lines (header_footer=False), the converter's
    // filter stands between the collector and the queue.
    render::RunningLinesFilter withoutRunningLines_{queue_};
    host::EventCollector collector_;
    std::unique_ptr<host::Document> document_;
    size_t next_ = 0;
    bool finished_ = false;
    bool busy_ = false;
    host::Result failure_;
};

} // namespace pfs::python

#endif
