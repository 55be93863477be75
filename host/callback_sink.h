// The filter's output callbacks as one C++ interface, for the host's own
// consumers: the event collector (which makes typed events of them) and the
// raw trace. One method per callback of the catalogue, with the callback's
// arguments as the filter passed them, the user words left out.
#ifndef PFS_HOST_CALLBACK_SINK_H
#define PFS_HOST_CALLBACK_SINK_H

#include "host/events.h"
#include "host/gaps/gap.h"
#include "pfsfilter.h"

#include <cstdint>

namespace pfs::host {

class CallbackSink {
  public:
    virtual ~CallbackSink() = default;

    // Before the first callback of a document, with the format the host
    // identified; not a callback of the filter.
    virtual void Begin(const DocumentInfo &) {}

    virtual void Char(uint16_t /*ch*/) {}
    virtual void PageBreak(int32_t /*kind*/) {}
    virtual void StartValue(uint16_t /*value*/) {}
    virtual void TabStop(const TabStopRec & /*stop*/) {}
    // The driver answers the filter; the sink only hears of the break.
    virtual void Break(int16_t /*kind*/, int16_t /*value*/) {}
    virtual void Section(int32_t, int32_t, int32_t) {}
    virtual void DataError(int32_t /*code*/) {}
    virtual void LineSpacing(int32_t, int32_t, int32_t, int32_t) {}
    virtual void SubdocBegin(uint32_t /*kind*/, uint32_t /*number*/, int32_t) {}
    virtual void SubdocEnd(uint32_t /*kind*/, int32_t) {}
    virtual void Property(int32_t /*code*/, int32_t, int32_t, int32_t) {}

    // After every read, when the module has returned; not a callback of the
    // filter. A sink that gathers output delivers what it holds.
    virtual void ReadEnded() {}
    // An unreadable range of the document, where it lies among the content
    // (gaps/gap_reader.h); not a callback of the filter.
    virtual void Gap(const host::Gap & /*gap*/) {}
};

} // namespace pfs::host

#endif
