// Header and footer delivery: sub-documents and their numbers, attributes
// and alignment of the lines, the texts as stored, the stop that leaves a
// sub-document open, and the input put back for the body.
#include "callbacks.h"
#include "filter_instance.h"
#include "global_option.h"
#include "input/input_buffer.h"
#include "readers/attributes.h"
#include "readers/header_footer.h"
#include "trace_notation.h"

#include <gtest/gtest.h>
#include <string>

namespace pfs::test {
namespace {

enum Slot { kHeader1, kHeader2, kFooter1, kFooter2 };
constexpr uint16_t kPendingFlag[] = {kHfHeader1, kHfHeader2, kHfFooter1, kHfFooter2};

// A document as opening leaves it: the body first, then the texts of the
// header and footer lines, which the state points at.
struct HfDoc {
    std::string body = "The body text of the letter.";
    std::string lines[4]; // header 1, header 2, footer 1, footer 2
    uint8_t headerAttr = 0;
    uint8_t footerAttr = 0;
    uint8_t headerAlign = kHfAlignLeft;
    uint8_t footerAlign = kHfAlignLeft;
};

std::vector<uint8_t> Bytes(const HfDoc &doc)
{
    std::string all = doc.body;
    for (const std::string &line : doc.lines) {
        all += line;
    }
    return {all.begin(), all.end()};
}

struct HfReader {
    FilterInstance f;
    FilterState &st;

    // bodyAt: how far the body reader had read when the phase begins.
    explicit HfReader(const HfDoc &doc, uint32_t bodyAt = 0) : f(Bytes(doc)), st(f.State())
    {
        st.input = f.handle;
        uint32_t at = uint32_t(doc.body.size());
        for (int i = 0; i < 4; ++i) {
            st.hfTextPos[i] = at;
            st.hfLen[i] = int16_t(doc.lines[i].size());
            if (!doc.lines[i].empty()) {
                st.hfPending |= kPendingFlag[i];
            }
            at += uint32_t(doc.lines[i].size());
        }
        st.headerAttr = doc.headerAttr;
        st.footerAttr = doc.footerAttr;
        st.headerAlign = doc.headerAlign;
        st.footerAlign = doc.footerAlign;
        for (uint32_t i = 0; i < bodyAt; ++i) {
            (void)InputGetByte(f.handle);
        }
    }

    // The start of a read as every body reader runs it, up to the body.
    // False when the host's stop ended the read inside the phase.
    bool Phase()
    {
        while (st.hfPending != 0) {
            EmitIndent(&st, 0, 0);
            EmitAlignment(&st, VW_ALIGN_LEFT);
            if (HeaderFooterStep(&st) == 0) {
                return false;
            }
        }
        return true;
    }
};

const std::string kStep[] = {trace::Property(VW_PROP_INDENT, 0, 0, 0),
                             trace::Property(VW_PROP_ALIGNMENT, VW_ALIGN_LEFT, 0, 0)};
Calls Step()
{
    return {std::begin(kStep), std::end(kStep)};
}
Calls Begin(uint32_t n)
{
    return {trace::SubdocBegin(VW_SUBDOC_HEADER_FOOTER, n, 0)};
}
Calls End()
{
    return {trace::SubdocEnd(VW_SUBDOC_HEADER_FOOTER, -1)};
}
Calls Brk()
{
    return {trace::Break(VW_BREAK_PARAGRAPH, 0)};
}
Calls Attr(int subcode, int on)
{
    return {trace::Property(VW_PROP_ATTRIBUTE, subcode, on, 0)};
}
Calls Align(int align)
{
    return {trace::Property(VW_PROP_ALIGNMENT, align, 0, 0)};
}

TEST(HeaderFooterStep, TwoLineHeaderAndOneLineFooterComeWholeWhateverTheBreakAnswers)
{
    HfDoc doc;
    doc.lines[kHeader1] = "Quarterly report";
    doc.lines[kHeader2] = "Draft";
    doc.lines[kFooter1] = "Confidential";
    doc.headerAttr = kAttrBold | kAttrUnderline;
    doc.headerAlign = kHfAlignCenter;
    doc.footerAlign = kHfAlignRight;
    Calls headerOn = Cat({Attr(2, 1), Attr(4, 1), Align(VW_ALIGN_CENTER)});
    Calls expected =
        Cat({Step(), Begin(0), headerOn, Chars("Quarterly report"), Brk(),           //
             Step(), headerOn, Chars("Draft"), Brk(), Attr(2, 0), Attr(4, 0), End(), //
             Step(), Begin(1), Align(VW_ALIGN_RIGHT), Chars("Confidential"), Brk(), End()});
    for (uint16_t answer : {0, 1, 2}) {
        HfReader r(doc, 3);
        r.f.rec.onBreak = [answer](int16_t, int16_t) { return answer; };
        EXPECT_TRUE(r.Phase()) << "break answers " << answer;
        EXPECT_EQ(r.f.rec.calls, expected) << "break answers " << answer << '\n'
                                           << Dump(r.f.rec.calls);
        EXPECT_EQ(r.st.hfPending, 0);
        EXPECT_EQ(r.st.inHeaderFooter, 0);
        EXPECT_EQ(r.st.subdocCount, 2u);
        EXPECT_EQ(InputTell(r.f.handle), 3u);
        EXPECT_EQ(InputGetByte(r.f.handle), ' ');
        EXPECT_FALSE(r.f.rec.badUserWords);
    }
}

// Each line takes the attributes and alignment of its own kind: the other
// kind's fields hold values that would show if they were taken instead.
TEST(HeaderFooterStep, LineAttributesAndAlignment)
{
    struct Case {
        uint8_t attr;
        uint8_t align;
        Calls on;
        Calls off;
    } cases[] = {
        {0x03, kHfAlignCenter, Cat({Attr(2, 1), Attr(4, 1), Align(VW_ALIGN_CENTER)}),
         Cat({Attr(2, 0), Attr(4, 0)})},
        {0x18, kHfAlignRight, Align(VW_ALIGN_RIGHT), {}}, // 0x08 and 0x10 are never switched
        {0x05, kHfAlignLeft, Cat({Attr(4, 1), Attr(3, 1)}), Cat({Attr(4, 0), Attr(3, 0)})},
        {0x1F, 7, Cat({Attr(2, 1), Attr(4, 1), Attr(3, 1)}),
         Cat({Attr(2, 0), Attr(4, 0), Attr(3, 0)})},
        {0x00, 3, {}, {}},
    };
    for (const Case &c : cases) {
        for (bool footer : {false, true}) {
            HfDoc doc;
            doc.lines[footer ? kFooter1 : kHeader1] = "Title";
            (footer ? doc.footerAttr : doc.headerAttr) = c.attr;
            (footer ? doc.footerAlign : doc.headerAlign) = c.align;
            (footer ? doc.headerAttr : doc.footerAttr) = 0x1F & ~c.attr;
            (footer ? doc.headerAlign : doc.footerAlign) = c.align == 2 ? 0 : 2;
            HfReader r(doc);
            EXPECT_TRUE(r.Phase());
            // A footer alone is sub-document 0 as well.
            EXPECT_EQ(r.f.rec.calls,
                      Cat({Step(), Begin(0), c.on, Chars("Title"), Brk(), c.off, End()}))
                << "attr " << int(c.attr) << " align " << int(c.align) << " footer " << footer
                << '\n'
                << Dump(r.f.rec.calls);
            EXPECT_EQ(r.st.hfAttr, c.attr);
        }
    }
}

TEST(HeaderFooterStep, TextIsPassedByteForByteWithoutDecoding)
{
    const std::string text("A\x80\xC4\xFF\x0C\x0D*N*\x00\x0E\x01z", 14);
    HfDoc doc;
    doc.lines[kHeader1] = text;
    HfReader r(doc);
    EXPECT_TRUE(r.Phase());
    EXPECT_EQ(r.f.rec.calls, Cat({Step(), Begin(0), Chars(text), Brk(), End()}))
        << Dump(r.f.rec.calls);
}

TEST(HeaderFooterStep, TextBeyondTheEndOfTheDataIsPassedAsTheEndValue)
{
    HfDoc doc;
    doc.lines[kHeader1] = "AB";
    HfReader r(doc, 3);
    r.st.hfLen[kHeader1] = 5; // the length runs past the last byte
    EXPECT_TRUE(r.Phase());
    const std::string end = trace::Char(kEndOfData);
    EXPECT_EQ(r.f.rec.calls, Cat({Step(), Begin(0), Chars("AB"), {end, end, end}, Brk(), End()}))
        << Dump(r.f.rec.calls);
    EXPECT_EQ(InputTell(r.f.handle), 3u);
    EXPECT_EQ(InputGetByte(r.f.handle), doc.body[3]);
}

// The body of the document lies across several input blocks; the header
// texts lie after it, so every step leaves the block the body stands in.
TEST(HeaderFooterStep, InputIsPutBackExactlyWhereItStood)
{
    ScopedBufferUnits smallBlocks(1);
    HfDoc doc;
    doc.body.clear();
    for (int i = 0; i < 3000; ++i) {
        doc.body += char('a' + i % 26);
    }
    doc.lines[kHeader1] = "Header one";
    doc.lines[kHeader2] = "Header two";
    doc.lines[kFooter2] = "Footer two";
    const std::vector<uint8_t> bytes = Bytes(doc);
    for (uint32_t at : {0u, 7u, 1023u, 1024u, 2047u, 2999u, uint32_t(bytes.size())}) {
        HfReader r(doc, at);
        EXPECT_TRUE(r.Phase());
        EXPECT_EQ(r.f.rec.Text(), "Header oneHeader twoFooter two");
        ASSERT_EQ(InputTell(r.f.handle), at);
        for (uint32_t i = at; i < at + 40; ++i) {
            uint16_t want = i < bytes.size() ? bytes[i] : kEndOfData;
            ASSERT_EQ(InputGetByte(r.f.handle), want) << "from " << at << ", byte " << i;
        }
    }
}

// A line 2 without its line 1 has a sub-document of its own, and the stop
// asked for after it is honoured: the read ends with the sub-document open,
// and the first step of the next read closes it.
TEST(HeaderFooterStep, LoneSecondLineStopsAndTheNextReadClosesIt)
{
    struct Case {
        Slot lone;
        Calls nextRead; // after the closing, what the rest of the phase gives
    } cases[] = {
        {kHeader2,
         Cat({Step(), Begin(1), Attr(2, 1), Chars("Page end"), Brk(), Attr(2, 0), End()})},
        {kFooter2, {}},
    };
    for (const Case &c : cases) {
        HfDoc doc;
        doc.lines[c.lone] = "Draft";
        if (c.lone == kHeader2) {
            doc.lines[kFooter1] = "Page end";
        }
        doc.headerAttr = doc.footerAttr = kAttrBold | kAttr08;
        HfReader r(doc, 2);
        r.f.rec.StopAtEveryParagraph();

        EXPECT_FALSE(r.Phase());
        EXPECT_EQ(r.f.rec.calls, Cat({Step(), Begin(0), Attr(2, 1), Chars("Draft"), Brk()}))
            << Dump(r.f.rec.calls);
        uint16_t still = c.lone == kHeader2 ? kHfFooter1 : 0;
        EXPECT_EQ(r.st.hfPending, kHfOpenSubdoc | still);
        EXPECT_EQ(r.st.inHeaderFooter, 0);
        EXPECT_EQ(InputTell(r.f.handle), 2u);

        r.f.rec.Clear();
        AnnounceAttributes(&r.st);
        EXPECT_TRUE(r.Phase());
        Calls announce = Cat({Attr(2, 0), Attr(4, 0), Attr(3, 0), Attr(11, 0), Attr(10, 0)});
        EXPECT_EQ(r.f.rec.calls, Cat({announce, Step(), Attr(2, 0), End(), c.nextRead}))
            << Dump(r.f.rec.calls);
        EXPECT_EQ(r.st.hfPending, 0);
        EXPECT_EQ(InputTell(r.f.handle), 2u);
    }
}

TEST(HeaderFooterStep, LoneSecondLineClosesAtOnceWhenTheHostGoesOn)
{
    HfDoc doc;
    doc.lines[kFooter2] = "Draft";
    HfReader r(doc);
    EXPECT_TRUE(r.Phase());
    EXPECT_EQ(r.f.rec.calls, Cat({Step(), Begin(0), Chars("Draft"), Brk(), End()}));
}

// A restored block can carry bits that name no line; the body reader calls
// the step while any bit is set, so they must not outlive it.
TEST(HeaderFooterStep, PendingBitsThatNameNoLineAreDropped)
{
    HfDoc doc;
    doc.lines[kHeader1] = "Title";
    HfReader r(doc);
    r.st.hfPending |= 0x0020;
    EXPECT_EQ(HeaderFooterStep(&r.st), 1);
    EXPECT_EQ(r.st.hfPending, 0x0020);
    EXPECT_EQ(HeaderFooterStep(&r.st), 1);
    EXPECT_EQ(r.st.hfPending, 0);
    EXPECT_EQ(r.f.rec.calls, Cat({Begin(0), Chars("Title"), Brk(), End()}));
}

} // namespace
} // namespace pfs::test
