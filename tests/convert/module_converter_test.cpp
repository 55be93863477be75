// The batch's converter through a module (the fake module of tests/host):
// an input that changes while it is read is a failure, never an output of
// no one version of the file.
#include "convert/batch_run.h"
#include "render/output_types.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace pfs::convert {
namespace {

namespace fs = std::filesystem;

TEST(ModuleConverter, AnInputChangedDuringItsConversionFails)
{
    host::Module module;
    ASSERT_TRUE(module.LoadFile(FAKE_MODULE));
    const fs::path input =
        fs::temp_directory_path() / ("pfs-changed-" + std::to_string(::getpid()) + ".doc");
    // As tests/host/script_document.h makes them: a head the detector takes
    // for Professional Write 2, then the fake module's script.
    std::string doc(1024, '\0');
    doc.replace(641, 6, "TYPE 4");
    doc += "A.B.C.D.$";
    const struct {
        const char *name;
        bool change;
        Outcome outcome;
    } cases[] = {{"left alone", false, Outcome::Converted},
                 {"truncated while read", true, Outcome::Failed}};
    for (const auto &c : cases) {
        std::ofstream(input, std::ios::binary) << doc;
        Job job;
        job.type = render::FindOutputType("text");
        const ItemConverter convert = ModuleConverter(module, job);
        BatchItem item;
        item.input = input;
        // Asked at every paragraph end: the first truncates the file.
        bool changed = false;
        const std::function<bool()> stop = [&] {
            if (c.change && !changed) {
                changed = true;
                fs::resize_file(input, 1100);
            }
            return false;
        };
        std::ostringstream out;
        const ConversionResult r = convert(item, out, {}, stop);
        EXPECT_EQ(r.outcome, c.outcome) << c.name << ": " << r.reason;
        if (c.change) {
            EXPECT_EQ(r.reason, "changed during conversion");
        }
    }
    fs::remove(input);
}

} // namespace
} // namespace pfs::convert
