// Reading the bundled examples in pieces: stop at every paragraph end, take
// a bookmark, and go on from it in a new instance, as a viewer that opens a
// document in the middle does. The pieces together hold the same text,
// paragraph ends and page breaks as one read from start to end.
#include "host/document.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pfs::host {
namespace {

// Keeps what the reader's output is made of; the announcements that every
// read repeats (attributes, tab stops, indentation) are left out.
struct Content : CallbackSink {
    std::string seen;
    void Char(uint16_t ch) override { seen += "c" + std::to_string(ch) + " "; }
    void Break(int16_t kind, int16_t) override { seen += kind == 1 ? "\n" : "<end>\n"; }
    void PageBreak(int32_t) override { seen += "<page>"; }
    void DataError(int32_t code) override { seen += "<error " + std::to_string(code) + ">"; }
};

std::vector<std::filesystem::path> Examples()
{
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(PFS_EXAMPLES_DIR, ec)) {
        if (e.path().extension() == ".doc") {
            found.push_back(e.path());
        }
    }
    return found;
}

TEST(BookmarkExamples, PiecesInNewInstancesMakeTheWholeDocument)
{
    std::vector<std::filesystem::path> examples = Examples();
    if (examples.empty()) {
        GTEST_SKIP() << "no examples in " << PFS_EXAMPLES_DIR;
    }
    Module module;
    ASSERT_TRUE(module.LoadFile(PFS_MODULE_PATH));
    for (const std::filesystem::path &path : examples) {
        std::ifstream in(path, std::ios::binary);
        MemoryStream stream(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));

        Content whole;
        Document doc(module);
        ASSERT_TRUE(doc.Open(stream, whole)) << path;
        ASSERT_EQ(doc.ReadToEnd().status, Status::Ok) << path;
        doc.Close();

        Content pieces;
        Document first(module);
        ASSERT_TRUE(first.Open(stream, pieces));
        Result r = first.Read(true);
        Bookmark mark = first.Save();
        first.Close();
        int reads = 1;
        while (r.status == Status::Paused && reads < 10000) {
            Document next(module);
            ASSERT_TRUE(next.Resume(stream, pieces, mark)) << path;
            r = next.Read(true);
            mark = next.Save();
            ++reads;
        }
        EXPECT_EQ(r.status, Status::Ok) << path;
        EXPECT_GT(reads, 10) << path; // the letter has many paragraphs
        EXPECT_EQ(pieces.seen, whole.seen) << path;
    }
}

} // namespace
} // namespace pfs::host
