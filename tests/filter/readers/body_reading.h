// Shared helpers of the Write-family body reader tests, on top of those of
// fc_reading.h (ReadStart, Indent, Attr, kParagraphEnd, ...): a whole
// document read as a host reads it (VwStreamOpen, VwStreamSection, reads to
// the end), and the calls after the start of the first read, so that a test
// states only what its body adds; documents of a Write or Writing Assistant
// body.
#ifndef PFS_TESTS_FILTER_READERS_BODY_READING_H
#define PFS_TESTS_FILTER_READERS_BODY_READING_H

#include "docgen/docgen.h"
#include "docgen/write_body.h"
#include "fc_reading.h"
#include "piecewise_reader.h"
#include "recorder.h"
#include "trace_notation.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace pfs::test {

inline std::string AttrOn(int subcode)
{
    return Attr(subcode, true);
}
inline std::string AttrOff(int subcode)
{
    return Attr(subcode, false);
}
inline std::string DataErrorOf(int code)
{
    return trace::DataError(code);
}

// The calls after the start of the first read of a document without tab
// stops or header lines: what the body alone gives. The start is checked
// exactly, so that a reading that starts otherwise fails.
inline Calls BodyCalls(const Calls &calls)
{
    Calls start = Cat({{"section 0 0 0"}, ReadStart()});
    if (calls.size() < start.size() || !std::equal(start.begin(), start.end(), calls.begin())) {
        return Cat({{"<unexpected start of the reading>"}, calls});
    }
    return Calls(calls.begin() + std::ptrdiff_t(start.size()), calls.end());
}

// A whole document in one pass; the calls after the first read's start.
inline Calls ReadBodyOf(const docgen::Bytes &document, int16_t formatId)
{
    return BodyCalls(ReadInOnePass(document, formatId).calls);
}

// The format id a host passes for the variant.
inline int16_t FormatIdOf(docgen::WriteVariant v)
{
    switch (v) {
    case docgen::WriteVariant::WriteA:
        return VW_FORMAT_PFS_WRITE_A;
    case docgen::WriteVariant::IbmWritingAssistant:
        return VW_FORMAT_IBM_WRITING_ASSIST;
    default:
        return VW_FORMAT_PFS_WRITE_B;
    }
}

// A document of the variant with the body; margins as stored (from 1).
inline docgen::Bytes WriteDoc(docgen::WriteVariant v,
                              const docgen::WriteBody &body,
                              uint16_t left = 11,
                              uint16_t right = 71)
{
    docgen::WriteDocument doc;
    doc.variant = v;
    doc.leftMargin = left;
    doc.rightMargin = right;
    return doc.Build(body.Build());
}

inline Calls ReadWriteBodyOf(docgen::WriteVariant v,
                             const docgen::WriteBody &body,
                             uint16_t left = 11,
                             uint16_t right = 71)
{
    return ReadBodyOf(WriteDoc(v, body, left, right), FormatIdOf(v));
}

} // namespace pfs::test

#endif
