/*
 * Runs a filter instance through its exported calls and collects the callbacks it makes in a
 * Recorder. The callback functions find the recorder through the first user word and turn their
 * arguments into an Event for Recorder::Add; only the break callback returns an answer, worked out
 * by Recorder::OnBreak. The constructor brings the input up and registers the routines, after
 * which the caller opens the document, reads, and may carry a Bookmark to another Instance. The
 * recorder is not owned and must outlive the instance, whose destructor may still report through
 * it.
 */
#include "session.h"

#include "global_option.h"

#include <algorithm>

namespace pfs::fuzz {

namespace {

// Passed as the second user word and compared in each callback, which shows whether the filter
// hands the word on unchanged.
constexpr uintptr_t kUser2 = 0x5A5A1234u;

Recorder *R(uintptr_t user1, uintptr_t user2)
{
    auto *rec = reinterpret_cast<Recorder *>(user1);
    if (user2 != kUser2) {
        Fail(rec->target, "a callback received the wrong user words");
    }
    return rec;
}

void OnChar(uint16_t ch, uintptr_t u1, uintptr_t u2)
{
    R(u1, u2)->Add({Cb::Char, ch});
}

void OnPageBreak(int32_t kind, uintptr_t u1, uintptr_t u2)
{
    R(u1, u2)->Add({Cb::PageBreak, kind});
}

void OnStartValue(uint16_t value, uintptr_t u1, uintptr_t u2)
{
    R(u1, u2)->Add({Cb::StartValue, value});
}

void OnTabStop(const TabStopRec *s, uintptr_t u1, uintptr_t u2)
{
    R(u1, u2)->Add({Cb::TabStop, s->kind, s->alignChar, s->reserved, s->position});
}

uint16_t OnBreak(int16_t kind, int16_t value, uintptr_t u1, uintptr_t u2)
{
    return R(u1, u2)->OnBreak(kind, value);
}

void OnSection(int32_t a, int32_t b, int32_t c, uintptr_t u1, uintptr_t u2)
{
    R(u1, u2)->Add({Cb::Section, a, b, c});
}

void OnDataError(int32_t code, uintptr_t u1, uintptr_t u2)
{
    Recorder *rec = R(u1, u2);
    rec->dataError = true;
    rec->Add({Cb::DataError, code});
}

void OnLineSpacing(int32_t a, int32_t b, int32_t c, int32_t d, uintptr_t u1, uintptr_t u2)
{
    R(u1, u2)->Add({Cb::LineSpacing, a, b, c, d});
}

void OnSubdocBegin(uint32_t kind, uint32_t number, int32_t c, uintptr_t u1, uintptr_t u2)
{
    R(u1, u2)->Add({Cb::SubdocBegin, int32_t(kind), int32_t(number), c});
}

void OnSubdocEnd(uint32_t kind, int32_t b, uintptr_t u1, uintptr_t u2)
{
    R(u1, u2)->Add({Cb::SubdocEnd, int32_t(kind), b});
}

void OnProperty(int32_t code, int32_t v1, int32_t v2, int32_t v3, uintptr_t u1, uintptr_t u2)
{
    R(u1, u2)->Add({Cb::Property, code, v1, v2, v3});
}

template <typename Routine> void Register(FilterProc *proc, int16_t id, Routine r)
{
    // The cast drops the routine's signature, so nothing checks that id and function belong
    // together; a wrong pair would be called with the wrong arguments.
    VwSetSoRtn(id, reinterpret_cast<VwRoutine>(r), proc);
}

} // namespace

void Recorder::Add(const Event &e)
{
    // Each callback clears this, and OnBreak sets it only after Add, so output that follows a stop
    // answer makes Read return false.
    lastAskedStop = false;
    if (++calls > limit) {
        Fail(target, limitWhy);
    }
    if (keep) {
        events.push_back(e);
    }
}

uint16_t Recorder::OnBreak(int16_t kind, int16_t value)
{
    Add({Cb::Break, kind, value});
    // The document end takes the go-on answer and uses up neither a paragraph number nor a stop.
    if (kind == VW_BREAK_DOCUMENT) {
        documentEnded = true;
        return controls.goOnAnswer;
    }
    if (kind != VW_BREAK_PARAGRAPH || value != 0) {
        Fail(target, "callback 5 with a kind other than (1, 0) and (2, 0)");
    }
    // The first paragraph end is k = 0. Ends are counted even when no stops are left, so the
    // numbering that picks the stopMask bit stays the same.
    uint16_t answer = controls.BreakAnswer(paragraphEnds++);
    if (answer == VW_BREAK_STOP) {
        if (stopsLeft == 0) {
            return controls.goOnAnswer;
        }
        --stopsLeft;
        ++stopsAsked;
        lastAskedStop = true;
    }
    return answer;
}

Instance::Instance(std::span<const uint8_t> document, const HostControls &h, Recorder *recorder)
    : stream(test::MemoryStream::View{document}, h.offer64, h.maxDelivery), rec(recorder)
{
    proc = VwAllocProc();
    if (proc == nullptr) {
        Fail(rec->target, "VwAllocProc gave no instance");
    }
    // The option is process-wide, so another instance's value may still be set; it has to be
    // replaced before VwLocalUp.
    test::SetInputBufferUnits(h.bufferUnits);
    VwLocalUp(stream.Host(), &handle, proc);
    if (handle == nullptr) {
        Fail(rec->target, "VwLocalUp gave no file handle");
    }
    Register(proc, VW_CB_CHAR, &OnChar);
    Register(proc, VW_CB_PAGE_BREAK, &OnPageBreak);
    Register(proc, VW_CB_START_VALUE, &OnStartValue);
    Register(proc, VW_CB_TAB_STOP, &OnTabStop);
    Register(proc, VW_CB_BREAK, &::pfs::fuzz::OnBreak);
    Register(proc, VW_CB_SECTION, &OnSection);
    Register(proc, VW_CB_DATA_ERROR, &OnDataError);
    Register(proc, VW_CB_LINE_SPACING, &OnLineSpacing);
    Register(proc, VW_CB_SUBDOC_BEGIN, &OnSubdocBegin);
    Register(proc, VW_CB_SUBDOC_END, &OnSubdocEnd);
    Register(proc, VW_CB_PROPERTY, &OnProperty);
    VwSetUser(reinterpret_cast<uintptr_t>(rec), kUser2, proc);
}

Instance::~Instance()
{
    HostStream *back = nullptr;
    VwLocalDown(handle, &back);
    // The stream handed back has to be the very one that VwLocalUp was given.
    if (back != stream.Host()) {
        Fail(rec->target, "VwLocalDown gave back another stream");
    }
    VwFreeProc(proc);
}

int16_t Instance::Open(int16_t formatId, FileInfo *info)
{
    return VwStreamOpen(handle, formatId, nullptr, info, proc);
}

void Instance::Section()
{
    (void)VwStreamSection(handle, proc);
}

bool Instance::Read()
{
    rec->BeginRead();
    // Without this, a read that makes no callback would return the previous read's result.
    rec->lastAskedStop = false;
    (void)VwStreamRead(handle, proc);
    return rec->lastAskedStop;
}

Bookmark Instance::Save()
{
    Bookmark mark;
    // The save block holds no reading position, so the position is taken along with it and Restore
    // puts both back.
    VwGetData(mark.block.data(), proc);
    (void)VwStreamTell(handle, &mark.position);
    return mark;
}

void Instance::Restore(const Bookmark &mark)
{
    VwSetData(mark.block.data(), proc);
    (void)VwStreamSeek(handle, &mark.position);
}

uint32_t HeaderFooterBytes(const FilterState &state)
{
    uint32_t total = 0;
    for (int16_t len : state.hfLen) {
        // A negative length counts as 0 instead of turning into a huge unsigned number.
        total += uint32_t(std::max<int16_t>(len, 0));
    }
    return total;
}

} // namespace pfs::fuzz
