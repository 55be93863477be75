// A module linked into the program, attached by its VwGetRtns: it reads the
// examples to the same events as the module loaded with dlopen, and its
// table is checked as a loaded one is.
#include "event_log.h"
#include "host/document.h"
#include "host/event_collector.h"
#include "host/module.h"
#include "host/stream.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace pfs::host {
namespace {

std::vector<std::string> Events(const Module &module, const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    MemoryStream stream(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    test::EventLog log;
    EventCollector collector(log);
    Document doc(module);
    Result r = doc.Open(stream, collector);
    if (r) {
        r = doc.ReadToEnd();
    }
    log.lines.push_back("result " + r.Message());
    return log.lines;
}

TEST(ModuleAttach, LinkedModuleReadsAsTheLoadedOne)
{
    Module linked;
    Result r = linked.Attach(&VwGetRtns, "pfsfilter (linked)");
    ASSERT_TRUE(r) << r.Message();
    EXPECT_TRUE(linked.Loaded());
    EXPECT_EQ(linked.Path(), "pfsfilter (linked)");
    EXPECT_EQ(linked.BuildStamp().size(), 20u);

    Module loaded;
    ASSERT_TRUE(loaded.LoadFile(PFS_MODULE_PATH));
    int compared = 0;
    for (const auto &entry : std::filesystem::directory_iterator(PFS_EXAMPLES_DIR)) {
        EXPECT_EQ(Events(linked, entry.path()), Events(loaded, entry.path())) << entry.path();
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// A table that leaves the read entry empty, and no routine at all.
void TableWithoutRead(VwRoutine *table, uint16_t version)
{
    VwGetRtns(table, version);
    table[VW_RTN_STREAM_READ] = nullptr;
}

TEST(ModuleAttach, RefusesAnIncompleteTable)
{
    Module m;
    Result r = m.Attach(&TableWithoutRead, "partial");
    EXPECT_EQ(r.status, Status::ModuleIncomplete);
    EXPECT_NE(r.Message().find("partial: entry table slot"), std::string::npos) << r.Message();
    EXPECT_FALSE(m.Loaded());

    r = m.Attach(nullptr, "none");
    EXPECT_EQ(r.status, Status::ModuleIncomplete);
    EXPECT_FALSE(m.Loaded());
}

} // namespace
} // namespace pfs::host
