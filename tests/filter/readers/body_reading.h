// Shared helpers of the Write-family body reader tests, on top of those of
// fc_reading.h (ReadStart, Indent, Attr, kParagraphEnd, ...): a whole
// document read as a host reads it (VwStreamOpen, VwStreamSection, reads to
// the end), and the calls after the start of the first read, so that a test
// states only what its body adds.
#ifndef PFS_TESTS_FILTER_READERS_BODY_READING_H
#define PFS_TESTS_FILTER_READERS_BODY_READING_H

#include "docgen/docgen.h"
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

} // namespace pfs::test

#endif
