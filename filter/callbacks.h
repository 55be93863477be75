// The only place where the filter calls the host's output callbacks. Each
// call takes the routine from the entry of its id at the moment of the call,
// converts it back to the routine's own type and passes the two user words
// last. An entry that holds the no-op routine is not called at all: it acts
// as a callback that does nothing and, for the break callback, answers 0.
#ifndef PFSFILTER_CALLBACKS_H
#define PFSFILTER_CALLBACKS_H

#include "filter_proc.h"
#include "pfsfilter.h"

#include <cstdint>

// Fills every entry, ids 1 to 145, with the no-op routine.
void CallbacksDefaultFill(FilterProc *proc);

template <typename Routine> inline Routine CallbackEntry(FilterProc *proc, int id)
{
    VwRoutine r = proc->soRtn[id];
    return r == &SODummy ? nullptr : reinterpret_cast<Routine>(r);
}

inline void EmitChar(FilterState *st, uint16_t ch)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwCharRtn>(p, VW_CB_CHAR)) {
        r(ch, p->user1, p->user2);
    }
}

inline void EmitPageBreak(FilterState *st)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwPageBreakRtn>(p, VW_CB_PAGE_BREAK)) {
        r(VW_PAGE_BREAK_HARD, p->user1, p->user2);
    }
}

inline void EmitStartValue(FilterState *st)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwStartValueRtn>(p, VW_CB_START_VALUE)) {
        r(st->startValue, p->user1, p->user2);
    }
}

inline void EmitTabStop(FilterState *st, const TabStopRec *stop)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwTabStopRtn>(p, VW_CB_TAB_STOP)) {
        r(stop, p->user1, p->user2);
    }
}

// Returns the host's answer; 0 where no routine is registered.
inline uint16_t EmitBreak(FilterState *st, int16_t kind)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwBreakRtn>(p, VW_CB_BREAK)) {
        return r(kind, 0, p->user1, p->user2);
    }
    return 0;
}

// A paragraph end; true when the host asked to stop and the stop is to be
// honoured (no header or footer is being delivered in one piece).
[[nodiscard]] inline bool EmitParagraphEndStops(FilterState *st)
{
    return EmitBreak(st, VW_BREAK_PARAGRAPH) == VW_BREAK_STOP && st->inHeaderFooter == 0;
}

inline void EmitDocumentEnd(FilterState *st)
{
    (void)EmitBreak(st, VW_BREAK_DOCUMENT);
}

inline void EmitSection(FilterProc *p)
{
    if (auto r = CallbackEntry<VwSectionRtn>(p, VW_CB_SECTION)) {
        r(0, 0, 0, p->user1, p->user2);
    }
}

inline void EmitDataError(FilterState *st, int32_t code)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwDataErrorRtn>(p, VW_CB_DATA_ERROR)) {
        r(code, p->user1, p->user2);
    }
}

// Line spacing in twips: 240 single, 480 double.
inline void EmitLineSpacing(FilterState *st, int32_t twips)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwLineSpacingRtn>(p, VW_CB_LINE_SPACING)) {
        r(1, twips, 0, 0, p->user1, p->user2);
    }
}

inline void EmitSubdocBegin(FilterState *st, uint32_t number)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwSubdocBeginRtn>(p, VW_CB_SUBDOC_BEGIN)) {
        r(VW_SUBDOC_HEADER_FOOTER, number, 0, p->user1, p->user2);
    }
}

inline void EmitSubdocEnd(FilterState *st)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwSubdocEndRtn>(p, VW_CB_SUBDOC_END)) {
        r(VW_SUBDOC_HEADER_FOOTER, -1, p->user1, p->user2);
    }
}

inline void EmitProperty(FilterState *st, int32_t code, int32_t v1, int32_t v2, int32_t v3)
{
    FilterProc *p = ProcOf(st);
    if (auto r = CallbackEntry<VwPropertyRtn>(p, VW_CB_PROPERTY)) {
        r(code, v1, v2, v3, p->user1, p->user2);
    }
}

// Property 13: indentation in columns, turned into twips.
inline void EmitIndent(FilterState *st, int32_t leftColumns, int32_t firstColumns)
{
    EmitProperty(st, VW_PROP_INDENT, leftColumns * VW_TWIPS_PER_COLUMN, 0,
                 firstColumns * VW_TWIPS_PER_COLUMN);
}

inline void EmitAlignment(FilterState *st, int32_t align)
{
    EmitProperty(st, VW_PROP_ALIGNMENT, align, 0, 0);
}

inline void EmitAttribute(FilterState *st, int32_t subcode, bool on)
{
    EmitProperty(st, VW_PROP_ATTRIBUTE, subcode, on ? 1 : 0, 0);
}

#endif
