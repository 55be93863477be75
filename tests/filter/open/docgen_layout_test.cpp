// The document builder places every field where the formats keep it. These
// checks read the built bytes directly, so a builder fault cannot hide behind
// a matching fault of the filter's header readers.
#include "docgen/docgen.h"

#include <gtest/gtest.h>
#include <string>

namespace pfs::docgen {
namespace {

// Reads a word with its low byte first: 0x34 at 12 and 0x12 at 13 give 0x1234. Nothing checks the
// range, so the tests assert the size of the document before they call this.
uint16_t WordAt(const Bytes &b, size_t at)
{
    return uint16_t(b[at] | (b[at + 1] << 8));
}

std::string TextAt(const Bytes &b, size_t at, size_t n)
{
    return std::string(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
}

TEST(DocgenWrite, FieldsLieAtTheirOffsets)
{
    // The fields get different values, so that two fields written in each other's place are
    // noticed. The two unequal bytes of 0x1234 also show the byte order.
    WriteDocument doc;
    doc.variant = WriteVariant::ProWrite1;
    doc.leftMargin = 5;
    doc.rightMargin = 0x1234;
    doc.tabs = {{40}, {8, WriteTab::Decimal}};
    doc.header1 = "Top";
    doc.footer2 = HfLine("Bottom", 200);
    doc.headerAlign = kAlignRight;
    doc.footerAlign = 0x0103;
    doc.headerAttr = 0x02;
    doc.footerAttr = 0x11;
    doc.records = {MarginsRecord(11, 71)};
    Bytes b = doc.Build("AB");

    // The header, the byte 12, the five-byte margins record and the two bytes of the body.
    ASSERT_EQ(b.size(), 1024u + 1 + 5 + 2);
    EXPECT_EQ(WordAt(b, 10), 5);
    EXPECT_EQ(WordAt(b, 12), 0x1234);
    // The kinds of the tabs take two bytes a slot from 16 and their columns two bytes a slot from
    // 172. The room between is 156 bytes, which makes 78 slots.
    EXPECT_EQ(b[16], 0x0F);
    EXPECT_EQ(b[18], 0x10);
    EXPECT_EQ(b[20], 0x00); // slot 2 holds no tab
    EXPECT_EQ(WordAt(b, 172), 40);
    EXPECT_EQ(WordAt(b, 174), 8);
    EXPECT_EQ(b[328], 3);
    EXPECT_EQ(TextAt(b, 329, 3), "Top");
    EXPECT_EQ(b[402], 0);
    // A length given with the line is stored as it stands, here 200 for a text of six characters.
    EXPECT_EQ(b[558], 200);
    EXPECT_EQ(TextAt(b, 559, 6), "Bottom");
    EXPECT_EQ(b[640], 6);
    EXPECT_EQ(TextAt(b, 641, 6), "TYPE 3");
    EXPECT_EQ(b[648], 4);
    EXPECT_EQ(TextAt(b, 649, 4), "2.00");
    EXPECT_EQ(WordAt(b, 822), 2);
    EXPECT_EQ(WordAt(b, 824), 0x0103);
    EXPECT_EQ(b[828], 0x02);
    EXPECT_EQ(b[830], 0x11);
    EXPECT_EQ(b[1024], 12);
    // A record is the byte 7, its length, its type and its data. The length counts the whole
    // record, so two columns make 5.
    EXPECT_EQ((Bytes{b.begin() + 1025, b.begin() + 1030}), (Bytes{7, 5, 1, 11, 71}));
    EXPECT_EQ(TextAt(b, 1030, 2), "AB");
}

TEST(DocgenWrite, SignaturesAndVersions)
{
    struct Case {
        WriteVariant variant;
        const char *signature;
        char version;
    } cases[] = {{WriteVariant::WriteA, "WRD PC", '1'},
                 {WriteVariant::WriteB, "WRD PC", '2'},
                 {WriteVariant::IbmWritingAssistant, "IBM   ", '2'},
                 {WriteVariant::ProWrite1, "TYPE 3", '2'},
                 {WriteVariant::ProWrite2, "TYPE 4", '2'}};
    for (const Case &c : cases) {
        WriteDocument doc;
        doc.variant = c.variant;
        Bytes b = doc.Header();
        ASSERT_EQ(b.size(), 1024u);
        EXPECT_EQ(TextAt(b, 641, 6), c.signature);
        EXPECT_EQ(b[649], c.version) << c.signature;
    }
    // A signature and a version set by hand take the place of those that belong to the variant.
    WriteDocument custom;
    custom.signature = "TYPE 2";
    custom.version = '1';
    Bytes b = custom.Header();
    EXPECT_EQ(TextAt(b, 641, 6), "TYPE 2");
    EXPECT_EQ(b[649], '1');
}

TEST(DocgenWrite, RefusesWhatCannotBeWritten)
{
    WriteDocument doc;
    doc.tabs.resize(79);
    EXPECT_THROW((void)doc.Header(), std::invalid_argument);
    // 78 tabs fill the slots exactly. The document is valid again from here, so the next refusal
    // can come only from the header line.
    doc.tabs.resize(78);
    EXPECT_NO_THROW((void)doc.Header());
    doc.header1 = std::string(74, 'x'); // 73 bytes of room before 402
    EXPECT_THROW((void)doc.Header(), std::invalid_argument);
    doc.header1 = "";
    // The text starts at 559, and 81 bytes reach up to 640, where the length byte of the signature
    // lies.
    doc.footer2 = std::string(81, 'x'); // up to the signature's length byte
    EXPECT_NO_THROW((void)doc.Header());
    doc.footer2 = std::string(82, 'x');
    EXPECT_THROW((void)doc.Header(), std::invalid_argument);
}

TEST(DocgenFc, FieldsLieAtTheirOffsets)
{
    FcDocument doc;
    doc.leftMargin = 1;
    doc.rightMargin = 65;
    doc.header2 = "Head";
    doc.footer1 = HfLine("", 90);
    doc.headerAlign = 'R';
    doc.footerAlign = 'C';
    doc.footerAttr = "UB";
    doc.headerAttr = "B";
    doc.tabs = {0, 2, 23, 247};
    Bytes b = doc.Build("x");

    ASSERT_EQ(b.size(), 513u);
    EXPECT_EQ(WordAt(b, 0), 1);
    EXPECT_EQ(WordAt(b, 2), 65);
    EXPECT_EQ(TextAt(b, 9, 10), "GERBILDOC3");
    EXPECT_EQ(b[110], 4);
    EXPECT_EQ(TextAt(b, 111, 4), "Head");
    EXPECT_EQ(b[192], 90);
    EXPECT_EQ(b[356], 'R');
    EXPECT_EQ(b[357], 'C');
    EXPECT_EQ(TextAt(b, 359, 2), "UB");
    // An attribute of one letter is filled up with a space to the two bytes of its field.
    EXPECT_EQ(TextAt(b, 363, 2), "B ");
    // Bit b of byte n stands for column n * 8 + b. Columns 0 and 2 give 0x01 + 0x04, column 23 is
    // bit 7 of byte 2, and column 247 is bit 7 of byte 30.
    EXPECT_EQ(b[366], 0x05);
    EXPECT_EQ(b[368], 0x80);
    EXPECT_EQ(b[366 + 30], 0x80);
    EXPECT_EQ(b[512], 'x');
}

TEST(DocgenFc, TabMapFormFollowsTheVersion)
{
    FcDocument doc;
    doc.tabs = {10};
    doc.version = '2';
    EXPECT_EQ(doc.Header()[366 + 1], 0x04); // bit 2 of byte 1
    doc.version = '1';
    Bytes bytes = doc.Header();
    // In the byte form each column has a byte of its own, so column 10 is byte 10 and byte 1 stays
    // empty.
    EXPECT_EQ(bytes[366 + 10], 0x01);
    EXPECT_EQ(bytes[366 + 1], 0x00);
    // A form set by hand wins over the one that follows from the version.
    doc.tabForm = TabMapForm::Bits;
    EXPECT_EQ(doc.Header()[366 + 1], 0x04);
    // The byte form ends at column 98, so 99 has no place in it, though a bit map could hold it.
    doc.tabs = {99};
    doc.tabForm = TabMapForm::Bytes;
    EXPECT_THROW((void)doc.Header(), std::invalid_argument);
}

TEST(Docgen, PatchesComeLast)
{
    FcDocument doc;
    // The first patch overwrites the signature that the builder wrote. The second lies beyond the
    // 512-byte header and makes the document grow to 601 bytes.
    doc.patches = {{9, ToBytes("gerbildoc")}, {600, {0xAA}}};
    Bytes b = doc.Build();
    EXPECT_EQ(TextAt(b, 9, 9), "gerbildoc");
    ASSERT_EQ(b.size(), 601u);
    EXPECT_EQ(b[600], 0xAA);
}

} // namespace
} // namespace pfs::docgen
