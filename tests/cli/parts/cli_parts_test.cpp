// The converter's own parts: the progress bar and the identification lines.
#include "cli/batch_mode.h"
#include "cli/identify_json.h"
#include "cli/identify_walk.h"
#include "cli/progress.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace pfs::cli {
namespace {

using nlohmann::json;

TEST(ProgressBar, ShowsFilesAndBytesWithRateAndTimeLeftByBytes)
{
    // A quarter of the bytes in a quarter of the files: the bar and the
    // time left go by bytes.
    EXPECT_EQ(Progress::Bar(50, 200, 1000000, 4000000, 10.0, 110),
              "[##########..............................] 50/200 files  1.0 MB/4.0 MB  "
              "100.0 kB/s  0:30 left");
    // Most files done but few bytes: the big one is still to come.
    EXPECT_EQ(Progress::Bar(3, 4, 1000, 101000, 1.0, 110),
              "[........................................] 3/4 files  1.0 kB/101.0 kB  1.0 kB/s  "
              "1:40 left");
    EXPECT_EQ(Progress::Bar(200, 200, 4000000, 4000000, 100.0, 110),
              "[########################################] 200/200 files  4.0 MB/4.0 MB  "
              "40.0 kB/s  1:40");
    // A narrow terminal keeps the numbers and drops the bar.
    EXPECT_EQ(Progress::Bar(1, 3, 500, 1500, 1.0, 50),
              " 1/3 files  500 B/1.5 kB  500 B/s  0:02 left");
    EXPECT_LE(Progress::Bar(1, 3, 500, 1500, 1.0, 10).size(), 10u);
}

TEST(Progress, BarIsShownFromTheStartBeforeAnyFileIsDone)
{
    std::ostringstream err;
    Progress progress(err, true, 7, 7000);
    EXPECT_NE(err.str().find(" 0/7 files  0 B/7.0 kB"), std::string::npos) << err.str();
    progress.Finish();
}

TEST(Progress, WritesOnlyMessagesWhenNotATerminal)
{
    std::ostringstream err;
    Progress progress(err, false, 3, 300);
    progress.Step(100);
    progress.Message("a.doc: not a PFS document");
    progress.Step(100);
    progress.Step(100);
    progress.Finish();
    EXPECT_EQ(err.str(), "a.doc: not a PFS document\n");
}

TEST(Progress, BarStepsAsideForMessagesAndIsClearedAtTheEnd)
{
    std::ostringstream err;
    Progress progress(err, true, 2, 200);
    progress.Step(100);
    progress.Message("b.doc: the data ends before the end of the document");
    progress.Step(100);
    progress.Finish();
    const std::string s = err.str();
    EXPECT_NE(s.find("\r\x1b[Kb.doc: the data ends before the end of the document\n"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find(" 2/2 files "), std::string::npos);
    EXPECT_TRUE(s.ends_with("\r\x1b[K"));
}

TEST(IdentifyJson, OneObjectPerLine)
{
    EXPECT_EQ(json::parse(IdentifyJsonLine("a \"b\".doc", 1058, "PFS: First Choice 3.0")),
              json::parse(R"({"path":"a \"b\".doc","pfs":true,"formatId":1058,
                "format":"PFS: First Choice 3.0","pronom":"fmt/1283",
                "mime":"application/x-pfs-first-choice"})"));
    EXPECT_EQ(json::parse(IdentifyJsonLine("w", 1016, "IBM Writing Assistant"))["pronom"], nullptr);
    EXPECT_EQ(json::parse(IdentifyJsonNotPfs("x.txt")),
              json::parse(R"({"path":"x.txt","pfs":false,"formatId":null,"format":null,
                "pronom":null,"mime":null})"));
    const std::string bad = IdentifyJsonError("\xFF.doc", "Permission denied");
    EXPECT_EQ(bad.find('\n'), std::string::npos);
    // A name that is not UTF-8 is percent-encoded, so its bytes can be had back.
    EXPECT_EQ(json::parse(bad),
              json::parse(R"({"path":"%FF.doc","path_encoded":true,"error":"Permission denied"})"));
}

// The walk of the Siegfried and DROID forms: each folder before what it
// holds, names sorted, depth first, each entry knowing its folder; a folder
// that cannot be read keeps its errno and the walk goes on.
TEST(IdentifyWalk, FoldersBeforeTheirNamesDepthFirstWithTheirParents)
{
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("identify_walk_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "top/b-locked");
    fs::create_directories(root / "top/a");
    for (const char *name : {"top/a/x.doc", "top/b-locked/y.doc", "top/c.doc"}) {
        std::ofstream(root / name) << "x";
    }
    const convert::FolderReader read = [](const fs::path &folder,
                                          std::vector<convert::FolderEntry> &entries) {
        return folder.filename() == "b-locked" ? EACCES : convert::ReadFolder(folder, entries);
    };
    const std::string top = (root / "top").string();
    const std::vector<WalkEntry> got = WalkForIdentification({top, "gone.doc"}, read);
    struct Want {
        std::string path;
        bool folder;
        std::optional<size_t> parent;
        int error;
    };
    const Want want[] = {{top, true, std::nullopt, 0},    {top + "/a", true, 0, 0},
                         {top + "/a/x.doc", false, 1, 0}, {top + "/b-locked", true, 0, EACCES},
                         {top + "/c.doc", false, 0, 0},   {"gone.doc", false, std::nullopt, 0}};
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(want[i].path);
        EXPECT_EQ(got[i].path, want[i].path);
        EXPECT_EQ(got[i].folder, want[i].folder);
        EXPECT_EQ(got[i].parent, want[i].parent);
        EXPECT_EQ(got[i].folderError, want[i].error);
        EXPECT_FALSE(got[i].special);
    }
    fs::remove_all(root);
}

} // namespace
} // namespace pfs::cli
