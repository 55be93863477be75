/*
 * Runs whole batches on real files in a scratch folder, with a fake converter whose result is
 * chosen by the first word of each input. The fixture's Run plans the inputs with PlanBatch and
 * hands the items to RunBatch; tests that need other options or their own converter call the two
 * directly. What is checked afterwards is the returned counts, the files left under out/ and the
 * messages gathered in err_. The last tests need no files: they check the summary's text and exit
 * status, and which results MessageFor turns into a line.
 */
#include "convert/batch_run.h"
#include "tests/support/scratch_folder.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pfs::convert {
namespace {
namespace fs = std::filesystem;

// Stands in for the filter: the first word of a file says what it is.
// "doc" converts, "damaged" converts up to an error, "text" is not a PFS
// document, "unreadable" fails, "stop" interrupts the batch.
ConversionResult FakeConvert(const BatchItem &item,
                             std::ostream &out,
                             const fs::path &,
                             const std::function<bool()> &)
{
    const fs::path &input = item.input;
    std::ifstream in(input);
    // Stays empty for an empty input or one that cannot be opened, which then ends in the failure
    // at the bottom, as an unknown word does.
    std::string word;
    in >> word;
    if (word == "doc") {
        // The input's name goes into the output, so a test can tell which document an output was
        // made from.
        out << "converted " << input.filename().string();
        return {Outcome::Converted, {}};
    }
    if (word == "damaged") {
        out << "part";
        return {Outcome::Damaged, "the data ends before the end of the document"};
    }
    if (word == "text") {
        return {Outcome::NotPfs, "not a PFS document"};
    }
    if (word == "stop") {
        // Something is written before the interruption is reported, so that a partial output would
        // show if the batch kept it.
        out << "half";
        return {Outcome::Interrupted, {}};
    }
    out << "half";
    return {Outcome::Failed, "cannot be read"};
}

// Each test gets a scratch folder of its own, with inputs placed under in/ and outputs expected
// under out/ by convention. Nothing creates out/ in advance, so the batch has to make it unless a
// test does.
class BatchRun : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfs_run_"};
    void SetUp() override { root_ = scratch_.Path(); }
    // Makes the missing parent folders and replaces a file that is there already. The stream is a
    // temporary, so it is closed and the content written out before the path is returned.
    fs::path File(const std::string &relative, const std::string &content)
    {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << content;
        return p;
    }
    // A missing file reads as an empty string, so a comparison with expected content fails instead
    // of throwing. On a FIFO it blocks until a writer opens the other end, and returns when the
    // writer closes it.
    static std::string Read(const fs::path &p)
    {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every file under the output folder, temporaries included.
    std::vector<std::string> Outputs()
    {
        std::vector<std::string> names;
        // The iterator would throw on a missing folder; a batch that wrote nothing gives an empty
        // list instead.
        if (fs::exists(root_ / "out")) {
            for (const auto &e : fs::recursive_directory_iterator(root_ / "out")) {
                if (e.is_regular_file()) {
                    names.push_back(e.path().lexically_relative(root_ / "out").string());
                }
            }
        }
        // Folder iteration has no defined order, so the names are sorted to be comparable with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Plans and runs in one go, with out/ both as the output folder and as the place for
    // temporaries. Each call plans anew, so a second call sees the files the first one left.
    BatchSummary
    Run(const std::vector<fs::path> &inputs, bool recursive, bool force = false, unsigned jobs = 4)
    {
        const auto items = PlanBatch(inputs, {root_ / "out", ".html", recursive});
        return RunBatch(items, {jobs, force, root_ / "out"}, FakeConvert, observer_, stop_);
    }
    // Each file's message, as the converter shows it.
    struct MessageRecorder final : BatchObserver {
        std::ostringstream &err;
        explicit MessageRecorder(std::ostringstream &e) : err(e) {}
        void FileDone(const BatchItem &item, const ConversionResult &result) override
        {
            if (auto line = MessageFor(item, result)) {
                err << *line << '\n';
            }
        }
    };
    fs::path root_;
    std::ostringstream err_;
    // Keeps a reference to err_, which is therefore declared before it. Messages of several runs
    // in one test add up there unless the test clears it.
    MessageRecorder observer_{err_};
    std::atomic<bool> stopFlag_{false};
    // Reads the flag afresh at each call, so a test can set stopFlag_ while a batch is running and
    // have the next call see it.
    std::function<bool()> stop_ = [this] { return stopFlag_.load(); };
};

using Names = std::vector<std::string>;

// The 43 inputs are 40 documents in three subfolders, plus one file each that is damaged,
// unreadable or no PFS document, so each count in the summary can be traced to its files.
TEST_F(BatchRun, FolderConvertsInParallelAndCountsEachOutcome)
{
    for (int i = 0; i < 40; ++i) {
        // The subfolder is the remainder by three: d5 goes to sub2, since 5 % 3 is 2, and that is
        // where its output is looked for below.
        File("in/sub" + std::to_string(i % 3) + "/d" + std::to_string(i) + ".doc", "doc");
    }
    File("in/notes.txt", "text");
    File("in/cut.doc", "damaged");
    File("in/bad.doc", "unreadable");
    const BatchSummary s = Run({root_ / "in"}, true);
    EXPECT_EQ(s.converted, 40u);
    EXPECT_EQ(s.damaged, 1u);
    EXPECT_EQ(s.notPfs, 1u);
    EXPECT_EQ(s.failed, 1u);
    EXPECT_EQ(s.Text(),
              "43 files: 40 converted, 1 damaged, 1 not PFS documents, 0 skipped, 1 failed");
    EXPECT_EQ(Read(root_ / "out/sub2/d5.html"), "converted d5.doc");
    EXPECT_EQ(Read(root_ / "out/cut.html"), "part"); // what was read is kept
    EXPECT_FALSE(fs::exists(root_ / "out/bad.html"));
    EXPECT_FALSE(fs::exists(root_ / "out/notes.html"));
    // The 40 converted documents and the damaged one have outputs; the unreadable file and the
    // text file have none.
    EXPECT_EQ(Outputs().size(), 41u); // no temporary left behind
    const std::string err = err_.str();
    EXPECT_NE(err.find("cut.doc: the data ends before the end of the document\n"),
              std::string::npos);
    EXPECT_NE(err.find("bad.doc: cannot be read\n"), std::string::npos);
    EXPECT_EQ(err.find("notes.txt"), std::string::npos) << "skipped quietly under -r";
}

// Runs the same 60 documents twice, first with a folder given for temporaries and then with an
// empty path, and compares the folders the converter was told to write in.
TEST_F(BatchRun, EachJobWritesInAFolderOfItsOwnAndOutputsGetTheUsualMode)
{
    for (int i = 0; i < 60; ++i) {
        // Odd numbers go into sub/ and even ones directly into in/, so outputs are due in two
        // folders, 30 in each.
        File("in/" + std::string(i % 2 ? "sub/" : "") + "d" + std::to_string(i) + ".doc", "doc");
    }
    std::mutex mutex;
    std::set<fs::path> folders;
    // Notes the folder of the path each conversion is given, then converts as usual. Four jobs may
    // call it at once, hence the lock around the set; the conversion itself stays outside the lock
    // so that jobs can still overlap.
    const ItemConverter recording = [&](const BatchItem &in, std::ostream &out,
                                        const fs::path &path, const std::function<bool()> &stop) {
        {
            std::lock_guard lock(mutex);
            folders.insert(path.parent_path());
        }
        return FakeConvert(in, out, path, stop);
    };
    for (const fs::path &temporaries : {root_ / "out", fs::path()}) {
        // Force is off, so outputs left by the first round would make the second one refuse all
        // its items.
        fs::remove_all(root_ / "out");
        folders.clear();
        const auto items = PlanBatch({root_ / "in"}, {root_ / "out", ".html", true});
        const BatchSummary s =
            RunBatch(items, {4, false, temporaries}, recording, observer_, stop_);
        EXPECT_EQ(s.converted, 60u);
        // Every name under out/ is an output: no temporary and no job folder left.
        EXPECT_EQ(Outputs().size(), 60u);
        // 60 files and the folder sub make 61 entries. Outputs() lists regular files only, so an
        // empty job folder left behind would show up here and not there.
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(root_ / "out"), {}), 61);
        // The mask can only be read by setting it, so it is set to 0 and put back at once. It
        // belongs to the whole process, which is why this waits until RunBatch has returned.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With a mask of 022, for example, 0666 & ~022 gives 0644. A temporary made with a private
        // mode and then moved into place would fail this.
        EXPECT_EQ(fs::status(root_ / "out/sub/d1.html").permissions(), fs::perms(0666 & ~mask));
        if (temporaries.empty()) {
            // With no folder for temporaries, each conversion writes in the folder of its output,
            // so just the two output folders turn up.
            EXPECT_EQ(folders, (std::set<fs::path>{root_ / "out", root_ / "out/sub"}));
        } else {
            // At most one folder for each of the four jobs. It is a bound and not an equality,
            // since a job may end up with no item to convert.
            EXPECT_LE(folders.size(), 4u);
            for (const fs::path &folder : folders) {
                EXPECT_EQ(folder.parent_path(), root_ / "out");
                EXPECT_EQ(folder.filename().string().rfind(".pfsconv-job-", 0), 0u) << folder;
            }
        }
    }
}

// The same text file is met twice: found by walking its folder, then named as an input. It counts
// as not PFS either way, but only the named one sets namedNotPfs, which makes the exit status 1.
TEST_F(BatchRun, NotPfsUnderAFolderLeavesTheStatusAtZeroANamedOneDoesNot)
{
    File("in/a.doc", "doc");
    File("in/readme.txt", "text");
    EXPECT_FALSE(Run({root_ / "in"}, true).namedNotPfs);
    // Without this, a.html would exist already and a.doc would be refused in the second run, as
    // force is off.
    fs::remove_all(root_ / "out");
    const BatchSummary named = Run({root_ / "in/a.doc", root_ / "in/readme.txt"}, false);
    EXPECT_EQ(named.notPfs, 1u);
    EXPECT_TRUE(named.namedNotPfs);
    EXPECT_NE(err_.str().find("readme.txt: not a PFS document"), std::string::npos);
}

// The output is there beforehand with content no conversion produces, so reading it back shows
// whether it was touched. The second run differs from the first only in force.
TEST_F(BatchRun, ExistingOutputIsRefusedWithoutForce)
{
    File("in/a.doc", "doc");
    File("out/a.html", "mine");
    const BatchSummary refused = Run({root_ / "in/a.doc"}, false);
    EXPECT_EQ(refused.failed, 1u);
    EXPECT_EQ(Read(root_ / "out/a.html"), "mine");
    EXPECT_NE(err_.str().find("would overwrite"), std::string::npos);

    const BatchSummary forced = Run({root_ / "in/a.doc"}, false, true);
    EXPECT_EQ(forced.converted, 1u);
    EXPECT_EQ(Read(root_ / "out/a.html"), "converted a.doc");
    // The output was replaced under its own name, with no temporary or backup left beside it.
    EXPECT_EQ(Outputs(), (Names{"a.html"}));
}

// Each item's result, by its input's file name.
struct ResultRecorder final : BatchObserver {
    std::mutex mutex;
    std::map<std::string, ConversionResult> results;
    void FileDone(const BatchItem &item, const ConversionResult &result) override
    {
        std::lock_guard lock(mutex);
        // The key is the bare file name, so inputs of the same name in different folders would
        // replace each other's result; the test using this keeps its names distinct.
        results[item.input.filename().string()] = result;
    }
};

// An output that exists is left alone, and its document is recorded as what
// it is: read again into nothing, or as an earlier record says (then not
// read at all), so that a rerun says what the first run found.
TEST_F(BatchRun, SkippingExistingOutputsLeavesThemAndRecordsWhatTheDocumentsAre)
{
    File("in/a.doc", "doc");
    File("in/b.doc", "damaged");
    File("in/c.doc", "unreadable");
    File("in/d.doc", "doc");
    File("in/e.doc", "doc");
    // d.doc is left out, which makes it the only document with an output still to be written.
    for (const char *name : {"a", "b", "c", "e"}) {
        File(std::string("out/") + name + ".html", "mine");
    }
    const auto items = PlanBatch({root_ / "in"}, {root_ / "out", ".html", true});
    BatchOptions options{2, true, root_ / "out"};
    options.skipExisting = true; // even with force
    // The record for e.doc contradicts its file, which would convert without damage. Getting
    // Damaged at offset 40 back therefore proves that the record was used and not the content. No
    // value means that there is no record and the document has to be read.
    options.earlier = [](const BatchItem &item) -> std::optional<ConversionResult> {
        if (item.input.filename() == "e.doc") {
            return ConversionResult{Outcome::Damaged, kDamagedMessage, 40};
        }
        return std::nullopt;
    };
    std::mutex mutex;
    std::set<std::string> read, written;
    // An empty path tells the converter that its output goes nowhere and the document is read just
    // for its outcome. That is how each name is sorted into read or written.
    const ItemConverter reading = [&](const BatchItem &in, std::ostream &out,
                                      const fs::path &temporary,
                                      const std::function<bool()> &stop) {
        {
            std::lock_guard lock(mutex);
            (temporary.empty() ? read : written).insert(in.input.filename().string());
        }
        return FakeConvert(in, out, temporary, stop);
    };
    ResultRecorder recorder;
    const BatchSummary s = RunBatch(items, options, reading, recorder, stop_);
    // Converted are a and d, damaged are b and e, and c failed. An existing output counts under
    // what its document is, not as skipped.
    EXPECT_EQ(s.Text(),
              "5 files: 2 converted, 2 damaged, 0 not PFS documents, 0 skipped, 1 failed");
    struct Case {
        const char *name;
        Outcome outcome;
        std::string reason;
        std::optional<uint64_t> damageOffset;
    };
    // The reason tells a.doc, whose output was already there, from d.doc, which was converted now
    // and has none. c.doc keeps the converter's own reason although its output exists.
    for (const Case &c : std::vector<Case>{
             {"a.doc", Outcome::Converted, kOutputExistsMessage, std::nullopt},
             {"b.doc", Outcome::Damaged, kDamagedMessage, std::nullopt},
             {"c.doc", Outcome::Failed, "cannot be read", std::nullopt},
             {"d.doc", Outcome::Converted, "", std::nullopt},
             {"e.doc", Outcome::Damaged, kDamagedMessage, 40},
         }) {
        const ConversionResult &r = recorder.results[c.name];
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.reason, c.reason) << c.name;
        EXPECT_EQ(r.damageOffset, c.damageOffset) << c.name;
    }
    // e.doc is in neither set, since its earlier record settled it without a read.
    EXPECT_EQ(read, (std::set<std::string>{"a.doc", "b.doc", "c.doc"}));
    EXPECT_EQ(written, (std::set<std::string>{"d.doc"}));
    for (const char *name : {"a", "b", "c", "e"}) {
        EXPECT_EQ(Read(root_ / "out" / (std::string(name) + ".html")), "mine") << name;
    }
    EXPECT_EQ(Read(root_ / "out/d.html"), "converted d.doc");
    EXPECT_EQ(Outputs(), (Names{"a.html", "b.html", "c.html", "d.html", "e.html"}));
}

// The output is missing when the unforced batch starts, so a check made only before the conversion
// would let it through. The refusal has to come when the finished output is put in place.
TEST_F(BatchRun, AnOutputThatAppearsDuringItsConversionIsReplacedOnlyWithForce)
{
    File("in/a.doc", "doc");
    // Another program writes the output while the document is converted.
    const ItemConverter racing = [this](const BatchItem &in, std::ostream &out,
                                        const fs::path &path, const std::function<bool()> &stop) {
        File("out/a.html", "theirs");
        return FakeConvert(in, out, path, stop);
    };
    // The order matters: the unforced round must come first, while a.html does not exist. It
    // leaves "theirs" behind, which the forced round then replaces.
    for (const bool force : {false, true}) {
        const auto items = PlanBatch({root_ / "in/a.doc"}, {root_ / "out", ".html", false});
        const BatchSummary s = RunBatch(items, {1, force, root_ / "out"}, racing, observer_, stop_);
        EXPECT_EQ(s.converted, force ? 1u : 0u);
        EXPECT_EQ(Read(root_ / "out/a.html"), force ? "converted a.doc" : "theirs");
        // After the refusal too, the temporary holding the converted text is gone.
        EXPECT_EQ(Outputs(), (Names{"a.html"}));
    }
    EXPECT_NE(err_.str().find("would overwrite"), std::string::npos);
}

// Converting a folder into itself, where an input has the output's name:
// refused as an input whatever the options, never overwritten and never
// counted as an output that exists already.
TEST_F(BatchRun, AnInputIsNeverAnOutputEvenWithForce)
{
    struct InputCase {
        const char *label;
        bool force;
        bool skipExisting;
    };
    for (const InputCase &c :
         {InputCase{"plain", false, false}, InputCase{"--force", true, false},
          InputCase{"--skip-existing", false, true}, InputCase{"both", true, true}}) {
        SCOPED_TRACE(c.label);
        // Both files are written again for each case, and the folder serves as input and output at
        // once.
        File("out/a.doc", "doc");
        File("out/a.html", "doc");
        // Cleared so that the message checked below comes from this case and not from an earlier
        // one.
        err_.str("");
        const auto items = PlanBatch({root_ / "out"}, {root_ / "out", ".html", true});
        BatchOptions options{2, c.force, root_ / "out"};
        options.skipExisting = c.skipExisting;
        const BatchSummary s = RunBatch(items, options, FakeConvert, observer_, stop_);
        EXPECT_EQ(s.failed, 2u); // a.doc -> a.html (an input), a.html -> a.html itself
        EXPECT_EQ(s.converted, 0u);
        EXPECT_EQ(s.ExitStatus(), 1);
        // A conversion would have left text starting with "converted", so the bare word shows that
        // the input is intact.
        EXPECT_EQ(Read(root_ / "out/a.html"), "doc");
        EXPECT_NE(err_.str().find("is an input"), std::string::npos);
    }
}

// Every folder between the output folder and an output is checked: a link
// anywhere in the chain, whether or not the folders past it exist yet.
TEST_F(BatchRun, AFolderLinkedBelowTheOutputFolderIsNotWrittenThrough)
{
    struct LinkCase {
        const char *label;
        std::string input;
        std::string link;
        std::string pastTheLink; // a folder made behind the link, or none
    };
    const LinkCase cases[] = {
        {"the output's own folder", "sub/a.doc", "sub", ""},
        {"a folder above it, nothing behind", "a/b/x.doc", "a", ""},
        {"a folder above it, its folder behind", "a/b/x.doc", "a", "b"},
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each case from an empty folder. Removal deletes a symbolic link itself and does
        // not follow it.
        fs::remove_all(root_);
        fs::create_directories(root_);
        err_.str("");
        File("in/" + c.input, "doc");
        // This one's output lies directly in out/, past no link, so it must still convert: one
        // refused item does not stop the others.
        File("in/b.doc", "doc");
        fs::create_directories(root_ / "elsewhere" / c.pastTheLink);
        fs::create_directories(root_ / "out");
        fs::create_directory_symlink(root_ / "elsewhere", root_ / "out" / c.link);
        // Force is on, to show that it permits replacing an output but not writing through a link.
        const BatchSummary s = Run({root_ / "in"}, true, true);
        EXPECT_EQ(s.converted, 1u);
        EXPECT_EQ(s.failed, 1u);
        // Folders may exist behind the link, but a file there would mean that an output was
        // written through it.
        for (const auto &e : fs::recursive_directory_iterator(root_ / "elsewhere")) {
            EXPECT_TRUE(e.is_directory()) << e.path();
        }
        // The message names the link and not the output: for a/b/x.doc it is out/a, even when the
        // folder b exists behind it.
        EXPECT_NE(err_.str().find("out/" + c.link + " is a symbolic link, not written through"),
                  std::string::npos)
            << err_.str();
    }
}

TEST_F(BatchRun, ADeviceOrFifoAmongTheOutputsIsWrittenThroughNeverReplaced)
{
    File("in/a.doc", "doc");
    fs::create_directories(root_ / "out");
    ASSERT_EQ(::mkfifo((root_ / "out/a.html").c_str(), 0600), 0);
    // Nobody reads the FIFO yet, and an ordinary open for writing would block until someone does,
    // so the refusal has to come before the output is opened.
    EXPECT_EQ(Run({root_ / "in/a.doc"}, false).failed, 1u); // exists: needs --force
    std::string got;
    // Opening either end of a FIFO waits for the other, so the reader needs a thread of its own
    // while the batch writes from this one.
    std::thread reader([&] { got = Read(root_ / "out/a.html"); });
    const BatchSummary s = Run({root_ / "in/a.doc"}, false, true);
    // The thread fills got, so it must have ended before got is compared.
    reader.join();
    EXPECT_EQ(s.converted, 1u);
    EXPECT_EQ(got, "converted a.doc");
    // Moving a finished temporary over the name would have left a regular file here.
    EXPECT_TRUE(fs::is_fifo(root_ / "out/a.html"));
}

TEST_F(BatchRun, InterruptionLeavesNoPartialOutput)
{
    File("in/a.doc", "stop");
    File("in/b.doc", "doc");
    const auto items = PlanBatch({root_ / "in"}, {root_ / "out", ".html", true});
    const ItemConverter stopping = [this](const BatchItem &in, std::ostream &out,
                                          const fs::path &path, const std::function<bool()> &stop) {
        const ConversionResult r = FakeConvert(in, out, path, stop);
        if (r.outcome == Outcome::Interrupted) {
            stopFlag_ = true; // as the SIGINT handler does
        }
        return r;
    };
    // A single job, so that b.doc cannot be converted alongside a.doc before the flag is set.
    const BatchSummary s = RunBatch(items, {1, false, root_ / "out"}, stopping, observer_, stop_);
    EXPECT_TRUE(s.interrupted);
    EXPECT_EQ(s.converted, 0u); // b.doc was not begun
    // The "half" written before the interruption must not survive, neither as a.html nor as a
    // temporary.
    EXPECT_EQ(Outputs(), Names{});
}

TEST_F(BatchRun, PlanErrorsAreFailuresAndTheRestConverts)
{
    File("in/a.doc", "doc");
    // The first input does not exist and the second is a folder given without recursion. Both
    // become failed items with a message of their own, and the third still converts.
    const BatchSummary s = Run({root_ / "nothing.doc", root_ / "in", root_ / "in/a.doc"}, false);
    EXPECT_EQ(s.failed, 2u);
    EXPECT_EQ(s.converted, 1u);
    EXPECT_NE(err_.str().find("nothing.doc: no such file or folder"), std::string::npos);
    EXPECT_NE(err_.str().find("in: is a folder (use -r)"), std::string::npos);
}

// A total of one takes the singular "file", while counts of zero are still written out.
TEST(BatchSummary, OneFile)
{
    BatchSummary s;
    s.converted = 1;
    EXPECT_EQ(s.Text(), "1 file: 1 converted, 0 damaged, 0 not PFS documents, 0 skipped, 0 failed");
}

// The status every conversion command ends with, from the batch's counts.
TEST(BatchSummary, ExitStatus)
{
    // Fields not named keep their defaults. The last case shows the precedence: an interrupted
    // batch ends with 130, the shell's 128 plus 2 for SIGINT, although its damaged file alone
    // would give 1.
    const struct {
        BatchSummary summary;
        int status;
    } cases[] = {
        {{.converted = 3, .notPfs = 2}, 0}, // not documents found in folders: no error
        {{.converted = 3, .skipped = 4}, 0},
        {{.converted = 3, .namedNotPfs = true}, 1},
        {{.damaged = 1}, 1},
        {{.failed = 1}, 1},
        {{.converted = 3, .unknown = 1}, 1}, // a distributed run's lost task
        {{.damaged = 1, .interrupted = true}, 130},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.summary.ExitStatus(), c.status) << c.summary.Text();
    }
}

// Which results a user is shown a line for: none for a converted or skipped
// file, nor for a file found in a folder that is no document.
TEST(BatchMessages, OnlyWhatWentWrongOrWasNamed)
{
    BatchItem found;
    // The name holds an escape byte, which a terminal would act on if it were printed raw. In the
    // message it must come out as %1B, with the rest of the name unchanged.
    found.input = "in/a\x1b[2J.doc";
    BatchItem named = found;
    named.named = true;
    const struct {
        // Refers to one of the two items above, which differ only in named, so they must outlive
        // the table.
        const BatchItem &item;
        Outcome outcome;
        const char *reason;
        std::optional<std::string> line;
    } cases[] = {
        {named, Outcome::Converted, "", std::nullopt},
        {named, Outcome::Skipped, "its output exists", std::nullopt},
        {found, Outcome::NotPfs, "not a PFS document", std::nullopt},
        {named, Outcome::NotPfs, "not a PFS document", "in/a%1B[2J.doc: not a PFS document"},
        {found, Outcome::Failed, "cannot read", "in/a%1B[2J.doc: cannot read"},
    };
    for (const auto &c : cases) {
        ConversionResult result;
        result.outcome = c.outcome;
        result.reason = c.reason;
        EXPECT_EQ(MessageFor(c.item, result), c.line) << c.reason;
    }
}

} // namespace
} // namespace pfs::convert
