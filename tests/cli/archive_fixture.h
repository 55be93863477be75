// The setting of pfsconv's archive tests: a folder of their own with copies
// of the examples (and the real document of the shared corpus, when it is
// there), every file's time set to 2026-12-22T10:00:00Z, and runs with
// TZ=UTC and SOURCE_DATE_EPOCH at that moment, so that every time in the
// outputs is known.
#ifndef PFS_TESTS_CLI_ARCHIVE_FIXTURE_H
#define PFS_TESTS_CLI_ARCHIVE_FIXTURE_H

#include "run_pfsconv.h"
#include "script_document.h"
#include "tests/support/scratch_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace pfs::test {

inline constexpr long long kFixedTime = 1797933600; // 2026-12-22T10:00:00Z

inline std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ArchiveTest : public ::testing::Test {
  protected:
    pfs::test::ScratchFolder scratch_{"pfsconv_archive_"};
    void SetUp() override
    {
        dir = std::filesystem::canonical(scratch_.Path());
        run.cwd = dir;
        run.env = {"TZ=UTC", "SOURCE_DATE_EPOCH=" + std::to_string(kFixedTime)};
    }

    // Writes a file under the test's folder, with the fixed time.
    void File(const std::string &name, std::string_view bytes)
    {
        namespace fs = std::filesystem;
        fs::create_directories((dir / name).parent_path());
        {
            std::ofstream f(dir / name, std::ios::binary);
            f.write(bytes.data(), std::streamsize(bytes.size()));
        }
        Touch(name);
    }
    void Copy(const std::filesystem::path &from, const std::string &name)
    {
        File(name, Read(from));
    }
    void Touch(const std::string &name)
    {
        namespace fs = std::filesystem;
        const auto since = std::chrono::seconds(kFixedTime) -
                           std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch() -
                               fs::file_time_type::clock::now().time_since_epoch());
        fs::last_write_time(dir / name, fs::file_time_type(since));
    }
    static std::string Read(const std::filesystem::path &path) { return ReadFile(path); }
    std::string ReadHere(const std::string &name) const { return Read(dir / name); }

    // The seven examples under their own names, the real document as
    // real.pw when the corpus is there, and notes.txt, which is no document.
    std::vector<std::string> CopyExamples()
    {
        std::vector<std::string> names = {
            "first_choice_2.doc", "first_choice_3.doc", "prowrite_1.doc",       "prowrite_2.doc",
            "write_a.doc",        "write_b.doc",        "writing_assistant.doc"};
        for (const std::string &n : names) {
            Copy(std::filesystem::path(PFS_EXAMPLES_DIR) / n, n);
        }
        const std::filesystem::path real =
            std::filesystem::path(PFS_CORPUS_DIR) / "prowrite2-program-analysis.pw";
        if (std::filesystem::exists(real)) {
            Copy(real, "real.pw");
            names.push_back("real.pw");
        }
        File("notes.txt", "Shopping list: bread, milk.\n");
        names.push_back("notes.txt");
        return names;
    }

    std::filesystem::path dir;
    RunOptions run;
};

} // namespace pfs::test

#endif
