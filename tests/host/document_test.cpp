// Driving a document through a module: against the fake module, whose
// documents are scripts of callbacks (fake_module.c), and against the
// built module for what it refuses.
#include "event_log.h"
#include "host/document.h"
#include "host/event_collector.h"
#include "script_document.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace pfs::host {
namespace {

using Lines = std::vector<std::string>;

class FakeModule : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        Result r = module.LoadFile(FAKE_MODULE);
        ASSERT_TRUE(r) << r.Message();
    }

    // Opens the script and reads it with the event log behind a collector.
    Result Run(std::string_view script)
    {
        stream = std::make_unique<MemoryStream>(test::ScriptDocument(script));
        Result r = doc.Open(*stream, collector);
        return r ? doc.ReadToEnd() : r;
    }

    // Opens the script and makes at most maxReads reads; the last result.
    Result RunBounded(std::string_view script, int maxReads)
    {
        stream = std::make_unique<MemoryStream>(test::ScriptDocument(script));
        Result r = doc.Open(*stream, collector);
        for (int i = 0; r && i < maxReads; ++i) {
            r = doc.Read();
            if (r.status != Status::Paused) {
                return r;
            }
        }
        return r;
    }

    static Module module;
    std::unique_ptr<MemoryStream> stream;
    test::EventLog log;
    EventCollector collector{log};
    Document doc{module};
};

Module FakeModule::module;

TEST_F(FakeModule, ReadsToTheEndOfTheDocument)
{
    Result r = Run("{Head.}#Dear Sir,.Yours^.$");
    EXPECT_EQ(r.status, Status::Ok) << r.Message();
    EXPECT_TRUE(doc.Ended());
    EXPECT_EQ(log.lines, (Lines{"begin 1015 Professional Write 2", "subdoc 0", "text Head", "para",
                                "subdoc-end", "tabs 720", "text Dear Sir,", "para", "text Yours",
                                "page", "para", "end"}));
}

TEST_F(FakeModule, TheModuleFindsTheHostsOptionRoutine)
{
    ASSERT_TRUE(Run("@$"));
    // 64 units of 1024 bytes, passed back as a character: '@' is 64.
    EXPECT_EQ(log.lines[1], "text @");
}

TEST_F(FakeModule, ADataErrorEndsTheDocument)
{
    Result r = Run("Part one.Half!More.$");
    EXPECT_EQ(r.status, Status::DataEnded);
    EXPECT_EQ(r.Message(), "the data ends before the end of the document");
    EXPECT_TRUE(doc.Ended());
    EXPECT_EQ(log.lines.back(), "data-error 9");
}

TEST_F(FakeModule, AReadWithoutProgressEndsWithAnError)
{
    // '~' returns without a callback and without moving; so does the end
    // of a script that never reports the document's end.
    for (std::string_view script : {"Text.~never read.$", "Text without an end"}) {
        Result r = RunBounded(script, 3);
        EXPECT_EQ(r.status, Status::NoProgress) << script;
        EXPECT_TRUE(doc.Ended());
    }
}

TEST_F(FakeModule, ReadsThatCallBackButDoNotGetFurtherHaveOneAllowance)
{
    // '<' never moves; '>' moves on at every 60th read, which must not
    // renew the allowance each time. Reads are counted here, so that a
    // guard that fails ends the test by its assertions.
    struct Case {
        std::string_view script;
        int reads; // at most, with the document's first read
    } cases[] = {
        {"Text.<", Document::kMaxStalledReads + 2},
        {"Text.>>>>>>>>>>$", Document::kMaxStalledReads + 3},
    };
    for (const Case &c : cases) {
        log.lines.clear();
        Result r = RunBounded(c.script, 10 * 60 + 10);
        EXPECT_EQ(r.status, Status::NoProgress) << c.script;
        EXPECT_TRUE(doc.Ended()) << c.script;
        long begun = std::count_if(log.lines.begin(), log.lines.end(),
                                   [](const std::string &l) { return l.rfind("subdoc ", 0) == 0; });
        EXPECT_GT(begun, 1) << c.script;
        EXPECT_LE(begun, c.reads) << c.script;
    }
}

TEST_F(FakeModule, ASinkThatThrowsStopsTheReadInsideTheModule)
{
    struct Throwing : test::EventLog {
        void ParagraphEnd() override { throw std::runtime_error("disk full"); }
    } sink;
    EventCollector throwingCollector(sink);
    stream = std::make_unique<MemoryStream>(test::ScriptDocument("One.Two.Three.$"));
    ASSERT_TRUE(doc.Open(*stream, throwingCollector));
    Result r = doc.ReadToEnd();
    EXPECT_EQ(r.status, Status::CallbackFailed);
    EXPECT_EQ(r.detail, "disk full");
    // The read stopped at the first paragraph end.
    EXPECT_EQ(sink.lines, (Lines{"begin 1015 Professional Write 2", "text One"}));
}

TEST_F(FakeModule, TheCancelCheckStopsAtAParagraphEnd)
{
    int asked = 0;
    doc.SetCancelCheck([&] { return ++asked == 2; });
    Result r = Run("One.Two.Three.$");
    EXPECT_EQ(r.status, Status::Cancelled);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(log.lines.back(), "para");
}

TEST_F(FakeModule, PausedReadsAndABookmarkResumedInANewInstance)
{
    stream = std::make_unique<MemoryStream>(test::ScriptDocument("One.Two.Three.$"));
    ASSERT_TRUE(doc.Open(*stream, collector));
    EXPECT_EQ(doc.Read(true).status, Status::Paused);
    EXPECT_EQ(doc.Read(true).status, Status::Paused);
    Bookmark mark = doc.Save();
    EXPECT_EQ(doc.ReadToEnd().status, Status::Ok);
    doc.Close();

    test::EventLog later;
    EventCollector laterCollector(later);
    Document resumed(module);
    ASSERT_TRUE(resumed.Resume(*stream, laterCollector, mark));
    EXPECT_EQ(resumed.ReadToEnd().status, Status::Ok);
    EXPECT_EQ(later.lines, (Lines{"text Three", "para", "end"}));
}

TEST_F(FakeModule, ReadingAfterTheEndOrWithoutADocument)
{
    Document none(module);
    EXPECT_EQ(none.Read().status, Status::NotOpen);
    ASSERT_TRUE(Run("$"));
    EXPECT_EQ(doc.Read().status, Status::Ok);
}

TEST(BuiltModule, RefusesWhatIsNotAPfsDocument)
{
    Module module;
    ASSERT_TRUE(module.LoadFile(PFS_MODULE_PATH));
    test::EventLog log;
    EventCollector collector(log);
    struct Case {
        const char *label;
        std::vector<uint8_t> bytes;
        const char *detail;
    } cases[] = {
        {"empty", {}, "the file is empty"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, ""},
        {"zeros", std::vector<uint8_t>(2048, 0), ""},
    };
    for (const Case &c : cases) {
        MemoryStream s(c.bytes);
        Document doc(module);
        Result r = doc.Open(s, collector);
        EXPECT_EQ(r.status, Status::NotPfsDocument) << c.label;
        EXPECT_EQ(r.detail, c.detail) << c.label;
        EXPECT_FALSE(doc.IsOpen());
    }
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
} // namespace pfs::host
