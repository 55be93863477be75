/*
 * Covers how a list of files becomes a plan: splitting the list into paths, parsing a share such
 * as 3/8, taking that share of the items, and finding the folder common to all the files. The
 * first tests take these steps one by one on strings and streams. The last one runs PlanFileList
 * on real files and checks that the shares together give the same outputs as the undivided plan.
 */
#include "convert/file_list.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace pfs::convert {
namespace {
namespace fs = std::filesystem;

// Turns paths into strings so that they compare with, and print like, the expected lists.
std::vector<std::string> Strings(const std::vector<fs::path> &paths)
{
    std::vector<std::string> s;
    for (const fs::path &p : paths) {
        s.push_back(p.string());
    }
    return s;
}

TEST(ReadFileList, LinesOrNulSeparatedEntriesWithoutEmptyOnes)
{
    // A carriage return before the line end is dropped and the empty line skipped, while spaces
    // and tabs inside a name stay.
    std::istringstream lines("a.doc\r\n\nsub dir/b.doc\nname\twith tab\n");
    EXPECT_EQ(Strings(ReadFileList(lines, false)),
              (std::vector<std::string>{"a.doc", "sub dir/b.doc", "name\twith tab"}));
    // The length of 20 is given because the text holds NULs, at the first of which a plain literal
    // would end. In this form a newline or carriage return belongs to the name, and the last entry
    // needs no NUL after it.
    std::istringstream nul(std::string("a\nb.doc\0\0c.doc\r\0last", 20));
    EXPECT_EQ(Strings(ReadFileList(nul, true)),
              (std::vector<std::string>{"a\nb.doc", "c.doc\r", "last"}));
}

TEST(ParseShard, AcceptsKOfNFromOne)
{
    struct Case {
        const char *text;
        bool valid;
        unsigned index, count;
    };
    // The index runs from 1 to the count inclusive, so 8/8 is valid while 0/8 and 9/8 are not.
    // Signs, leading spaces and anything after the second number are refused.
    for (const Case &c :
         {Case{"1/1", true, 1, 1}, Case{"3/8", true, 3, 8}, Case{"8/8", true, 8, 8},
          Case{"0/8", false, 0, 0}, Case{"9/8", false, 0, 0}, Case{"1/0", false, 0, 0},
          Case{"1", false, 0, 0}, Case{"1/2/3", false, 0, 0}, Case{"-1/2", false, 0, 0},
          Case{" 1/2", false, 0, 0}, Case{"1/", false, 0, 0}}) {
        std::optional<Shard> s = ParseShard(c.text);
        ASSERT_EQ(s.has_value(), c.valid) << c.text;
        if (s) {
            EXPECT_EQ(s->index, c.index);
            EXPECT_EQ(s->count, c.count);
        }
    }
}

std::vector<BatchItem> Items(std::initializer_list<const char *> inputs)
{
    std::vector<BatchItem> items;
    for (const char *i : inputs) {
        BatchItem item;
        item.input = i;
        items.push_back(item);
    }
    return items;
}

TEST(TakeShare, SharesOfTheSortedItemsCoverThemOnceInStableSizes)
{
    // Given out of order, so that the sorted result below shows that the shares are cut from
    // sorted items.
    const auto items = Items({"j", "b", "a", "i", "c", "h", "d", "g", "e", "f"});
    std::vector<std::string> joined;
    std::vector<size_t> sizes;
    for (unsigned k = 1; k <= 3; ++k) {
        const auto share = TakeShare(items, {k, 3});
        sizes.push_back(share.size());
        for (const BatchItem &item : share) {
            joined.push_back(item.input.string());
        }
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 4})); // floor(k*10/3) - floor((k-1)*10/3)
    EXPECT_EQ(joined, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    // With two items in four shares, some are empty: the first is floor(2/4) - 0 = 0 items, the
    // last 2 - floor(6/4) = 1.
    EXPECT_TRUE(TakeShare(Items({"a", "b"}), {1, 4}).empty());
    EXPECT_EQ(TakeShare(Items({"a", "b"}), {4, 4}).size(), 1u);
}

// Folders are compared by whole names, so /d/ab and /d/a have only /d in common. Dots are resolved
// first, which turns /d/a/../b into /d/b, and a relative path counts from the current folder.
TEST(CommonFolder, IsTheLongestFolderHoldingEveryFile)
{
    EXPECT_EQ(CommonFolder({"/d/a/x/1.doc", "/d/a/y/2.doc", "/d/a/x/z/3.doc"}), "/d/a");
    EXPECT_EQ(CommonFolder({"/d/a/1.doc"}), "/d/a");
    EXPECT_EQ(CommonFolder({"/d/ab/1.doc", "/d/a/2.doc"}), "/d");
    EXPECT_EQ(CommonFolder({"/d/a/../b/1.doc", "/d/b/c/2.doc"}), "/d/b");
    EXPECT_EQ(CommonFolder({"rel/1.doc"}), fs::current_path() / "rel");
}

class ListedFiles : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfs_list_"};
    void SetUp() override { root_ = scratch_.Path(); }
    fs::path File(const std::string &relative)
    {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
        return p;
    }
    fs::path root_;
};

TEST_F(ListedFiles, OutputsKeepTheirPlacesUnderTheCommonFolderInEveryShare)
{
    // Besides three real files the list has one that was never made, a folder, and a path given
    // twice. All lie under disks, so the outputs keep what follows that folder.
    const std::vector<fs::path> files = {
        File("disks/b/LETTER.DOC"), File("disks/a/LETTER.DOC"), File("disks/a/deep/MEMO.PW"),
        root_ / "disks/gone.doc",   root_ / "disks/a",          File("disks/a/LETTER.DOC")};
    PlanOptions options{root_ / "out", ".txt"};
    const auto all = PlanFileList(files, options);
    ASSERT_EQ(all.size(), 5u); // the path listed twice is one item
    std::vector<std::string> plan;
    for (const BatchItem &item : all) {
        // An item has either an output or the error that keeps it from having one, and the text
        // shows whichever it is.
        plan.push_back(item.input.lexically_relative(root_).string() + " -> " +
                       (item.output.empty() ? item.planError
                                            : item.output.lexically_relative(root_).string()));
    }
    EXPECT_EQ(plan, (std::vector<std::string>{"disks/a -> is a folder",
                                              "disks/a/LETTER.DOC -> out/a/LETTER.txt",
                                              "disks/a/deep/MEMO.PW -> out/a/deep/MEMO.txt",
                                              "disks/b/LETTER.DOC -> out/b/LETTER.txt",
                                              "disks/gone.doc -> no such file or folder"}));
    std::vector<fs::path> sharedOut;
    for (unsigned k = 1; k <= 2; ++k) {
        options.shard = Shard{k, 2};
        for (const BatchItem &item : PlanFileList(files, options)) {
            sharedOut.push_back(item.output);
        }
    }
    std::vector<fs::path> wholeOut;
    for (const BatchItem &item : all) {
        wholeOut.push_back(item.output);
    }
    // Taken in order, the shares must join into the whole plan, including the empty outputs of the
    // items with errors.
    EXPECT_EQ(sharedOut, wholeOut);
}

} // namespace
} // namespace pfs::convert
