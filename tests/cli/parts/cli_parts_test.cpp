// The converter's own parts: the progress bar and the identification lines.
#include "cli/batch_mode.h"
#include "cli/identify_json.h"
#include "cli/progress.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pfs::cli {
namespace {

using nlohmann::json;

TEST(ProgressBar, ShowsCountRateAndTimeLeft)
{
    EXPECT_EQ(Progress::Bar(50, 200, 10.0, 80),
              "[##########..............................] 50/200  5.0 files/s  0:30 left");
    EXPECT_EQ(Progress::Bar(200, 200, 100.0, 80),
              "[########################################] 200/200  2.0 files/s  1:40");
    // A narrow terminal keeps the numbers and drops the bar.
    EXPECT_EQ(Progress::Bar(1, 3, 1.0, 30), " 1/3  1.0 files/s  0:02 left");
    EXPECT_LE(Progress::Bar(1, 3, 1.0, 10).size(), 10u);
}

TEST(Progress, WritesOnlyMessagesWhenNotATerminal)
{
    std::ostringstream err;
    Progress progress(err, false, 3);
    progress.Step();
    progress.Message("a.doc: not a PFS document");
    progress.Step();
    progress.Step();
    progress.Finish();
    EXPECT_EQ(err.str(), "a.doc: not a PFS document\n");
}

TEST(Progress, BarStepsAsideForMessagesAndIsClearedAtTheEnd)
{
    std::ostringstream err;
    Progress progress(err, true, 2);
    progress.Step();
    progress.Message("b.doc: the data ends before the end of the document");
    progress.Step();
    progress.Finish();
    const std::string s = err.str();
    EXPECT_NE(s.find("\r\x1b[Kb.doc: the data ends before the end of the document\n"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find(" 2/2 "), std::string::npos);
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
    EXPECT_EQ(json::parse(bad)["path"], "\xEF\xBF\xBD.doc");
}

TEST(BatchExitStatus, FromTheSummary)
{
    convert::BatchSummary s;
    s.converted = 3;
    s.notPfs = 2; // found in folders: not an error
    EXPECT_EQ(ExitStatusOf(s), 0);
    s.namedNotPfs = true;
    EXPECT_EQ(ExitStatusOf(s), 1);
    s = {};
    s.damaged = 1;
    EXPECT_EQ(ExitStatusOf(s), 1);
    s.interrupted = true;
    EXPECT_EQ(ExitStatusOf(s), 130);
}

} // namespace
} // namespace pfs::cli
