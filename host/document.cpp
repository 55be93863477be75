#include "host/document.h"

#include "host/event_collector.h"

#include <exception>

namespace pfs::host {

namespace {

// User word 2 of every callback: a sanity mark, so that a callback that
// arrives with other words is dropped instead of followed.
constexpr uintptr_t kUserMark = 0x50465348u; // "PFSH"

// Positions from 2 GiB on cannot go back through the 32-bit seek that
// VwStreamSeek uses; the module reports -1 there although its next read
// reads at the position.
constexpr uint32_t kSeekLimit = 0x80000000u;

} // namespace

// The routines registered with the module. Each finds its document through
// the user words, hands the call on to the sink, and catches whatever the
// sink throws: an exception must never unwind through the module.
struct Document::Callbacks {
    static Document *Of(uintptr_t user1, uintptr_t user2)
    {
        auto *doc = reinterpret_cast<Document *>(user1);
        // After a failure the module may go on calling until its next paragraph break; the failed_
        // test drops those calls, so the sink hears nothing more once it has thrown.
        if (user2 != kUserMark || doc == nullptr || doc->failed_ || doc->sink_ == nullptr) {
            return nullptr;
        }
        return doc;
    }

    // Turns an exception into the document's failed state. The module is not told here: OnBreak
    // answers VW_BREAK_STOP at the next paragraph, and Read reports CallbackFailed.
    template <typename Call> static void Guard(Document *doc, Call &&call)
    {
        try {
            call(*doc->sink_);
        } catch (const std::exception &e) {
            doc->Fail(e.what());
        } catch (...) {
            doc->Fail("unknown exception");
        }
    }

    // Called for nearly every byte of a document: the collector, when there
    // is one, stands for the failure and sink tests of Of(), and the
    // character goes into its run at once. Everything else (another sink,
    // a tab, a full run, an exception to catch) takes OnCharElse, kept out
    // of line so that this path saves no registers. The mark is given to
    // the module together with this document's address (Register), so a
    // call that carries it carries that address.
    static void OnChar(uint16_t ch, uintptr_t u1, uintptr_t u2)
    {
        auto *doc = reinterpret_cast<Document *>(u1);
        if (u2 == kUserMark) {
            if (EventCollector *c = doc->collector_; c != nullptr && c->Append(ch)) {
                return;
            }
        }
        OnCharElse(ch, u1, u2);
    }
    [[gnu::noinline]] static void OnCharElse(uint16_t ch, uintptr_t u1, uintptr_t u2)
    {
        if (Document *d = Of(u1, u2)) {
            if (EventCollector *c = d->collector_) {
                Guard(d, [&](CallbackSink &) { c->Char(ch); });
            } else {
                Guard(d, [&](CallbackSink &s) { s.Char(ch); });
            }
        }
    }
    static void OnPageBreak(int32_t kind, uintptr_t u1, uintptr_t u2)
    {
        if (Document *d = Of(u1, u2)) {
            Guard(d, [&](CallbackSink &s) { s.PageBreak(kind); });
        }
    }
    static void OnStartValue(uint16_t v, uintptr_t u1, uintptr_t u2)
    {
        if (Document *d = Of(u1, u2)) {
            Guard(d, [&](CallbackSink &s) { s.StartValue(v); });
        }
    }
    static void OnTabStop(const TabStopRec *stop, uintptr_t u1, uintptr_t u2)
    {
        if (Document *d = Of(u1, u2); d != nullptr && stop != nullptr) {
            TabStopRec copy = *stop;
            Guard(d, [&](CallbackSink &s) { s.TabStop(copy); });
        }
    }
    static uint16_t OnBreak(int16_t kind, int16_t value, uintptr_t u1, uintptr_t u2)
    {
        auto *doc = reinterpret_cast<Document *>(u1);
        if (u2 != kUserMark || doc == nullptr) {
            return 0;
        }
        doc->progress_ = true;
        if (kind == VW_BREAK_DOCUMENT) {
            doc->documentEnded_ = true;
        }
        if (!doc->failed_) {
            Guard(doc, [&](CallbackSink &s) { s.Break(kind, value); });
        }
        if (kind != VW_BREAK_PARAGRAPH) {
            return 0;
        }
        if (doc->failed_ || doc->dataError_) {
            return VW_BREAK_STOP;
        }
        if (doc->CancelRequested()) {
            doc->cancelled_ = true;
            return VW_BREAK_STOP;
        }
        if (doc->stopAtParagraph_) {
            doc->paused_ = true;
            return VW_BREAK_STOP;
        }
        return 0;
    }
    static void OnSection(int32_t a, int32_t b, int32_t c, uintptr_t u1, uintptr_t u2)
    {
        if (Document *d = Of(u1, u2)) {
            Guard(d, [&](CallbackSink &s) { s.Section(a, b, c); });
        }
    }
    static void OnDataError(int32_t code, uintptr_t u1, uintptr_t u2)
    {
        auto *doc = reinterpret_cast<Document *>(u1);
        if (u2 != kUserMark || doc == nullptr) {
            return;
        }
        doc->progress_ = true;
        doc->dataError_ = true;
        if (!doc->failed_) {
            Guard(doc, [&](CallbackSink &s) { s.DataError(code); });
        }
    }
    static void
    OnLineSpacing(int32_t a, int32_t b, int32_t c, int32_t e, uintptr_t u1, uintptr_t u2)
    {
        if (Document *d = Of(u1, u2)) {
            Guard(d, [&](CallbackSink &s) { s.LineSpacing(a, b, c, e); });
        }
    }
    static void OnSubdocBegin(uint32_t kind, uint32_t number, int32_t c, uintptr_t u1, uintptr_t u2)
    {
        if (auto *doc = reinterpret_cast<Document *>(u1); doc != nullptr && u2 == kUserMark) {
            doc->progress_ = true;
        }
        if (Document *d = Of(u1, u2)) {
            Guard(d, [&](CallbackSink &s) { s.SubdocBegin(kind, number, c); });
        }
    }
    static void OnSubdocEnd(uint32_t kind, int32_t b, uintptr_t u1, uintptr_t u2)
    {
        if (auto *doc = reinterpret_cast<Document *>(u1); doc != nullptr && u2 == kUserMark) {
            doc->progress_ = true;
        }
        if (Document *d = Of(u1, u2)) {
            Guard(d, [&](CallbackSink &s) { s.SubdocEnd(kind, b); });
        }
    }
    static void
    OnProperty(int32_t code, int32_t v1, int32_t v2, int32_t v3, uintptr_t u1, uintptr_t u2)
    {
        if (Document *d = Of(u1, u2)) {
            Guard(d, [&](CallbackSink &s) { s.Property(code, v1, v2, v3); });
        }
    }
};

Document::Document(const Module &module) : entries_(module.Entries()) {}

Document::~Document()
{
    Close();
}

// May be called repeatedly: a null proc_ means there is nothing to release. The handle goes down
// before proc_ is freed, because localUp tied it to that proc_. The stream and the sink are the
// caller's and are only forgotten here.
void Document::Close()
{
    if (proc_ == nullptr) {
        return;
    }
    if (handle_ != nullptr) {
        HostStream *back = nullptr;
        entries_.localDown(handle_, &back);
        handle_ = nullptr;
    }
    entries_.freeProc(proc_);
    proc_ = nullptr;
    stream_ = nullptr;
    sink_ = nullptr;
    collector_ = nullptr;
}

void Document::Fail(const char *what)
{
    failed_ = true;
    collector_ = nullptr;
    failure_ = what != nullptr ? what : "";
}

// Runs inside a module callback, so a throwing check must not get out; it counts as a request to
// cancel.
bool Document::CancelRequested()
{
    if (!cancelCheck_) {
        return false;
    }
    try {
        return cancelCheck_();
    } catch (...) {
        return true;
    }
}

template <typename Routine>
static void SetRoutine(const EntryPoints &e, FilterProc *proc, int id, Routine routine)
{
    // The cast drops the routine's signature, so the compiler cannot tell when an id in Register
    // is paired with the wrong callback.
    e.setSoRtn(int16_t(id), reinterpret_cast<VwRoutine>(routine), proc);
}

void Document::Register()
{
    SetRoutine(entries_, proc_, VW_CB_CHAR, &Callbacks::OnChar);
    SetRoutine(entries_, proc_, VW_CB_PAGE_BREAK, &Callbacks::OnPageBreak);
    SetRoutine(entries_, proc_, VW_CB_START_VALUE, &Callbacks::OnStartValue);
    SetRoutine(entries_, proc_, VW_CB_TAB_STOP, &Callbacks::OnTabStop);
    SetRoutine(entries_, proc_, VW_CB_BREAK, &Callbacks::OnBreak);
    SetRoutine(entries_, proc_, VW_CB_SECTION, &Callbacks::OnSection);
    SetRoutine(entries_, proc_, VW_CB_DATA_ERROR, &Callbacks::OnDataError);
    SetRoutine(entries_, proc_, VW_CB_LINE_SPACING, &Callbacks::OnLineSpacing);
    SetRoutine(entries_, proc_, VW_CB_SUBDOC_BEGIN, &Callbacks::OnSubdocBegin);
    SetRoutine(entries_, proc_, VW_CB_SUBDOC_END, &Callbacks::OnSubdocEnd);
    SetRoutine(entries_, proc_, VW_CB_PROPERTY, &Callbacks::OnProperty);
    // The module holds this object's address as user word 1, so the Document must stay where it is
    // until Close.
    entries_.setUser(reinterpret_cast<uintptr_t>(this), kUserMark, proc_);
}

Result Document::Start(Stream &stream, CallbackSink &sink, const std::optional<Format> &known)
{
    Close();
    ended_ = false;
    failed_ = false;
    failure_.clear();
    damageOffset_.reset();
    endOffset_.reset();
    furthest_ = 0;
    stalledReads_ = 0;
    layout_.reset();
    if (entries_.allocProc == nullptr) {
        return {Status::NotOpen, "no module loaded"};
    }
    std::optional<Format> format = known ? known : Identify(stream);
    if (!format) {
        if (stream.Peek(0, 1).empty()) {
            return {Status::NotPfsDocument, stream.Failed() ? "cannot read" : "the file is empty"};
        }
        return {Status::NotPfsDocument};
    }
    format_ = *format;

    proc_ = entries_.allocProc();
    if (proc_ == nullptr) {
        return {Status::OutOfMemory};
    }
    entries_.localUp(stream.Host(), &handle_, proc_);
    if (handle_ == nullptr) {
        Close();
        return {Status::OutOfMemory};
    }
    stream_ = &stream;
    sink_ = &sink;
    collector_ = dynamic_cast<EventCollector *>(&sink);
    Register();

    FileInfo info{};
    if (entries_.streamOpen(handle_, int16_t(format_.id), nullptr, &info, proc_) != 0) {
        Close();
        return {Status::NotPfsDocument};
    }
    // The layout at opening, before any read changes the block.
    std::array<uint8_t, VW_SAVE_BLOCK_SIZE> block{};
    entries_.getData(block.data(), proc_);
    layout_ = DecodeSaveBlock(block);
    return {};
}

Result Document::Open(Stream &stream, CallbackSink &sink, const std::optional<Format> &known)
{
    Result r = Start(stream, sink, known);
    if (!r) {
        return r;
    }
    try {
        sink.Begin(DocumentInfo{format_.id, std::string(format_.name), layout_, stream.Length()});
    } catch (const std::exception &e) {
        Fail(e.what());
    } catch (...) {
        Fail("unknown exception");
    }
    // Skipped when Begin threw. The call itself can run callbacks that fail, hence the second test
    // of failed_ below.
    if (!failed_) {
        (void)entries_.streamSection(handle_, proc_);
    }
    if (failed_) {
        ended_ = true;
        return {Status::CallbackFailed, failure_};
    }
    return {};
}

// Restores the saved block first and then the position. The sink gets no Begin, and the format is
// identified afresh from the stream.
Result Document::Resume(Stream &stream, CallbackSink &sink, const Bookmark &mark)
{
    Result r = Start(stream, sink, std::nullopt);
    if (!r) {
        return r;
    }
    entries_.setData(mark.block.data(), proc_);
    // A nonzero seek result counts as failure only below kSeekLimit: at 0x7FFFFFFF it gives
    // ResumeFailed, at 0x80000000 it is accepted.
    if (entries_.streamSeek(handle_, &mark.position) != 0 && mark.position < kSeekLimit) {
        Close();
        return {Status::ResumeFailed, "cannot seek to " + std::to_string(mark.position)};
    }
    return {};
}

uint32_t Document::Position() const
{
    uint32_t position = 0;
    (void)entries_.streamTell(handle_, &position);
    return position;
}

// Without an open module this returns a default Bookmark. Block and position belong together, and
// Resume needs both.
Bookmark Document::Save() const
{
    Bookmark mark;
    if (proc_ != nullptr) {
        entries_.getData(mark.block.data(), proc_);
        mark.position = Position();
    }
    return mark;
}

Result Document::Read(bool stopAtParagraph)
{
    if (proc_ == nullptr) {
        return {Status::NotOpen};
    }
    if (ended_) {
        return {};
    }
    stopAtParagraph_ = stopAtParagraph;
    progress_ = paused_ = cancelled_ = documentEnded_ = dataError_ = false;
    uint32_t before = Position();

    (void)entries_.streamRead(handle_, proc_);

    if (!failed_) {
        try {
            sink_->ReadEnded();
        } catch (const std::exception &e) {
            Fail(e.what());
        } catch (...) {
            Fail("unknown exception");
        }
    }
    if (failed_) {
        ended_ = true;
        return {Status::CallbackFailed, failure_};
    }
    if (stream_->Failed()) {
        ended_ = true;
        return {Status::ReadFailed};
    }
    if (dataError_) {
        ended_ = true;
        damageOffset_ = Position();
        return {Status::DataEnded};
    }
    if (documentEnded_) {
        ended_ = true;
        endOffset_ = Position();
        return {};
    }
    if (cancelled_) {
        ended_ = true;
        return {Status::Cancelled};
    }
    // Every read that does not take the input further counts against the
    // document's allowance, which a read that moves does not renew: a
    // module that moves a byte now and then cannot make each move the
    // start of another run of stalled reads.
    uint32_t after = Position();
    if (after > furthest_) {
        furthest_ = after;
    } else {
        ++stalledReads_;
    }
    if ((!progress_ && after == before) || stalledReads_ > kMaxStalledReads) {
        ended_ = true;
        return {Status::NoProgress};
    }
    return {Status::Paused};
}

// The loop ends because each Paused read either raises furthest_, which is bounded by its 32 bits,
// or uses up one of the allowed stalled reads.
Result Document::ReadToEnd()
{
    for (;;) {
        Result r = Read(false);
        if (r.status != Status::Paused) {
            return r;
        }
    }
}

} // namespace pfs::host
