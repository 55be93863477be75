// The host library's use as README.md shows it: the README's own lines,
// taken from it at configure time (readme_sample.inc), compiled and run on
// a bundled letter, so that the sample a reader copies builds and works.
#include "host/document.h"
#include "host/event_collector.h"
#include "host/module.h"
#include "host/stream.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

int ReadmeSample()
{
#include "readme_sample.inc"
    return 0;
}

TEST(ReadmeSample, PrintsTheTextOfALetter)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pfs_readme_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(PFS_EXAMPLES_DIR) / "write_b.doc", dir / "letter.doc",
                  fs::copy_options::overwrite_existing);
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    ::setenv("PFSFILTER_MODULE", PFS_MODULE_PATH, 1);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = ReadmeSample();
    std::cout.flush();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    fs::current_path(before);
    fs::remove_all(dir);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "success\n");
    EXPECT_EQ(out.rfind("HARTLEY & SONS, BUILDERS\n", 0), 0u) << out;
    EXPECT_NE(out.find("\nDear Mr. Whitaker,\n"), std::string::npos) << out;
}

} // namespace
