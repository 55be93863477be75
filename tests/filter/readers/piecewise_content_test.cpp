// The content view that compares a reading in one pass with a reading in
// pieces: it must keep what a host sees of the text and drop what every read
// announces again at its start.
#include "piecewise_reader.h"

#include <gtest/gtest.h>

namespace pfs::test {
namespace {

TEST(PiecewiseContent, CharactersCarryTheAttributesInForce)
{
    Calls calls = {"property 8 2 1 0", "char 65",           "property 8 4 1 0",  "char 66",
                   "property 8 2 0 0", "char 67",           "property 8 4 0 0",  "char 68",
                   "property 8 3 1 0", "property 8 11 1 0", "property 8 10 1 0", "char 69"};
    EXPECT_EQ(Content(calls), (Calls{"char 65 attr 2", "char 66 attr 3", "char 67 attr 1",
                                     "char 68 attr 0", "char 69 attr 28"}));
}

TEST(PiecewiseContent, KeepsTheIndentationThatEndsAParagraphOnly)
{
    Calls calls = {"property 21 0 0 0",
                   "tab-stop 1 0 0 1152",
                   "property 23 0 0 0",
                   "property 13 0 0 0",
                   "property 12 1 0 0",
                   "start-value 24",
                   "line-spacing 1 240 0 0",
                   "char 65",
                   "property 13 576 0 576",
                   "break 1 0",
                   "property 13 0 0 0",
                   "data-error 31",
                   "break 2 0"};
    EXPECT_EQ(Content(calls), (Calls{"char 65 attr 0", "property 13 576 0 576", "break 1 0",
                                     "data-error 31", "break 2 0"}));
}

TEST(PiecewiseContent, KeepsSubdocumentsAndPageBreaks)
{
    Calls calls = {"subdoc-begin 0xA00A0000 0 0", "char 72", "break 1 0",
                   "subdoc-end 0xA00A0000 -1", "page-break 4"};
    EXPECT_EQ(Content(calls), (Calls{"subdoc-begin 0xA00A0000 0 0", "char 72 attr 0", "break 1 0",
                                     "subdoc-end 0xA00A0000 -1", "page-break 4"}));
}

} // namespace
} // namespace pfs::test
