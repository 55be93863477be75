// A real Professional Write 2 document, written by the program itself (see
// the README beside it in the shared corpus). It is read from where the
// build was told the corpus lies; without it the test is skipped.
#include "body_reading.h"
#include "filter_instance.h"
#include "piecewise_reader.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace pfs::test {
namespace {

constexpr const char *kProgramAnalysis = PFS_CORPUS_DIR "/prowrite2-program-analysis.pw";

bool Load(const char *path, std::vector<uint8_t> &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The paragraphs of a reading: the characters between paragraph ends.
std::vector<std::string> Paragraphs(const Calls &calls)
{
    std::vector<std::string> out(1);
    for (const std::string &line : calls) {
        if (line.rfind("char ", 0) == 0) {
            out.back() += char(std::stoi(line.substr(5)));
        } else if (line == kParagraphEnd) {
            out.emplace_back();
        }
    }
    return out;
}

TEST(ProWriteCorpus, ProgramAnalysisReadsAsItsReadmeSays)
{
    std::vector<uint8_t> bytes;
    if (!Load(kProgramAnalysis, bytes)) {
        GTEST_SKIP() << "the real document is not there: " << kProgramAnalysis
                     << " (configure with -DPFS_CORPUS_DIR=<folder of the shared corpus>)";
    }
    FilterInstance inst(bytes);
    ASSERT_EQ(inst.Open(VW_FORMAT_PROFESSIONAL_WRITE2), 0);
    EXPECT_EQ(inst.State().variant, kVariantProWrite2);
    // The margins record at the body start holds columns 5 and 75.
    EXPECT_EQ(inst.State().leftMargin, 4);
    EXPECT_EQ(inst.State().rightMargin, 74);
    inst.Section();
    EXPECT_EQ(inst.ReadToEnd(10), 1);

    const Calls &calls = inst.rec.calls;
    EXPECT_FALSE(inst.rec.dataError) << Dump(calls);
    EXPECT_FALSE(inst.rec.badUserWords);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), kDocumentEnd);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), kDocumentEnd), 1);

    std::vector<std::string> paragraphs = Paragraphs(calls);
    ASSERT_GE(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[0], "Program Analysis");
    EXPECT_EQ(paragraphs[3], "Main Module");
    // The title is indented: its leading spaces became the paragraph's
    // indentation, announced just before its paragraph end.
    auto firstEnd = std::find(calls.begin(), calls.end(), kParagraphEnd);
    ASSERT_NE(firstEnd, calls.begin());
    EXPECT_EQ(*(firstEnd - 1), Indent(28, 28));

    std::string text = inst.rec.Text();
    for (const char *item :
         {"o Edit - Edit a value sequence.", "o Send - Send a value sequence to the controller.",
          "o DOS - Exits the program.", "Edit Module"}) {
        EXPECT_NE(text.find(item), std::string::npos) << item << "\n" << text;
    }

    // Taken in pieces, each resumed in a fresh instance, it reads the same.
    PiecewiseReading pieces = ReadInPieces(bytes, VW_FORMAT_PROFESSIONAL_WRITE2);
    EXPECT_TRUE(pieces.ended);
    EXPECT_EQ(Content(pieces.calls), Content(Cat({{"section 0 0 0"}, calls})));
}

} // namespace
} // namespace pfs::test
