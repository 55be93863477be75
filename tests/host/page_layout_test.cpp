// The page layout read from the filter's state block: the decoding and its
// plausibility rules, the header/footer rule, and what the built module's
// block gives for documents whose margins and running lines are known.
#include "docgen/docgen.h"
#include "host/document.h"
#include "host/page_layout.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>

namespace pfs::host {
namespace {

using Block = std::array<uint8_t, VW_SAVE_BLOCK_SIZE>;

Block MakeBlock(int16_t left, int16_t right, uint16_t hfPending)
{
    Block b{};
    auto put = [&](size_t at, uint16_t v) {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    };
    put(VW_SAVE_LEFT_MARGIN, uint16_t(left));
    put(VW_SAVE_RIGHT_MARGIN, uint16_t(right));
    put(VW_SAVE_HF_PENDING, hfPending);
    b[4] = 0x7F; // lastIndent and the fields after hfPending do not count
    b[VW_SAVE_TAB_COUNT] = 3;
    return b;
}

TEST(PageLayout, PlausibleBlocksAreDecoded)
{
    struct Case {
        int16_t left, right;
        uint16_t hf;
    } cases[] = {{9, 69, 0}, {4, 74, 0x000A}, {0, 1, 0x001F}, {0, 255, 0x0001}, {254, 255, 0x10}};
    for (const Case &c : cases) {
        const std::optional<PageLayout> l = DecodeSaveBlock(MakeBlock(c.left, c.right, c.hf));
        ASSERT_TRUE(l) << c.left << " " << c.right;
        EXPECT_EQ(*l, (PageLayout{c.left, c.right, c.hf}));
        EXPECT_EQ(l->TextColumns(), c.right - c.left + 1);
    }
}

TEST(PageLayout, ImplausibleBlocksGiveNothing)
{
    struct Case {
        int16_t left, right;
        uint16_t hf;
    } cases[] = {
        {10, 10, 0},                // a text column of one column less than nothing
        {20, 10, 0},                // left past right
        {-1, 60, 0},                // outside 0 to 255
        {0, 256, 0},                // outside 0 to 255
        {0, -32768, 0},  {0, 0, 0}, // what a zeroed block holds
        {9, 69, 0x0020}, {9, 69, 0x8002},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(DecodeSaveBlock(MakeBlock(c.left, c.right, c.hf)))
            << c.left << " " << c.right << " " << c.hf;
    }
    const Block good = MakeBlock(9, 69, 0);
    EXPECT_FALSE(DecodeSaveBlock(std::span(good.data(), good.size() - 1)));
    EXPECT_FALSE(DecodeSaveBlock({}));
}

TEST(PageLayout, FirstSubdocumentIsTheHeaderOnlyWhenAHeaderLineHadText)
{
    struct Case {
        uint16_t hf;
        RunningKind first;
    } cases[] = {
        {VW_HF_HEADER1 | VW_HF_FOOTER1, RunningKind::Header},
        {VW_HF_HEADER2, RunningKind::Header}, // a lone line 2 opens its own
        {VW_HF_FOOTER1, RunningKind::Footer},
        {VW_HF_FOOTER2, RunningKind::Footer},
        {0, RunningKind::Footer},
    };
    for (const Case &c : cases) {
        const PageLayout l{9, 69, c.hf};
        EXPECT_EQ(KindOfRunning(l, 0), c.first) << c.hf;
        EXPECT_EQ(KindOfRunning(l, 1), RunningKind::Footer) << c.hf;
        EXPECT_EQ(KindOfRunning(l, 7), RunningKind::Footer) << c.hf;
    }
}

// The layout the built module leaves in its block at opening.
class ModuleLayout : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        Result r = module.LoadFile(PFS_MODULE_PATH);
        ASSERT_TRUE(r) << r.Message();
    }

    std::optional<PageLayout> LayoutOf(std::vector<uint8_t> bytes)
    {
        MemoryStream stream(std::move(bytes));
        CallbackSink sink;
        Document doc(module);
        EXPECT_TRUE(doc.Open(stream, sink));
        return doc.Layout();
    }

    static Module module;
};

Module ModuleLayout::module;

TEST_F(ModuleLayout, WriteFamilyMarginsAndRunningLines)
{
    docgen::WriteDocument w;
    w.leftMargin = 6; // counted from 1 in the file
    w.rightMargin = 78;
    w.header2 = "page header";
    w.footer1 = " "; // a line of spaces counts
    EXPECT_EQ(LayoutOf(w.Build("Text\r\x0e")), (PageLayout{5, 77, VW_HF_HEADER2 | VW_HF_FOOTER1}));

    // The margins record at the body start is the layout of the page.
    w.records = {docgen::MarginsRecord(5, 75)};
    w.variant = docgen::WriteVariant::ProWrite2;
    w.header2 = "";
    EXPECT_EQ(LayoutOf(w.Build("Text\r\x0e")), (PageLayout{4, 74, VW_HF_FOOTER1}));
}

TEST_F(ModuleLayout, FirstChoiceMarginsAndImplausibleOnes)
{
    docgen::FcDocument f;
    f.leftMargin = 1;
    f.rightMargin = 80;
    f.footer2 = "Page";
    EXPECT_EQ(LayoutOf(f.Build(std::string_view("Text\x0c\x0e", 6))),
              (PageLayout{0, 79, VW_HF_FOOTER2}));

    f.leftMargin = 40;
    f.rightMargin = 30;
    EXPECT_FALSE(LayoutOf(f.Build(std::string_view("Text\x0c\x0e", 6))));
}

TEST_F(ModuleLayout, TheRealDocumentIsSeventyOneColumnsWide)
{
    const std::filesystem::path path =
        std::filesystem::path(PFS_CORPUS_DIR) / "prowrite2-program-analysis.pw";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is not there";
    }
    std::unique_ptr<Stream> stream;
    ASSERT_TRUE(OpenInput(path.string(), stream));
    CallbackSink sink;
    Document doc(module);
    ASSERT_TRUE(doc.Open(*stream, sink));
    ASSERT_TRUE(doc.Layout());
    EXPECT_EQ(doc.Layout()->leftMargin, 4);
    EXPECT_EQ(doc.Layout()->rightMargin, 74);
    EXPECT_EQ(doc.Layout()->TextColumns(), 71);
}

} // namespace
} // namespace pfs::host
