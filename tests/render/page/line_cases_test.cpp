// Where the page model's lines and the original's cannot agree: each case a
// document made to show it, read by the built module, with the lines the
// page model gives written out by hand. The README lists the same cases.
#include "docgen/docgen.h"
#include "docgen/fc2_body.h"
#include "docgen/prowrite_body.h"
#include "docgen/write_body.h"
#include "page_capture.h"

namespace pfs::render::page {
namespace {

using test::PageCapture;
using Strings = std::vector<std::string>;

// A Write B document ten columns wide (columns 0 to 9).
Strings WriteLines(const docgen::Bytes &body,
                   docgen::WriteVariant variant = docgen::WriteVariant::WriteB)
{
    docgen::WriteDocument w;
    w.variant = variant;
    w.leftMargin = 1;
    w.rightMargin = 10;
    PageCapture pages;
    test::ReadInto(w.Build(body), pages);
    return pages.BodyText();
}

docgen::Bytes Body(std::initializer_list<std::string_view> lines, bool dropFirstLineEnd = true)
{
    docgen::Bytes b;
    if (dropFirstLineEnd) {
        b.push_back(docgen::kWriteLineEnd);
    }
    for (std::string_view l : lines) {
        docgen::Append(b, l);
        b.push_back(docgen::kWriteLineEnd);
    }
    b.push_back(docgen::kWriteDocumentEnd);
    return b;
}

TEST(LineCases, ALineThatEndedInASpace)
{
    // The original broke after "aaaa "; its trailing space counted in the
    // reader's test, so "bbbbb" was joined, and five plus five fit in ten.
    EXPECT_EQ(WriteLines(Body({"aaaa ", "bbbbb"})), (Strings{"aaaa bbbbb"}));
}

TEST(LineCases, AByte12InsideAWord)
{
    // The reader drops the 12 but its look-ahead counts it: "ab\x0c" "cd" is
    // five columns to the test, four on the page.
    EXPECT_EQ(WriteLines(Body({"xxxxx", "ab\x0c"
                                        "cd"})),
              (Strings{"xxxxx abcd"}));
}

TEST(LineCases, TheFirstBodyLineEndIsDropped)
{
    // The body's first byte 13 joins its first two lines without a space.
    EXPECT_EQ(WriteLines(Body({"Title", "next"}, false)), (Strings{"Titlenext"}));
}

TEST(LineCases, HardLinesWiderThanTheMargins)
{
    // Wider than the ten columns in the file; broken to fit on the page. A
    // word wider than the column is broken at the width.
    EXPECT_EQ(WriteLines(Body({"aaaa bbbb cccc", "xxxxxxxxxxxxxx"})),
              (Strings{"aaaa bbbb", "cccc", "xxxxxxxxxx", "xxxx"}));
}

TEST(LineCases, WritingAssistantsLoneBytesCountTwoToTheLookAhead)
{
    // A one-byte 0x82 (an e acute) at the end of "ab\x82" swallows the line
    // end in the look-ahead, which counts on into the next line: nine
    // columns, so the line was joined where the original broke it.
    docgen::Bytes body{docgen::kWriteLineEnd};
    docgen::Append(body, "xxxxx\r");
    docgen::Append(body, docgen::Bytes{'a', 'b', 0x82, docgen::kWriteLineEnd});
    docgen::Append(body, "cdefgh\r");
    body.push_back(docgen::kWriteDocumentEnd);
    EXPECT_EQ(WriteLines(body, docgen::WriteVariant::IbmWritingAssistant),
              (Strings{"xxxxx ab\u00E9", "cdefgh"}));
}

TEST(LineCases, FirstChoice2sFFSpace)
{
    // 0xFF with bit 0x08 of its attribute byte is passed as a space but is
    // part of the word to the look-ahead: "aaaa\xFF" "bb" is seven columns,
    // so it was joined after "xxxxx", where the page has room for "aaaa".
    docgen::FcDocument f;
    f.version = '2';
    f.leftMargin = 1;
    f.rightMargin = 10;
    docgen::Fc2Body body;
    body.Line("xxxxx").Text("aaaa").Raw({0xFF, 0x08}).Line("bb").End();
    PageCapture pages;
    test::ReadInto(f.Build(body.Build()), pages);
    EXPECT_EQ(pages.BodyText(), (Strings{"xxxxx aaaa", "bb"}));
}

TEST(LineCases, ProfessionalWriteSoftLineEndsAreStoredMarks)
{
    // Joined lines are a mark in the file, not a width test: lines the
    // original broke at twenty columns are filled again to the margins'
    // forty (best effort).
    docgen::WriteDocument w;
    w.variant = docgen::WriteVariant::ProWrite2;
    w.records = {docgen::MarginsRecord(1, 40)};
    const docgen::Bytes body = docgen::ProWriteBody()
                                   .Line(docgen::LineCode::Joined, "one two three four")
                                   .Line(docgen::LineCode::Joined, "five six seven")
                                   .Line(docgen::LineCode::Paragraph, "eight nine ten eleven")
                                   .End()
                                   .Build();
    PageCapture pages;
    test::ReadInto(w.Build(body), pages);
    EXPECT_EQ(pages.geometry.textColumns, 40);
    EXPECT_EQ(pages.BodyText(),
              (Strings{"one two three four five six seven eight", "nine ten eleven"}));
}

} // namespace
} // namespace pfs::render::page
