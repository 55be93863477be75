// Reading First Choice documents in the tests: the calls that open every
// read, the calls of a paragraph's layout, and a driver that takes a whole
// document through open, section and reads.
#ifndef PFS_TESTS_FILTER_READERS_FC_READING_H
#define PFS_TESTS_FILTER_READERS_FC_READING_H

#include "docgen/docgen.h"
#include "filter_instance.h"
#include "recorder.h"
#include "trace_notation.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace pfs::test {

inline const std::string kParagraphEnd = "break 1 0";
inline const std::string kDocumentEnd = "break 2 0";
inline const std::string kDataError = "data-error 9";
inline const std::string kPageBreak = "page-break 4";

inline std::string Spacing(int twips)
{
    return trace::LineSpacing(1, twips, 0, 0);
}

// Property 13 of a paragraph, in columns.
inline std::string Indent(int leftColumns, int firstColumns)
{
    return trace::Property(13, leftColumns * 144, 0, firstColumns * 144);
}

inline std::string Attr(int subcode, bool on)
{
    return trace::Property(8, subcode, on ? 1 : 0, 0);
}

// The tab announcement of every read: ordinary stops at these columns.
inline Calls TabAnnouncement(std::initializer_list<int> columns)
{
    Calls out{trace::Property(21, 0, 0, 0)};
    for (int c : columns) {
        out.push_back(trace::TabStop(TabStopRec{1, 0, 0, c * 144}));
    }
    out.push_back(trace::Property(23, 0, 0, 0));
    return out;
}

// The five attribute flags as every read re-announces them.
inline Calls AttributeAnnouncement(uint8_t flags = 0)
{
    return {Attr(2, flags & 0x02), Attr(4, flags & 0x01), Attr(3, flags & 0x04),
            Attr(11, flags & 0x08), Attr(10, flags & 0x10)};
}

// What follows the header/footer phase at every read.
inline Calls BodyStart()
{
    return {Indent(0, 0), trace::Property(12, 1, 0, 0), "start-value 24", Spacing(240)};
}

// The whole start of a read without header or footer lines pending.
inline Calls ReadStart(std::initializer_list<int> tabs = {}, uint8_t flags = 0)
{
    return Cat({TabAnnouncement(tabs), AttributeAnnouncement(flags), BodyStart()});
}

// The calls after the first body start, for tests about the body alone.
inline Calls AfterBodyStart(const Calls &calls)
{
    Calls start = BodyStart();
    auto at = std::search(calls.begin(), calls.end(), start.begin(), start.end());
    if (at == calls.end()) {
        ADD_FAILURE() << "no body start in:\n" << Dump(calls);
        return calls;
    }
    return Calls(at + std::ptrdiff_t(start.size()), calls.end());
}

// Opens a document, announces the section and reads it to its end or its
// data error (with the host's answers set on the recorder beforehand).
inline void OpenAndRead(FilterInstance &inst, int16_t formatId)
{
    ASSERT_EQ(inst.Open(formatId), 0);
    inst.Section();
    inst.ReadToEnd(1000);
    EXPECT_FALSE(inst.rec.badUserWords);
}

} // namespace pfs::test

#endif
