// First Choice bodies read the same whatever the size of the input buffer:
// the 2.0 word look-ahead and the embedded commands read ahead and step
// back, also across a refill of the buffer.
#include "docgen/fc2_body.h"
#include "docgen/fc3_body.h"
#include "fc_reading.h"
#include "global_option.h"

#include <gtest/gtest.h>
#include <string>

namespace pfs::test {
namespace {

using docgen::Bytes;
using docgen::Fc2Body;
using docgen::Fc3Body;
namespace fc_attr = docgen::fc_attr;

// Words of every length from 1 to 12, some bold, a command now and then: line
// ends and look-aheads fall at every offset of a 1024-byte buffer.
std::string Word(int i)
{
    return std::string(size_t(1 + i % 12), char('a' + i % 26));
}

Bytes Fc2Long()
{
    Fc2Body body;
    for (int i = 0; i < 900; ++i) {
        body.Text(Word(i), i % 5 == 0 ? fc_attr::kBold : 0);
        if (i % 97 == 0) {
            body.Text(" *JY NO*");
        }
        if (i % 4 == 3) {
            body.LineEnd(i % 8 == 7 ? Fc2Body::Double : Fc2Body::Single);
        } else {
            body.Text(" ");
        }
    }
    docgen::FcDocument doc;
    doc.version = '2';
    doc.leftMargin = 1;
    doc.rightMargin = 31;
    return doc.Build(body.End().Build());
}

Bytes Fc3Long()
{
    Fc3Body body;
    for (int i = 0; i < 900; ++i) {
        body.BeginLine(i % 3 == 2 ? Fc3Body::ParagraphEndHeader() : Fc3Body::WrappedHeader())
            .Text(Word(i), i % 5 == 0 ? fc_attr::kUnderline : 0)
            .Text(i % 97 == 0 ? " *PRINTER 27*" : " x")
            .EndLine();
    }
    docgen::FcDocument doc;
    doc.version = '3';
    return doc.Build(body.End().Build());
}

TEST(FcBuffer, SmallAndLargeBuffersGiveTheSameCalls)
{
    struct Case {
        const char *name;
        Bytes document;
        int16_t formatId;
    } cases[] = {
        {"First Choice 2.0", Fc2Long(), VW_FORMAT_FIRST_CHOICE_2},
        {"First Choice 3.0", Fc3Long(), VW_FORMAT_FIRST_CHOICE_3},
    };
    for (const Case &c : cases) {
        ASSERT_GT(c.document.size(), 4096u) << c.name;
        Calls large;
        {
            ScopedBufferUnits units(64);
            FilterInstance inst(c.document);
            OpenAndRead(inst, c.formatId);
            EXPECT_TRUE(inst.rec.documentEnded) << c.name;
            EXPECT_FALSE(inst.rec.dataError) << c.name;
            large = inst.rec.calls;
        }
        ScopedBufferUnits units(1);
        FilterInstance inst(c.document);
        OpenAndRead(inst, c.formatId);
        EXPECT_EQ(large, inst.rec.calls) << c.name;
        EXPECT_GT(inst.stream.reads, 4) << c.name << ": the small buffer was refilled";
    }
}

} // namespace
} // namespace pfs::test
