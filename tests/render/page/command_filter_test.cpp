// Commands left out of whole paragraphs (JSON under --drop-commands).
#include "page/command_filter.h"

#include <gtest/gtest.h>

namespace pfs::render::page {
namespace {

// Checks how DropCommandText edits a paragraph's pieces in place, and that it returns false when
// nothing but commands stood there.
TEST(CommandFilter, LeavesTheCommandsOutAndKeepsTheRest)
{
    const AttributeSet bold = AttributeBit(host::Attribute::Bold);
    Paragraph p;
    p.pieces = {Piece{false, 0, "go *JUSTIFY "}, Piece{false, bold, "YES*"}, Piece{true, bold, ""},
                Piece{false, bold, "on"}};
    // The command runs over two pieces of different attributes; the emptied "YES*" piece goes, so
    // four become three.
    ASSERT_TRUE(DropCommandText(p, false));
    ASSERT_EQ(p.pieces.size(), 3u);
    EXPECT_EQ(p.pieces[0].text, "go ");
    EXPECT_TRUE(p.pieces[1].isTab);
    EXPECT_EQ(p.pieces[2].text, "on");
    EXPECT_EQ(p.pieces[2].attributes, bold);

    Paragraph only;
    only.pieces = {Piece{false, 0, "*NEW PAGE* "}};
    EXPECT_TRUE(DropCommandText(only, false)); // no page break came: text
    EXPECT_EQ(only.pieces[0].text, "*NEW PAGE* ");
    EXPECT_FALSE(DropCommandText(only, true));

    // A paragraph empty from the start still returns true.
    Paragraph none;
    EXPECT_TRUE(DropCommandText(none, true));
}

} // namespace
} // namespace pfs::render::page
