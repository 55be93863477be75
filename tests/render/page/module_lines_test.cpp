// Lines break where the original broke them: documents wrapped by a greedy
// fill at their margins, read by the built module and laid out again, give
// back the same lines; and the real document's one soft line end.
#include "docgen/docgen.h"
#include "docgen/fc2_body.h"
#include "docgen/write_body.h"
#include "page_capture.h"

#include <filesystem>
#include <random>

namespace pfs::render::page {
namespace {

using test::PageCapture;
using Strings = std::vector<std::string>;

// Paragraphs of words wrapped greedily into lines of at most width columns,
// each paragraph's first line indented by its own count, a blank line after
// every paragraph.
Strings WrappedLines(uint32_t seed, int32_t width, int paragraphs)
{
    // A fixed seed gives the same text on every run, so a failure reported with its seed can be
    // repeated.
    std::mt19937 rng(seed);
    Strings lines;
    for (int p = 0; p < paragraphs; ++p) {
        const int words = 5 + int(rng() % 40);
        // About one paragraph in three starts with five spaces. The line is then not empty before
        // its first word, so lineHasWord, not the length, decides on breaks and spaces.
        std::string line(rng() % 3 == 0 ? 5 : 0, ' ');
        bool lineHasWord = false;
        for (int w = 0; w < words; ++w) {
            std::string word;
            const int length = 1 + int(rng() % 12);
            for (int k = 0; k < length; ++k) {
                word += char('a' + rng() % 26);
            }
            // The 1 is the space before the word. A first word is placed untested, but an indent
            // of 5 and a word of at most 12 make 17, well within the narrowest width used here,
            // 33.
            if (lineHasWord && int32_t(line.size() + 1 + word.size()) > width) {
                lines.push_back(line);
                line.clear();
                lineHasWord = false;
            }
            line += lineHasWord ? " " + word : word;
            lineHasWord = true;
        }
        lines.push_back(line);
        lines.emplace_back();
    }
    return lines;
}

TEST(ModuleLines, WriteLinesComeBackWhereTheyWereBroken)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        docgen::WriteDocument w;
        w.leftMargin = 1 + seed % 12;
        // The width comes to 31 + 2 * seed, from 33 to 71 columns, while the left margin moves
        // between 1 and 12.
        w.rightMargin = uint16_t(w.leftMargin + 30 + seed * 2);
        const int32_t width = w.rightMargin - w.leftMargin + 1;
        const Strings lines = WrappedLines(seed, width, 6);
        docgen::WriteBody body;
        // The first line end of a Write body is dropped on reading; without this spare one the
        // first two lines would be joined without a space.
        body.LineEnd();
        for (const std::string &l : lines) {
            body.Line(l);
        }
        PageCapture pages;
        test::ReadInto(w.Build(body.End().Build()), pages);
        EXPECT_EQ(pages.geometry.textColumns, width);
        // Equal lines need both halves to agree on the width: the reader joins lines where the
        // next word had no room, and the page model must break again at the same words.
        EXPECT_EQ(pages.BodyText(), lines) << "seed " << seed;
    }
}

TEST(ModuleLines, FirstChoice2LinesComeBackWhereTheyWereBroken)
{
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        docgen::FcDocument f;
        f.version = '2';
        f.leftMargin = 1 + seed % 5;
        f.rightMargin = uint16_t(f.leftMargin + 40 + seed);
        const int32_t width = f.rightMargin - f.leftMargin + 1;
        // The shifted seed gives texts other than those of the Write test; the widths run from 42
        // to 51.
        const Strings lines = WrappedLines(seed + 100, width, 5);
        docgen::Fc2Body body;
        for (const std::string &l : lines) {
            body.Line(l);
        }
        PageCapture pages;
        test::ReadInto(f.Build(body.End().Build()), pages);
        EXPECT_EQ(pages.BodyText(), lines) << "seed " << seed;
    }
}

TEST(ModuleLines, TheRealDocumentBreaksAfterDisplaysThe)
{
    const std::filesystem::path path =
        std::filesystem::path(PFS_CORPUS_DIR) / "prowrite2-program-analysis.pw";
    // A missing corpus file skips the test instead of failing it.
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is not there";
    }
    std::unique_ptr<host::Stream> stream;
    ASSERT_TRUE(host::OpenInput(path.string(), stream));
    PageCapture pages;
    test::ReadInto(*stream, pages);
    EXPECT_EQ(pages.geometry.textColumns, 71);
    const Strings body = pages.BodyText();
    const auto at = std::find_if(body.begin(), body.end(), [](const std::string &l) {
        return l.find("The Main module initializes") != std::string::npos;
    });
    // Has to come before at + 1 is formed, which is not allowed on the end iterator; the next
    // check does the same for reading the second line.
    ASSERT_NE(at, body.end());
    ASSERT_NE(at + 1, body.end());
    // This line is 70 columns of the 71, so "title" has no room.
    EXPECT_EQ(*at, "    The Main module initializes the operating parameters, displays the");
    EXPECT_EQ(*(at + 1), "title screen and main menu, and processes main menu user input.");
}

} // namespace
} // namespace pfs::render::page
