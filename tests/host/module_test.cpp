// Loading the module: where it is looked for, and the refusal of a module
// that does not match this host.
#include "host/module.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace pfs::host {
namespace {

TEST(Module, LoadsTheBuiltModuleAndChecksIt)
{
    Module m;
    Result r = m.LoadFile(PFS_MODULE_PATH);
    ASSERT_TRUE(r) << r.Message();
    EXPECT_TRUE(m.Loaded());
    EXPECT_NE(m.Entries().streamRead, nullptr);
    EXPECT_NE(m.Entries().setSoRtn, nullptr);
    EXPECT_EQ(m.BuildStamp().size(), 20u); // "Jun  3 2015 03:40:08"
}

TEST(Module, RefusesAModuleThatDoesNotMatch)
{
    struct Case {
        const char *path;
        Status status;
        const char *says;
    } cases[] = {
        {FAKE_MODULE_BAD_SAVE, Status::ModuleMismatch, "save block of 330 bytes"},
        {FAKE_MODULE_BAD_STATE, Status::ModuleMismatch, "filter state of 400 bytes"},
        {FAKE_MODULE_BAD_MARKER, Status::ModuleMismatch, "marker 0x12345678"},
        {FAKE_MODULE_NO_GETRTNS, Status::ModuleIncomplete, "no VwGetRtns"},
    };
    for (const Case &c : cases) {
        Module m;
        Result r = m.LoadFile(c.path);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_NE(r.Message().find(c.says), std::string::npos) << r.Message();
        EXPECT_FALSE(m.Loaded());
    }
}

TEST(Module, MissingOrBrokenFiles)
{
    Module m;
    EXPECT_EQ(m.LoadFile("/nonexistent/libpfsfilter.so").status, Status::ModuleNotFound);

    std::string junk = ::testing::TempDir() + "not_a_library.so";
    std::ofstream(junk) << "not an ELF file";
    Result r = m.LoadFile(junk);
    EXPECT_EQ(r.status, Status::ModuleLoadFailed);
    EXPECT_FALSE(r.detail.empty());
    EXPECT_FALSE(m.Loaded());
}

TEST(Module, ExplicitPathThenEnvironmentThenBesideTheProgram)
{
    ::setenv(kModuleEnv, "/from/env/libpfsfilter.so", 1);
    EXPECT_EQ(ModuleCandidates(std::filesystem::path("/given.so")),
              std::vector<std::filesystem::path>{"/given.so"});
    EXPECT_EQ(ModuleCandidates(std::nullopt),
              std::vector<std::filesystem::path>{"/from/env/libpfsfilter.so"});
    ::setenv(kModuleEnv, "", 1);
    std::vector<std::filesystem::path> beside = ModuleCandidates(std::nullopt);
    ::unsetenv(kModuleEnv);
    ASSERT_EQ(beside.size(), 4u);
    EXPECT_EQ(beside[0].filename(), kModuleFileName);
    EXPECT_EQ(beside[1].parent_path().filename(), "filter");
    // As installed: the module folder seen from the program folder, then
    // the absolute installed path.
    EXPECT_EQ(beside[2].parent_path().filename(), "pfsfilter");
    EXPECT_EQ(beside[2].filename(), kModuleFileName);
    EXPECT_TRUE(beside[2].native().starts_with(beside[0].parent_path().native()));
    EXPECT_TRUE(beside[3].is_absolute());
    EXPECT_EQ(beside[3].filename(), kModuleFileName);

    // Beside this test program: the first candidate that exists is loaded,
    // and when none does, the message says where it looked.
    auto found = std::find_if(beside.begin(), beside.end(), [](const std::filesystem::path &p) {
        return std::filesystem::exists(p);
    });
    Module m;
    Result r = m.Load(std::nullopt);
    if (found != beside.end()) {
        ASSERT_TRUE(r) << r.Message();
        EXPECT_EQ(m.Path(), *found);
        EXPECT_TRUE(m.Loaded());
    } else {
        EXPECT_EQ(r.status, Status::ModuleNotFound);
        EXPECT_NE(r.detail.find(kModuleEnv), std::string::npos);
        EXPECT_FALSE(m.Loaded());
    }

    // A module placed in the first candidate folder is the one found there.
    const std::filesystem::path copy = beside[0];
    std::error_code ec;
    if (!std::filesystem::exists(copy) && std::filesystem::copy_file(PFS_MODULE_PATH, copy, ec)) {
        Module placed;
        Result loaded = placed.Load(std::nullopt);
        std::filesystem::remove(copy);
        ASSERT_TRUE(loaded) << loaded.Message();
        EXPECT_EQ(placed.Path(), copy);
        EXPECT_NE(placed.Entries().streamRead, nullptr);
    }
}

} // namespace
} // namespace pfs::host
