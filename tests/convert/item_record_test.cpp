// The per-file record made by the core: what it takes from the result and
// the facts, and what it reads from the files when the facts are missing.
#include "convert/item_record.h"
#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace pfs::convert {
namespace {

namespace fs = std::filesystem;

// Each test hands RecordOf a result, the facts and a subject, then compares the record field by
// field. SetUp leaves an input of 3 bytes and an output of 5 with known digests, so a value in the
// record shows whether it came from the facts or was read from disk. RecordedOutput, checked last,
// decides from the outcome whether an item's output path goes into the record at all.
class ItemRecord : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"item_record_"};
    void SetUp() override
    {
        dir_ = scratch_.Path();
        // Both streams are temporaries, closed at the end of their statements, so the bytes are on
        // disk before a test asks for sizes or digests.
        std::ofstream(dir_ / "in.doc") << "abc";
        std::ofstream(dir_ / "out.txt") << "hello";
    }
    fs::path dir_;
};

// SHA-256 of "abc" and of "hello".
constexpr const char *kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char *kHello = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";

TEST_F(ItemRecord, FactsGivenOrReadFromTheFiles)
{
    struct Case {
        const char *what;
        Outcome outcome;
        bool digests;
        bool inputReadable;
        bool factsGiven;
        std::optional<uint64_t> size;
        std::optional<std::string> sha256;
        std::optional<uint64_t> outputSize;
        std::optional<std::string> outputSha256;
    };
    // The given facts (7 and 9 bytes, "in" and "out") cannot be mistaken for the files' own. In
    // "sizes alone" they are given too, yet 3 and 5 are expected: with digests off the sizes come
    // from the files and no digest is recorded.
    const Case cases[] = {
        {"digests read", Outcome::Converted, true, true, false, 3, kAbc, 5, kHello},
        {"facts given", Outcome::Converted, true, true, true, 7, "in", 9, "out"},
        {"sizes alone", Outcome::Converted, false, true, true, 3, std::nullopt, 5, std::nullopt},
        {"input not read", Outcome::Converted, true, false, false, std::nullopt, std::nullopt, 5,
         kHello},
        {"skipped: the output not looked at", Outcome::Skipped, true, true, false, 3, kAbc,
         std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        ItemFacts facts;
        facts.seconds = 1.5;
        if (c.factsGiven) {
            facts.input = digest::FileDigest{7, "in"};
            facts.output = digest::FileDigest{9, "out"};
        }
        const ConversionResult result{c.outcome};
        RecordSubject subject{"run-1", (dir_ / "in.doc").string(), dir_ / "out.txt", c.digests,
                              c.inputReadable};
        const records::FileRecord r = RecordOf(result, facts, subject);
        EXPECT_EQ(r.run, "run-1") << c.what;
        EXPECT_EQ(r.outcome, OutcomeName(c.outcome)) << c.what;
        EXPECT_EQ(r.size, c.size) << c.what;
        EXPECT_EQ(r.sha256, c.sha256) << c.what;
        // The path is recorded even for the skipped case, whose output size and digest stay empty.
        EXPECT_EQ(r.output, (dir_ / "out.txt").string()) << c.what;
        EXPECT_EQ(r.outputSize, c.outputSize) << c.what;
        EXPECT_EQ(r.outputSha256, c.outputSha256) << c.what;
        EXPECT_EQ(r.seconds, 1.5) << c.what;
    }
}

TEST_F(ItemRecord, StandardInputAndAFailureNameWhatHappened)
{
    const ConversionResult failed{Outcome::Failed, "cannot open: No such file or directory"};
    // With no facts and no output path, the record must leave these fields unset rather than hold
    // zeros or empty strings.
    const records::FileRecord r = RecordOf(failed, ItemFacts{}, {"run-1", "-", std::nullopt});
    EXPECT_EQ(r.path, "-");
    EXPECT_FALSE(r.size.has_value());
    EXPECT_EQ(r.reason, "cannot open: No such file or directory");
    EXPECT_FALSE(r.output.has_value());
    EXPECT_FALSE(r.formatId.has_value());

    BatchItem item;
    item.input = dir_ / "in.doc";
    item.output = dir_ / "out.txt";
    // A skipped item keeps its output path as a converted one does; only the failed result drops
    // it.
    EXPECT_EQ(RecordedOutput(item, ConversionResult{Outcome::Skipped}), item.output);
    EXPECT_EQ(RecordedOutput(item, ConversionResult{Outcome::Converted}), item.output);
    EXPECT_EQ(RecordedOutput(item, failed), std::nullopt);
}

} // namespace
} // namespace pfs::convert
