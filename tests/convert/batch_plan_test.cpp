/*
 * Checks how a list of files and folders becomes a batch plan, in which each item carries an input
 * and either its output path or the reason it is refused. The tests lay out small trees in a
 * scratch folder, call PlanBatch and compare items by position, so the order of the plan is part
 * of what they fix. The options' callbacks let a test decide what counts as a document, make a
 * folder fail while it is read, or ask the planning to stop.
 */
#include "convert/batch_plan.h"
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pfs::convert {
namespace {
namespace fs = std::filesystem;

// A scratch folder of files, removed at the end of the test.
class ScratchTree : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfs_plan_"};
    void SetUp() override { root_ = scratch_.Path(); }
    // Makes the parent folders as needed, so a single call can build a deep tree, and returns the
    // full path for tests that name the file directly. The content is one byte, enough for tests
    // that plan by name and place.
    fs::path File(const std::string &relative)
    {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
        return p;
    }
    fs::path root_;
};

// The input's folder is dropped and only the last extension is replaced, so a.b.fc becomes
// a.b.json. With the third argument true the new extension is appended instead; a name without an
// extension comes out the same either way.
TEST(OutputName, ReplacesTheExtensionOrAddsOne)
{
    EXPECT_EQ(OutputName("dir/LETTER.DOC", ".html"), "LETTER.html");
    EXPECT_EQ(OutputName("memo", ".rtf"), "memo.rtf");
    EXPECT_EQ(OutputName("a.b.fc", ".json"), "a.b.json");
    EXPECT_EQ(OutputName("dir/LETTER.DOC", ".html", true), "LETTER.DOC.html");
    EXPECT_EQ(OutputName("memo", ".rtf", true), "memo.rtf");
}

// Without keepExtension both files would ask for out/LETTER.txt, and the second would be refused
// as a duplicate.
TEST_F(ScratchTree, KeptExtensionsGiveOneOutputPerInput)
{
    File("docs/LETTER.DOC");
    File("docs/LETTER.PW");
    PlanOptions options{root_ / "out", ".txt", true};
    options.keepExtension = true;
    const auto items = PlanBatch({root_ / "docs"}, options);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].output, root_ / "out/LETTER.DOC.txt");
    EXPECT_EQ(items[1].output, root_ / "out/LETTER.PW.txt");
    EXPECT_TRUE(items[0].planError.empty() && items[1].planError.empty());
}

// Paths are kept relative to the folder given, so "docs" itself does not appear under the output
// folder. The files are created out of order to show that the plan is sorted: a.wrt comes before
// b.doc.
TEST_F(ScratchTree, FolderKeepsItsLayoutUnderTheOutputFolder)
{
    File("docs/b.doc");
    File("docs/sub/deeper/a.fc");
    File("docs/a.wrt");
    const auto items = PlanBatch({root_ / "docs"}, {root_ / "out", ".html", true});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].input, root_ / "docs/a.wrt");
    EXPECT_EQ(items[0].output, root_ / "out/a.html");
    EXPECT_EQ(items[1].output, root_ / "out/b.html");
    EXPECT_EQ(items[2].output, root_ / "out/sub/deeper/a.html");
    for (const auto &item : items) {
        EXPECT_FALSE(item.named);
        EXPECT_TRUE(item.planError.empty()) << item.planError;
    }
}

// A file named as an argument loses its folder: x/one.doc goes to out/one.rtf, not out/x/one.rtf.
// It is also marked as named, unlike files found by walking a folder.
TEST_F(ScratchTree, NamedFilesGoStraightIntoTheOutputFolder)
{
    const fs::path a = File("x/one.doc");
    const auto items = PlanBatch({a}, {root_ / "out", ".rtf", false});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].named);
    EXPECT_EQ(items[0].output, root_ / "out/one.rtf");
}

// A refused argument keeps its place in the plan and does not stop the ones after it. The folder
// is refused because the third option, which allows walking, is false here.
TEST_F(ScratchTree, EachBadArgumentIsAnItemOfItsOwn)
{
    File("docs/a.doc");
    const auto items = PlanBatch({root_ / "missing.doc", root_ / "docs", File("ok.doc")},
                                 {root_ / "out", ".html", false});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].planError, "no such file or folder");
    EXPECT_EQ(items[1].planError, "is a folder (use -r)");
    EXPECT_TRUE(items[2].planError.empty());
}

// docs/a.doc comes first and takes out/a.json. Both docs/a.fc and more/a.doc lead to the same
// path, so each stays in the plan with an error; the clash is found within one folder and across
// two arguments.
TEST_F(ScratchTree, TwoInputsForOneOutputRefuseTheSecond)
{
    File("docs/a.doc");
    File("docs/a.fc");
    File("more/a.doc");
    const auto items = PlanBatch({root_ / "docs", root_ / "more"}, {root_ / "out", ".json", true});
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].planError.empty());
    EXPECT_NE(items[1].planError.find("would overwrite"), std::string::npos);
    EXPECT_NE(items[2].planError.find("the output of"), std::string::npos);
}

TEST_F(ScratchTree, AFileThatIsNoDocumentTakesNoOutputName)
{
    // LETTER.BAK sorts first, but only LETTER.DOC is a document.
    File("docs/LETTER.BAK");
    // This stream makes no folders, so it relies on the call to File above having created docs.
    std::ofstream(root_ / "docs/LETTER.DOC") << "PFS";
    PlanOptions options{root_ / "out", ".txt", true};
    // Goes by the extension alone, so the files' contents play no part. Both names lead to
    // out/LETTER.txt, and the plan must give it to the document even though the other file is
    // listed first.
    options.identify = [](const fs::path &p) { return PlanIdentity{p.extension() == ".DOC", {}}; };
    options.jobs = 4; // asked on several threads, decided in the listing's order
    const auto items = PlanBatch({root_ / "docs"}, options);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0].document);
    EXPECT_TRUE(items[1].document);
    EXPECT_TRUE(items[1].planError.empty()) << items[1].planError;
    EXPECT_EQ(items[1].output, root_ / "out/LETTER.txt");
}

// Walking docs/out would take the results of an earlier run as new inputs, so only docs/a.doc may
// be planned.
TEST_F(ScratchTree, OutputFolderInsideTheInputIsNotWalked)
{
    File("docs/a.doc");
    File("docs/out/a.html"); // from an earlier run
    const auto items = PlanBatch({root_ / "docs"}, {root_ / "docs/out", ".html", true});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].input, root_ / "docs/a.doc");
}

TEST_F(ScratchTree, AnOutputFolderThatHoldsTheInputIsWalked)
{
    // -r -o . docs, and -r -o docs docs: the outputs go beside or above the
    // inputs, and every folder of the input is still read.
    File("docs/a.doc");
    File("docs/sub/b.doc");
    // The output folder is once the parent of the input and once the input itself. Skipping it as
    // in the test above would lose the whole tree in the second case.
    for (const fs::path &out : {root_, root_ / "docs"}) {
        const auto items = PlanBatch({root_ / "docs"}, {out, ".html", true});
        ASSERT_EQ(items.size(), 2u) << out;
        EXPECT_EQ(items[1].input, root_ / "docs/sub/b.doc");
        EXPECT_EQ(items[1].output, out / "sub/b.html");
    }
}

TEST_F(ScratchTree, SpecialFilesAreMarkedNotRegular)
{
    File("docs/a.doc");
    ASSERT_EQ(::mkfifo((root_ / "docs/pipe").c_str(), 0600), 0);
    const auto items = PlanBatch({root_ / "docs"}, {root_ / "out", ".html", true});
    // A pipe met during a walk stays in the plan, marked as not regular, while one named as an
    // argument gets an error text.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].regular);
    EXPECT_FALSE(items[1].regular);
    EXPECT_EQ(PlanBatch({root_ / "docs/pipe"}, {root_ / "out", ".html", false})[0].planError,
              "not a regular file");
}

TEST_F(ScratchTree, AFolderThatFailsIsAnErrorNamingItAndTheWalkGoesOn)
{
    File("docs/a.doc");
    File("docs/bad/lost.doc");
    File("docs/bad/deeper/c.doc");
    File("docs/z/d.doc");
    // The disk fails while "bad" is read: its first name came through, EIO
    // ended the reading.
    PlanOptions options{root_ / "out", ".txt", true};
    // Wraps the real reader and changes the result for the folder "bad" alone, so the other
    // folders are read as usual.
    options.readFolder = [&](const fs::path &folder, std::vector<FolderEntry> &entries) {
        const int error = ReadFolder(folder, entries);
        if (folder.filename() == "bad") {
            // A folder's entries come in no fixed order, so they are sorted before the cut to make
            // sure which name survives.
            std::sort(entries.begin(), entries.end(),
                      [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
            entries.resize(1); // "deeper" sorts before "lost.doc"
            return EIO;
        }
        return error;
    };
    const auto items = PlanBatch({root_ / "docs"}, options);
    std::vector<std::string> seen;
    for (const BatchItem &item : items) {
        seen.push_back(item.input.lexically_relative(root_).string() +
                       (item.planError.empty() ? "" : " " + item.planError));
    }
    // The error stands as an item at the failed folder's place. The entry read before the failure
    // is still walked, which gives c.doc, lost.doc is absent, and the walk continues with z.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "docs/a.doc",
                        "docs/bad cannot read the folder: Input/output error",
                        "docs/bad/deeper/c.doc",
                        "docs/z/d.doc",
                    }));
}

// The link to a folder gives no item at all, so b.doc is not planned a second time through it.
TEST_F(ScratchTree, ALinkToAFolderIsNeitherWalkedNorAFile)
{
    File("docs/a.doc");
    File("elsewhere/b.doc");
    fs::create_directory_symlink(root_ / "elsewhere", root_ / "docs/link");
    fs::create_symlink(root_ / "elsewhere/b.doc", root_ / "docs/b.doc");
    const auto items = PlanBatch({root_ / "docs"}, {root_ / "out", ".txt", true});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].input, root_ / "docs/a.doc");
    EXPECT_EQ(items[1].input, root_ / "docs/b.doc"); // a link to a file is that file
    EXPECT_TRUE(items[1].regular);
}

TEST_F(ScratchTree, StandardInputIsRefusedUnreadAndStopEndsThePlan)
{
    const fs::path a = File("a.doc");
    int asked = 0;
    PlanOptions options{root_ / "out", ".txt", false};
    options.identify = [&](const fs::path &) {
        ++asked;
        return PlanIdentity{};
    };
    auto items = PlanBatch({"-", a}, options);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].planError, "standard input cannot be part of a batch");
    // The counter shows that "-" was refused without being passed to identify.
    EXPECT_EQ(asked, 1); // a.doc only

    // The stop request holds from the start, so even two valid inputs give an empty plan and not
    // items with errors.
    options.stop = [] { return true; };
    items = PlanBatch({a, a}, options);
    EXPECT_TRUE(items.empty());
}

} // namespace
} // namespace pfs::convert
