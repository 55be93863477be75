/*
 * Gives a document's events to a Python iterator, one for each Next(). Reading runs with the GIL
 * released and fills queue_ with plain events; Make turns them into instances of the Python
 * classes later, with the GIL held again. Next() drains the queue first and then reads on until an
 * event is there or the document has ended. Other threads can run during a read, so busy_ marks it
 * and turns away a second Next() or a Close().
 */
#include "python/src/event_reader.h"

#include "host/code_page.h"
#include "host/cp437.h"
#include "python/src/errors.h"
#include "python/src/format_info.h"
#include "python/src/loaded_module.h"
#include "text/utf8.h"

namespace py = pybind11;

namespace pfs::python {

// Runs while the GIL is released, so it must not touch a Python object. What a and b hold depends
// on kind, and Make has to read them the same way.
void EventQueue::Add(EventKind kind, int32_t a, int32_t b)
{
    PendingEvent &e = events.emplace_back();
    e.kind = kind;
    e.a = a;
    e.b = b;
}

void EventQueue::DocumentBegin(const host::DocumentInfo &info)
{
    Add(EventKind::DocumentBegin, info.formatId);
}

void EventQueue::TabStops(const std::vector<host::TabStop> &stops)
{
    Add(EventKind::TabStops);
    events.back().stops = stops;
}

void EventQueue::AttributeChange(host::Attribute a, bool on)
{
    Add(EventKind::AttributeChange, int32_t(a), on ? 1 : 0);
}

void EventQueue::ParagraphAlignment(host::Alignment a)
{
    Add(EventKind::ParagraphAlignment, int32_t(a));
}

void EventQueue::Indent(int32_t left, int32_t firstLine)
{
    Add(EventKind::Indent, left, firstLine);
}

void EventQueue::LineSpacing(int32_t twips)
{
    Add(EventKind::LineSpacing, twips);
}

void EventQueue::Text(std::string_view utf8)
{
    Add(EventKind::Text);
    events.back().text = utf8;
}

void EventQueue::Tab()
{
    Add(EventKind::Tab);
}
void EventQueue::PageBreak()
{
    Add(EventKind::PageBreak);
}
void EventQueue::SubdocBegin(uint32_t number)
{
    Add(EventKind::SubdocBegin, int32_t(number));
}
void EventQueue::SubdocEnd()
{
    Add(EventKind::SubdocEnd);
}
void EventQueue::ParagraphEnd()
{
    Add(EventKind::ParagraphEnd);
}
void EventQueue::DocumentEnd()
{
    Add(EventKind::DocumentEnd);
}
void EventQueue::DataError(int32_t code)
{
    Add(EventKind::DataError, code);
}

// The cast gives both arms the common type host::Sink. With headerFooter off, the collector feeds
// withoutRunningLines_ and not the queue directly.
EventReader::EventReader(py::handle src, const convert::JobOptions &options, py::tuple classes)
    : classes_(std::move(classes)),
      collector_(options.render.headerFooter ? static_cast<host::Sink &>(queue_)
                                             : withoutRunningLines_,
                 *host::FindCodePage(options.render.codepage))
{
    // One class for each kind, in the order of the enum, and then the tab stop class at index
    // Count, hence the one extra.
    if (classes_.size() != size_t(EventKind::Count) + 1) {
        throw py::value_error("the event classes do not match this extension");
    }
    const host::Module &module = LoadedModule();
    source_ = OpenSource(src, InputBound(options));
    fileName_ = FileNameOf(src);
    document_ = std::make_unique<host::Document>(module);
    host::Result opened;
    {
        py::gil_scoped_release released;
        opened = document_->Open(*source_.stream, collector_);
    }
    if (!opened) {
        // The destructor does not run for an object whose constructor throws, so the document is
        // let go here, before the raise.
        document_.reset();
        RaiseOpenFailure(opened, source_.name, fileName_);
    }
}

EventReader::~EventReader()
{
    // The document was opened on source_.stream and collector_, so it goes before any member is
    // destroyed.
    document_.reset();
}

void EventReader::Close()
{
    // Closing during a read would destroy the document the other thread is still reading.
    if (busy_) {
        throw py::value_error("events() iterator is being read by another thread");
    }
    document_.reset();
    finished_ = true;
    queue_.events.clear();
    next_ = 0;
}

py::object EventReader::Next()
{
    if (busy_) {
        throw py::value_error("events() iterator already executing in another thread");
    }
    while (next_ == queue_.events.size()) {
        queue_.events.clear();
        next_ = 0;
        if (finished_ || document_ == nullptr) {
            // A failure waits until the events read before it are handed out, and is cleared
            // before it is raised, so it is reported once. If the last read queued 3 events and
            // failed, the fourth call raises the error and the fifth ends the iteration.
            if (!failure_) {
                host::Result failure = std::move(failure_);
                failure_ = {};
                if (failure.status == host::Status::ReadFailed) {
                    RaiseFileError(source_.name + ": " + failure.Message(),
                                   ErrnoOfReason(failure.detail), fileName_);
                }
                Raise(ErrorKind::Error, source_.name + ": " + failure.Message());
            }
            throw py::stop_iteration();
        }
        // Set before the GIL is released and cleared once it is held again, so other threads see
        // it throughout the read.
        busy_ = true;
        host::Result read;
        {
            py::gil_scoped_release released;
            read = document_->Read(true);
        }
        busy_ = false;
        // Paused means more is to come; any other status is the end, whether reached or failed.
        if (read.status != host::Status::Paused) {
            finished_ = true;
            document_.reset();
            if (!read) {
                failure_ = std::move(read);
            }
        }
    }
    return Make(queue_.events[next_++]);
}

py::object EventReader::Make(const PendingEvent &e)
{
    py::handle cls = classes_[size_t(e.kind)];
    switch (e.kind) {
    case EventKind::DocumentBegin:
        return cls(MakeFormat(e.a));
    case EventKind::TabStops: {
        py::handle stopClass = classes_[size_t(EventKind::Count)];
        py::tuple stops(e.stops.size());
        for (size_t i = 0; i < e.stops.size(); ++i) {
            const host::TabStop &s = e.stops[i];
            py::object alignChar = py::none();
            if (s.decimal) {
                std::string utf8;
                text::AppendUtf8(utf8, s.alignChar);
                alignChar = py::str(utf8);
            }
            stops[i] = stopClass(s.positionTwips, s.decimal, alignChar);
        }
        return cls(stops);
    }
    case EventKind::AttributeChange:
        return cls(std::string(host::AttributeName(host::Attribute(e.a))), e.b != 0);
    case EventKind::ParagraphAlignment:
        return cls(std::string(host::AlignmentName(host::Alignment(e.a))));
    case EventKind::Indent:
        return cls(e.a, e.b);
    case EventKind::LineSpacing:
    case EventKind::SubdocBegin:
    case EventKind::DataError:
        return cls(e.a);
    case EventKind::Text:
        return cls(py::str(e.text));
    // Tab, PageBreak, SubdocEnd, ParagraphEnd and DocumentEnd carry no values.
    default:
        return cls();
    }
}

} // namespace pfs::python
