// Opening: the host's file information, the state that opening leaves, where
// a Write-family body starts and the records before it, and documents that
// end too early.
#include "global_option.h"
#include "open/record.h"
#include "open/stream_open.h"
#include "open_helpers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace pfs::test {
namespace {

using docgen::FcDocument;
using docgen::MarginsRecord;
using docgen::Record;
using docgen::WriteDocument;
using docgen::WriteVariant;

// Fills the host's record before opening. The value is neither 0 nor a character of the names, so
// a byte that opening writes can be told from one that it leaves alone.
constexpr uint8_t kUntouched = 0xCD;

struct InfoCase {
    int16_t formatId;
    const char *name;
};

TEST(OpenFileInfo, NameFollowsTheHostsFormatId)
{
    // The last four entries share one name: 1058 is the id of First Choice 3.0, and ids without an
    // entry of their own, such as 0, 1018 and -1, fall back to it.
    const InfoCase cases[] = {
        {1012, "PFS: WRITE A"},          {1013, "PFS: WRITE B"},
        {1014, "Professional Write 1"},  {1015, "Professional Write 2"},
        {1016, "IBM Writing Assistant"}, {1017, "PFS: First Choice 2.0"},
        {1058, "PFS: First Choice 3.0"}, {0, "PFS: First Choice 3.0"},
        {1018, "PFS: First Choice 3.0"}, {-1, "PFS: First Choice 3.0"},
    };
    // The document is a First Choice one: the name does not depend on it.
    const Bytes doc = FcDocument{}.Build();
    for (const InfoCase &c : cases) {
        FilterInstance inst(doc);
        FileInfo info;
        // The record is marked before opening, not cleared, since a cleared one would hide zeros
        // written past the name.
        std::memset(&info, kUntouched, sizeof info);
        ASSERT_EQ(inst.Open(c.formatId, &info), 0);

        EXPECT_EQ(info.size, 120u);
        EXPECT_EQ(info.version, 0x10100u);
        size_t n = std::strlen(c.name);
        // The length is passed because the check of the terminator is a separate one below; a
        // missing terminator would otherwise make the comparison run on into the fill bytes.
        EXPECT_EQ(std::string(info.formatName, n), c.name) << c.formatId;
        EXPECT_EQ(info.formatName[n], '\0');
        // Nothing else of the host's record is written.
        for (uint8_t b : info.reserved) {
            EXPECT_EQ(b, kUntouched);
        }
        // Starts behind the terminator: the name is stored with its one zero and is not padded to
        // the size of the field.
        for (size_t i = n + 1; i < sizeof info.formatName; ++i) {
            EXPECT_EQ(uint8_t(info.formatName[i]), kUntouched) << c.formatId << " at " << i;
        }
    }
}

TEST(OpenFileInfo, RejectedDocumentGetsItToo)
{
    // Zeros match no signature, so the opening fails, yet the size and the name must be there for
    // the host.
    FilterInstance inst(Bytes(700, 0));
    FileInfo info{};
    EXPECT_EQ(inst.Open(1013, &info), -1);
    EXPECT_EQ(info.size, 120u);
    EXPECT_STREQ(info.formatName, "PFS: WRITE B");
}

TEST(OpenFileInfo, NullInfoStillOpens)
{
    FilterInstance inst(WriteDocument{}.Build("x"));
    EXPECT_EQ(inst.Open(1014, nullptr), 0);
    // The host's id asks for Professional Write 1, but the variant comes from the signature in the
    // document, which the builder sets to Write B by default.
    EXPECT_EQ(inst.State().variant, kVariantWriteB);
}

TEST(OpenState, FirstChoiceDocument)
{
    FcDocument doc;
    FilterInstance inst(doc.Build("Body"));
    ASSERT_EQ(inst.Open(), 0);
    const FilterState &st = inst.State();
    EXPECT_EQ(st.variant, kVariantFirstChoice);
    EXPECT_EQ(st.skipLineEnd, 0);
    EXPECT_EQ(st.startValue, 24);
    EXPECT_EQ(st.input, inst.handle);
    // Each text starts one byte after its length byte, and the four lines lie 82 bytes apart: 29,
    // 111, 193, 275.
    EXPECT_EQ((std::vector<uint32_t>(st.hfTextPos, st.hfTextPos + 4)),
              (std::vector<uint32_t>{29, 111, 193, 275}));
    // The fields are joined with OR, so the result is 0 only if each of them is 0.
    EXPECT_EQ(st.charAttr | st.hfAttr | st.inHeaderFooter | st.pwHide, 0);
    EXPECT_EQ(st.lastIndent, 0);
    EXPECT_EQ(st.subdocCount, 0u);
    // The First Choice body begins right after the 512-byte header; there is no mark to look for.
    EXPECT_EQ(Position(inst), 512u);
    EXPECT_EQ(NextByte(inst), 'B');
}

TEST(OpenState, WriteFamilyDocument)
{
    for (WriteVariant v :
         {WriteVariant::WriteA, WriteVariant::WriteB, WriteVariant::IbmWritingAssistant,
          WriteVariant::ProWrite1, WriteVariant::ProWrite2}) {
        WriteDocument doc;
        doc.variant = v;
        FilterInstance inst(doc.Build("Body"));
        ASSERT_EQ(inst.Open(), 0);
        const FilterState &st = inst.State();
        EXPECT_EQ(st.skipLineEnd, 1);
        EXPECT_EQ(st.startValue, 24);
        // The distances differ here: 74 bytes from the first to the second line of a pair, and 82
        // from the header pair to the footer pair.
        EXPECT_EQ((std::vector<uint32_t>(st.hfTextPos, st.hfTextPos + 4)),
                  (std::vector<uint32_t>{329, 403, 485, 559}));
        // The header takes 1024 bytes and the mark one. To learn that no record follows, the
        // reader has to look at the next byte, and the position shows that it was given back.
        EXPECT_EQ(Position(inst), 1025u);
        EXPECT_EQ(NextByte(inst), 'B');
    }
}

// Opening clears the whole record first: an instance whose state is full of
// leftovers ends up exactly as a fresh one.
TEST(OpenState, SecondOpenStartsFromAClearedRecord)
{
    // A tab and a header line give the state values other than 0, so the comparison below covers
    // more than a cleared record.
    WriteDocument doc;
    doc.variant = WriteVariant::ProWrite1;
    doc.tabs = {{8}};
    doc.header1 = "Head";
    const Bytes bytes = doc.Build("x");

    FilterInstance fresh(bytes);
    ASSERT_EQ(fresh.Open(), 0);

    FilterInstance reused(bytes);
    ASSERT_EQ(reused.Open(), 0);
    // Overwrites the input pointer too, so the second opening must set it again before it reads
    // anything.
    std::memset(&reused.State(), 0x5A, sizeof(FilterState));
    ASSERT_EQ(reused.Open(), 0);

    FilterState a = fresh.State();
    FilterState b = reused.State();
    // Each instance has its own input, so the pointers differ by nature and are removed from both
    // copies before the bytes are compared.
    a.input = nullptr;
    b.input = nullptr;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

// Ways the input meets the document: the buffer size and the host's delivery.
struct Blocks {
    const char *label;
    std::optional<uint32_t> units;
    uint32_t maxDelivery;
};
const Blocks kBlocks[] = {
    {"default buffer", std::nullopt, 0}, {"1 KB buffer", 1, 0}, {"7-byte deliveries", 1, 7}};

struct BodyCase {
    const char *label;
    Bytes preamble;             // from 1024, before the byte 12
    std::vector<Bytes> records; // after the byte 12
    Bytes body;
    // Stored columns count from 1, so the header's 10 and 70 appear as 9 and 69 where no record
    // changes them.
    int16_t left, right; // margins after opening, counted from 0
    uint16_t first;      // the body's first byte
};

void PrintTo(const BodyCase &c, std::ostream *os)
{
    *os << c.label;
}

class BodyStart : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyStart, FollowsTheFirstMarkAndItsRecords)
{
    const BodyCase &c = GetParam();
    WriteDocument doc; // margins 10 and 70 in the header
    doc.preamble = c.preamble;
    doc.records = c.records;
    // A 1 KB buffer refills at 1024, and a host that delivers 7 bytes a
    // time refills inside the records: the byte given back to the body must
    // survive both.
    for (const Blocks &blocks : kBlocks) {
        // The units must be set before the instance is built, because its input exists from then
        // on and has its buffer size from its creation.
        ScopedBufferUnits units(blocks.units);
        FilterInstance inst(doc.Build(c.body));
        inst.stream.maxDelivery = blocks.maxDelivery;
        ASSERT_EQ(inst.Open(), 0);
        EXPECT_EQ(inst.State().leftMargin, c.left) << blocks.label;
        EXPECT_EQ(inst.State().rightMargin, c.right) << blocks.label;
        EXPECT_EQ(NextByte(inst), c.first) << blocks.label;
    }
}

// The length byte counts the 7 and itself. A length of 2 leaves no room for a type, but the type
// byte is still taken, so {7, 2, 9} uses three bytes. A margins record of length 3 still takes
// both columns, 21 and 61, which become 20 and 60. One with four data bytes uses the first two and
// skips 0xAA and 0xBB. A 7 starts a record only directly after the mark or after another record;
// elsewhere it is text.
INSTANTIATE_TEST_SUITE_P(
    Records,
    BodyStart,
    ::testing::Values(
        BodyCase{"no records", {}, {}, {'H'}, 9, 69, 'H'},
        BodyCase{
            "text before the mark", {0x41}, {MarginsRecord(11, 71)}, {0x47, 0x48}, 10, 70, 0x47},
        BodyCase{"other record skipped whole", {}, {Record(2, {1, 2, 3, 4, 5})}, {'Z'}, 9, 69, 'Z'},
        BodyCase{"record shorter than its type", {}, {{0x07, 0x02, 0x09}}, {'Z'}, 9, 69, 'Z'},
        BodyCase{"margins record shorter than five",
                 {},
                 {{0x07, 0x03, 0x01, 21, 61}},
                 {'Z'},
                 20,
                 60,
                 'Z'},
        BodyCase{"margins record with more data",
                 {},
                 {Record(1, {5, 50, 0xAA, 0xBB})},
                 {'Z'},
                 4,
                 49,
                 'Z'},
        BodyCase{"several records, the last margins win",
                 {},
                 {MarginsRecord(3, 30), Record(9, {7, 7}), MarginsRecord(6, 60)},
                 {'Z'},
                 5,
                 59,
                 'Z'},
        BodyCase{"a 7 after other text is body", {}, {}, {'A', 0x07, 0x05, 0x01, 2, 3}, 9, 69, 'A'},
        BodyCase{"a second mark is body", {}, {}, {0x0C, 'A'}, 9, 69, 0x0C},
        BodyCase{"bytes 7 before the mark are not records",
                 {0x07, 0x05, 0x01, 2, 3},
                 {},
                 {'Z'},
                 9,
                 69,
                 'Z'}));

// From 1024: a text byte, the mark, a margins record for columns 11 and 71, the body.
TEST(BodyStartBytes, MarginsRecordAfterTheMark)
{
    WriteDocument doc;
    // Without the builder's own mark the bytes given to Build start at 1024, so the test spells
    // out the mark and the record itself.
    doc.withBodyMark = false;
    FilterInstance inst(doc.Build(Bytes{0x41, 0x0C, 0x07, 0x05, 0x01, 0x0B, 0x47, 0x48}));
    ASSERT_EQ(inst.Open(), 0);
    EXPECT_EQ(inst.State().leftMargin, 10);
    // 0x47 is also the letter G, but it lies inside the record and is column 71, stored as 70. The
    // body starts with the byte after it.
    EXPECT_EQ(inst.State().rightMargin, 70);
    EXPECT_EQ(NextByte(inst), 0x48);
}

TEST(BodyStartBytes, MarkInsideTheHeaderDoesNotCount)
{
    WriteDocument doc;
    // One mark lies well inside the header and one on its last byte, 1023. The search must begin
    // at 1024, otherwise the body would start at the text after the first of them.
    doc.patches = {{1000, {0x0C, 'h', 'd', 'r'}}, {1023, {0x0C}}};
    doc.preamble = {'p', 'r', 'e'};
    FilterInstance inst(doc.Build("Body"));
    ASSERT_EQ(inst.Open(), 0);
    EXPECT_EQ(NextByte(inst), 'B');
}

TEST(BodyStartBytes, RecordReaderLeavesTheInputAfterTheRecord)
{
    // The length of 8 includes the 7 that is no longer in the data. Seven bytes remain: the
    // length, the type and five of data, which leaves the input at the N.
    Bytes bytes = {0x08, 0x02, 1, 2, 3, 4, 5, 'N'}; // the 7 was read already
    FilterInstance inst(bytes);
    inst.State().input = inst.handle;
    ReadRecord(&inst.State());
    EXPECT_EQ(NextByte(inst), 'N');
}

// Documents that end too early open all the same; the input stays in the
// document, never an endless search.
struct ShortCase {
    const char *label;
    Bytes document;
    int16_t left, right;
};

void PrintTo(const ShortCase &c, std::ostream *os)
{
    *os << c.label;
}

Bytes WriteNoMark(Bytes after)
{
    WriteDocument doc;
    // Leaves out the byte 12, so each case decides whether there is a mark and where the data
    // after the header stops.
    doc.withBodyMark = false;
    return doc.Build(after);
}

class ShortBody : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortBody, OpensWithTheInputAtTheEnd)
{
    const ShortCase &c = GetParam();
    for (const Blocks &blocks : kBlocks) {
        ScopedBufferUnits units(blocks.units);
        FilterInstance inst(c.document);
        inst.stream.maxDelivery = blocks.maxDelivery;
        ASSERT_EQ(inst.Open(), 0);
        EXPECT_EQ(inst.State().leftMargin, c.left) << blocks.label;
        EXPECT_EQ(inst.State().rightMargin, c.right) << blocks.label;
        // The byte given back to the body is the end of the data here. Giving it back must not
        // step onto the last real byte, or this read would return that byte.
        EXPECT_EQ(NextByte(inst), kEndOfData) << blocks.label;
        // Neither the search, the skipping of a record nor the reads at the end may carry the
        // position past the size of the document.
        EXPECT_EQ(Position(inst), c.document.size()) << blocks.label;
        inst.Read(); // a read of nothing must not fault
    }
}

// In the cut margins record the left column 0x0B gives 10. The right one is missing and reads as
// 0xFFFF, which is -1 in 16 signed bits, and taking one off gives -2. Where the length is cut off,
// no margins are read and those of the header stay. The record of length 255 has one data byte;
// skipping the rest stops at the end of the data.
INSTANTIATE_TEST_SUITE_P(
    Bad,
    ShortBody,
    ::testing::Values(ShortCase{"no byte 12 at all", WriteNoMark({'a', 'b', 'c'}), 9, 69},
                      ShortCase{"header alone", WriteNoMark({}), 9, 69},
                      ShortCase{"ends at the mark", WriteNoMark({0x0C}), 9, 69},
                      ShortCase{"ends in a record's length", WriteNoMark({0x0C, 0x07}), 9, 69},
                      ShortCase{"ends in a margins record",
                                WriteNoMark({0x0C, 0x07, 0x05, 0x01, 0x0B}), 10, -2},
                      ShortCase{"record longer than the rest",
                                WriteNoMark({0x0C, 0x07, 0xFF, 0x02, 'a'}), 9, 69}));

TEST(ShortDocument, WriteHeaderCutShort)
{
    WriteDocument doc;
    doc.variant = WriteVariant::ProWrite1;
    doc.header1 = "Top";
    doc.footer1 = "Foot";
    // The cut at 700 keeps the signature at 641 and the lines before it, while the alignment words
    // at 822 and 824 and the attribute bytes at 828 and 830 are lost.
    FilterInstance inst(Truncated(doc.Build("x"), 700));
    ASSERT_EQ(inst.Open(), 0);
    const FilterState &st = inst.State();
    EXPECT_EQ(st.hfLen[0], 3);
    EXPECT_EQ(st.hfLen[2], 4);
    EXPECT_EQ(st.hfPending, kHfHeader1 | kHfFooter1);
    // The alignment words and attribute bytes lie beyond the end.
    EXPECT_EQ(st.headerAlign, kHfAlignLeft);
    EXPECT_EQ(st.footerAlign, kHfAlignLeft);
    // A missing byte reads as 0xFFFF, and its low half is kept in the 8-bit field. The missing
    // alignment words are no known code and give left.
    EXPECT_EQ(st.headerAttr, 0xFF);
    EXPECT_EQ(st.footerAttr, 0xFF);
    EXPECT_EQ(NextByte(inst), kEndOfData);
    inst.Read();
}

TEST(ShortDocument, FirstChoiceHeaderCutShort)
{
    FcDocument doc;
    doc.header1 = "Top";
    doc.tabs = {4};
    FilterInstance inst(Truncated(doc.Build("x"), 19)); // up to the version byte
    ASSERT_EQ(inst.Open(), 0);
    const FilterState &st = inst.State();
    EXPECT_EQ(st.fcVersion, 3);
    for (int16_t len : st.hfLen) {
        // The length bytes are missing and read as 0xFFFF, which is -1 in the signed field. A line
        // counts as pending only with a length above 0, so code that uses hfLen has to expect
        // negative values.
        EXPECT_EQ(len, -1);
    }
    EXPECT_EQ(st.hfPending, 0);
    EXPECT_EQ(st.headerAlign, kHfAlignLeft);
    // The missing letters equal neither U nor B, so no flag is set, unlike in the Write family,
    // where the raw byte is stored.
    EXPECT_EQ(st.footerAttr | st.headerAttr, 0);
    // A tab map beyond the end marks every column, up to the room of the table.
    ASSERT_EQ(st.tabCount, 99);
    EXPECT_EQ(st.tabPos[98], 98);
    EXPECT_EQ(st.tabPos[99], kTabEnd);
    EXPECT_EQ(NextByte(inst), kEndOfData);
    inst.Read();
}

TEST(ShortDocument, EmptyAndTinyDocumentsAreRejected)
{
    // The largest size, 646, ends one byte before the last character of the signature at 641. The
    // sizes 9 and 17 end before and inside the place of the First Choice signature.
    for (size_t size : {0, 1, 9, 17, 400, 646}) {
        WriteDocument doc;
        FilterInstance inst(Truncated(doc.Build("x"), size));
        FileInfo info{};
        EXPECT_EQ(inst.Open(1012, &info), -1) << size;
        EXPECT_EQ(inst.State().variant, kVariantNone);
        EXPECT_STREQ(info.formatName, "PFS: WRITE A");
        // Drops the calls recorded so far, so the comparison below sees those of this read alone.
        inst.rec.Clear();
        inst.Read();
        // After a rejected opening a read must still be harmless to the host: it makes these two
        // property calls and delivers no text.
        EXPECT_EQ(inst.rec.calls, (Calls{"property 21 0 0 0", "property 23 0 0 0"}));
    }
}

} // namespace
} // namespace pfs::test
