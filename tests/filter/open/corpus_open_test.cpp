// Opening a real Professional Write 2 document from the shared folder of real
// documents: the check that our reading of the header and the body start
// matches a file the program wrote. Skipped where the folder is absent.
#include "open_helpers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pfs::test {
namespace {

TEST(CorpusOpen, ProfessionalWrite2Document)
{
    const std::string path = std::string(PFS_CORPUS_DIR) + "/prowrite2-program-analysis.pw";
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        GTEST_SKIP() << "no real document at " << path;
    }
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    FilterInstance inst(bytes);
    FileInfo info{};
    ASSERT_EQ(inst.Open(VW_FORMAT_PROFESSIONAL_WRITE2, &info), 0);
    const FilterState &st = inst.State();
    EXPECT_EQ(st.variant, kVariantProWrite2);
    EXPECT_STREQ(info.formatName, "Professional Write 2");
    // Its first record after the byte 12 at 1024 sets columns 5 and 75.
    EXPECT_EQ(st.leftMargin, 4);
    EXPECT_EQ(st.rightMargin, 74);
    EXPECT_EQ(st.tabCount, 0);
    EXPECT_EQ(st.hfPending, 0);
    // Two records lie between the byte 12 and the body.
    EXPECT_EQ(Position(inst), 1045u);
    EXPECT_EQ(NextByte(inst), bytes[1045]);
}

} // namespace
} // namespace pfs::test
