/*
 * Records filter callbacks as lines of text that tests can compare. Register installs one static
 * routine per callback and passes the recorder's own address as the first user word; each routine
 * gets back to the recorder through Rec, formats its arguments with the trace notation and appends
 * the line. The functions at the end build expected call lists and turn recorded ones into
 * readable text.
 */
#include "recorder.h"

#include "trace_notation.h"

namespace pfs::test {

namespace {

Recorder *Rec(uintptr_t user1, uintptr_t user2)
{
    auto *r = reinterpret_cast<Recorder *>(user1);
    r->Check(user1, user2);
    return r;
}

void OnChar(uint16_t ch, uintptr_t u1, uintptr_t u2)
{
    Rec(u1, u2)->Add(trace::Char(ch));
}
void OnPageBreak(int32_t kind, uintptr_t u1, uintptr_t u2)
{
    Rec(u1, u2)->Add(trace::PageBreak(kind));
}
void OnStartValue(uint16_t v, uintptr_t u1, uintptr_t u2)
{
    Rec(u1, u2)->Add(trace::StartValue(v));
}
void OnTabStop(const TabStopRec *s, uintptr_t u1, uintptr_t u2)
{
    Rec(u1, u2)->Add(trace::TabStop(*s));
}
// The call is listed before the hook runs, so a hook that looks at the list finds its own break
// there. The hook's answer goes back to the filter, and without a hook it is 0, which lets reading
// go on.
uint16_t OnBreak(int16_t kind, int16_t value, uintptr_t u1, uintptr_t u2)
{
    Recorder *r = Rec(u1, u2);
    r->Add(trace::Break(kind, value));
    if (kind == VW_BREAK_DOCUMENT) {
        r->documentEnded = true;
    }
    return r->onBreak ? r->onBreak(kind, value) : 0;
}
void OnSection(int32_t a, int32_t b, int32_t c, uintptr_t u1, uintptr_t u2)
{
    Rec(u1, u2)->Add(trace::Section(a, b, c));
}
void OnDataError(int32_t code, uintptr_t u1, uintptr_t u2)
{
    Recorder *r = Rec(u1, u2);
    r->Add(trace::DataError(code));
    // documentEnded stays untouched, so a damaged document can be told from one that reached its
    // end.
    r->dataError = true;
}
void OnLineSpacing(int32_t a, int32_t b, int32_t c, int32_t d, uintptr_t u1, uintptr_t u2)
{
    Rec(u1, u2)->Add(trace::LineSpacing(a, b, c, d));
}
void OnSubdocBegin(uint32_t kind, uint32_t number, int32_t c, uintptr_t u1, uintptr_t u2)
{
    Rec(u1, u2)->Add(trace::SubdocBegin(kind, number, c));
}
void OnSubdocEnd(uint32_t kind, int32_t b, uintptr_t u1, uintptr_t u2)
{
    Rec(u1, u2)->Add(trace::SubdocEnd(kind, b));
}
void OnProperty(int32_t code, int32_t v1, int32_t v2, int32_t v3, uintptr_t u1, uintptr_t u2)
{
    Rec(u1, u2)->Add(trace::Property(code, v1, v2, v3));
}

// The cast drops the routine's signature, so the compiler cannot check that id and routine belong
// together; a wrong pair would be called with the wrong arguments.
template <typename Routine> void Set(FilterProc *proc, int id, Routine r)
{
    VwSetSoRtn(int16_t(id), reinterpret_cast<VwRoutine>(r), proc);
}

} // namespace

void Recorder::Register(FilterProc *proc)
{
    Set(proc, VW_CB_CHAR, &OnChar);
    Set(proc, VW_CB_PAGE_BREAK, &OnPageBreak);
    Set(proc, VW_CB_START_VALUE, &OnStartValue);
    Set(proc, VW_CB_TAB_STOP, &OnTabStop);
    Set(proc, VW_CB_BREAK, &OnBreak);
    Set(proc, VW_CB_SECTION, &OnSection);
    Set(proc, VW_CB_DATA_ERROR, &OnDataError);
    Set(proc, VW_CB_LINE_SPACING, &OnLineSpacing);
    Set(proc, VW_CB_SUBDOC_BEGIN, &OnSubdocBegin);
    Set(proc, VW_CB_SUBDOC_END, &OnSubdocEnd);
    Set(proc, VW_CB_PROPERTY, &OnProperty);
    // The filter keeps this address as a plain number, so the recorder must stay in place for as
    // long as callbacks can arrive.
    VwSetUser(reinterpret_cast<uintptr_t>(this), kUser2, proc);
}

void Recorder::StopAtEveryParagraph()
{
    // Replaces any hook set earlier. Only paragraph breaks answer 1; the document break answers 0.
    onBreak = [](int16_t kind, int16_t) -> uint16_t { return kind == VW_BREAK_PARAGRAPH ? 1 : 0; };
}

void Recorder::Check(uintptr_t user1, uintptr_t user2)
{
    // A mismatch is only noted, and the flag is not cleared here, so one bad call stays visible
    // after later good ones.
    if (user1 != reinterpret_cast<uintptr_t>(this) || user2 != kUser2) {
        badUserWords = true;
    }
}

std::string Recorder::Text() const
{
    std::string text;
    for (const std::string &line : calls) {
        if (line.rfind("char ", 0) == 0) {
            unsigned long ch = std::stoul(line.substr(5));
            // "char 65" gives 'A', while codes above 255, such as 65535, become '?'. Other calls
            // add nothing, so paragraph ends do not show in the text.
            text += ch > 255 ? '?' : char(ch);
        }
    }
    return text;
}

Calls Chars(std::string_view text)
{
    Calls out;
    // Going through unsigned char keeps bytes from 0x80 up positive: 0xE9 is recorded as 233.
    for (unsigned char c : text) {
        out.push_back(trace::Char(c));
    }
    return out;
}

Calls Cat(std::initializer_list<Calls> parts)
{
    Calls out;
    for (const Calls &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

std::string Dump(const Calls &calls)
{
    std::string out;
    for (const std::string &line : calls) {
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace pfs::test
