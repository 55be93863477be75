/*
 * Turns recorded callbacks into trace lines and readable extracts, and ends the process on a
 * broken property. DescribeRange strings together what Describe gives for single events, and
 * FirstDifference quotes such extracts around a mismatch.
 */
#include "events.h"

#include "trace_notation.h"

#include <cstdio>
#include <cstdlib>

namespace pfs::fuzz {

std::string Describe(const Event &e)
{
    switch (e.cb) {
    case Cb::Char:
        return trace::Char(uint16_t(e.a));
    case Cb::PageBreak:
        return trace::PageBreak(e.a);
    case Cb::StartValue:
        return trace::StartValue(uint16_t(e.a));
    case Cb::TabStop:
        return trace::TabStop(TabStopRec{e.a, e.b, e.c, e.d});
    case Cb::Break:
        // A recorded break leaves c and d at 0; Normalize stores the paragraph's indentation
        // there, so a normalised break can read "(indent 288 144)".
        if (e.c == 0 && e.d == 0) {
            return trace::Break(int16_t(e.a), int16_t(e.b));
        }
        return trace::Break(int16_t(e.a), int16_t(e.b)) + " (indent " + std::to_string(e.c) + " " +
               std::to_string(e.d) + ")";
    case Cb::Section:
        return trace::Section(e.a, e.b, e.c);
    case Cb::DataError:
        return trace::DataError(e.a);
    case Cb::LineSpacing:
        return trace::LineSpacing(e.a, e.b, e.c, e.d);
    case Cb::SubdocBegin:
        return trace::SubdocBegin(uint32_t(e.a), uint32_t(e.b), e.c);
    case Cb::SubdocEnd:
        return trace::SubdocEnd(uint32_t(e.a), e.b);
    case Cb::Property:
        return trace::Property(e.a, e.b, e.c, e.d);
    }
    return "?";
}

std::string DescribeRange(const std::vector<Event> &events, size_t from, size_t to)
{
    std::string out;
    // A range beyond the list is cut short, so callers may pass i + 4 unchecked.
    for (size_t i = from; i < to && i < events.size(); ++i) {
        out += "  [" + std::to_string(i) + "] " + Describe(events[i]) + "\n";
    }
    return out;
}

void Fail(const char *target, const std::string &what)
{
    std::fprintf(stderr, "\n%s: %s\n", target, what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace pfs::fuzz
