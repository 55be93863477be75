/*
 * Checks which font files FindPdfFonts chooses from its default search, from candidate lists given
 * by the test, and from fontconfig alone. A missing regular face fails the search and fills the
 * error string, while a missing bold face only leaves its path empty. The cases that expect a
 * result need DejaVu Sans Mono installed.
 */
#include "pdf_fonts.h"

#include <gtest/gtest.h>

namespace pfs::render::pdf {
namespace {

TEST(PdfFonts, DebiansFacesAreFound)
{
    std::string error;
    const auto fonts = FindPdfFonts(error);
    ASSERT_TRUE(fonts) << error;
    EXPECT_EQ(fonts->regular, kPdfFontRegular);
    EXPECT_EQ(fonts->bold, kPdfFontBold);
}

TEST(PdfFonts, AMissingRegularFaceIsAnErrorThatNamesThePackage)
{
    const std::filesystem::path none[] = {"/nonexistent/DejaVuSansMono.ttf"};
    std::string error;
    // The false keeps fontconfig out; otherwise an installed face could still be found and no
    // error would arise.
    EXPECT_FALSE(FindPdfFonts(none, none, false, error));
    EXPECT_NE(error.find("DejaVu Sans Mono"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

TEST(PdfFonts, AMissingBoldFaceLeavesBoldToTheLibrary)
{
    // The first candidate does not exist, so the search has to go on to the second.
    const std::filesystem::path regular[] = {"/nonexistent/a.ttf", kPdfFontRegular};
    const std::filesystem::path bold[] = {"/nonexistent/b.ttf"};
    std::string error;
    const auto fonts = FindPdfFonts(regular, bold, false, error);
    ASSERT_TRUE(fonts) << error;
    EXPECT_EQ(fonts->regular, kPdfFontRegular);
    EXPECT_TRUE(fonts->bold.empty());
}

TEST(PdfFonts, FontconfigGivesOnlyTheFamilyItself)
{
    // Whatever fontconfig's configuration, the answer is DejaVu Sans Mono's
    // file or nothing.
    const std::filesystem::path none[] = {"/nonexistent/a.ttf"};
    std::string error;
    const auto fonts = FindPdfFonts(none, none, true, error);
    ASSERT_TRUE(fonts) << error;
    EXPECT_NE(fonts->regular.filename().string().find("DejaVuSansMono"), std::string::npos)
        << fonts->regular;
    if (!fonts->bold.empty()) {
        EXPECT_NE(fonts->bold.filename().string().find("Bold"), std::string::npos) << fonts->bold;
    }
}

} // namespace
} // namespace pfs::render::pdf
