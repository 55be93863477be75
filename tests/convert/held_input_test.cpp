// A batch's plan reads a small document whole and its conversion takes those
// bytes: each input opened and read once. What is held, within what bound,
// and that the conversion and its record use the held bytes, not the file.
#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/item_record.h"
#include "render/output_types.h"
#include "tests/support/scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace pfs::convert {
namespace {

namespace fs = std::filesystem;

// As tests/host/script_document.h makes them: a head the detector takes for
// Professional Write 2, then the fake module's script.
std::string Document()
{
    std::string doc(1024, '\0');
    doc.replace(641, 6, "TYPE 4");
    return doc + "A.B.C.D.$";
}

class HeldInputs : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfs_held_"};
    fs::path Write(const std::string &name, const std::string &bytes)
    {
        const fs::path p = scratch_.Path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

TEST_F(HeldInputs, ASmallDocumentIsHeldWithinTheBudget)
{
    const std::string doc = Document();
    const std::string large = doc + std::string(host::kReadWholeFile, 'x');
    const struct {
        const char *what;
        std::string bytes;
        uint64_t budget;
        bool document;
        bool held;
    } cases[] = {
        {"small document", doc, kPlanHoldBytes, true, true},
        {"budget exactly its size", doc, doc.size(), true, true},
        {"budget too small", doc, doc.size() - 1, true, false},
        {"larger than a whole read", large, kPlanHoldBytes, true, false},
        {"not a document", "plain text\n", kPlanHoldBytes, false, false},
    };
    for (const auto &c : cases) {
        const fs::path path = Write("in.doc", c.bytes);
        HoldBudget budget(c.budget);
        const PlanIdentity identity = IdentifyForPlan(path, &budget);
        EXPECT_EQ(identity.document, c.document) << c.what;
        EXPECT_EQ(identity.format.has_value(), c.document) << c.what;
        ASSERT_EQ(identity.held != nullptr, c.held) << c.what;
        if (c.held) {
            EXPECT_EQ(std::string(identity.held->bytes.begin(), identity.held->bytes.end()),
                      c.bytes)
                << c.what;
        }
    }
}

TEST_F(HeldInputs, AFileNotHeldLeavesItsRoomToTheNext)
{
    const std::string doc = Document();
    // Room for one document: a file that is not one, of the same size, read
    // first, must not take it.
    HoldBudget budget(doc.size());
    EXPECT_EQ(IdentifyForPlan(Write("notes.txt", std::string(doc.size(), 'n')), &budget).held,
              nullptr);
    EXPECT_NE(IdentifyForPlan(Write("a.doc", doc), &budget).held, nullptr);
    EXPECT_EQ(IdentifyForPlan(Write("b.doc", doc), &budget).held, nullptr);
}

TEST_F(HeldInputs, TheConversionAndItsRecordTakeTheHeldBytes)
{
    host::Module module;
    ASSERT_TRUE(module.LoadFile(FAKE_MODULE));
    Job job;
    job.type = render::FindOutputType("text");
    const fs::path path = Write("in.doc", Document());
    std::ostringstream fromFile;
    std::vector<BatchItem> items(1);
    items[0].input = path;
    const ItemConverter convert = ModuleConverter(module, job);
    ASSERT_EQ(convert(items[0], fromFile, {}, [] { return false; }).outcome, Outcome::Converted);

    HoldBudget budget(kPlanHoldBytes);
    items[0].held = IdentifyForPlan(path, &budget).held;
    ASSERT_NE(items[0].held, nullptr);
    // Gone after the plan read it: the conversion must not look again.
    fs::remove(path);
    std::vector<ItemFacts> facts(1);
    const ItemConverter recording = RecordingConverter(convert, items, facts, true);
    std::ostringstream fromHeld;
    const ConversionResult r =
        recording(items[0], fromHeld, scratch_.Path() / "tmp", [] { return false; });
    EXPECT_EQ(r.outcome, Outcome::Converted) << r.reason;
    EXPECT_EQ(fromHeld.str(), fromFile.str());
    ASSERT_TRUE(facts[0].input.has_value());
    EXPECT_EQ(facts[0].input->size, Document().size());
    EXPECT_EQ(facts[0].input->sha256, digest::Sha256Hex(Document()));
}

} // namespace
} // namespace pfs::convert
