// Debian's tidy as the HTML validator of the renderer tests.
#ifndef PFS_TESTS_RENDER_TIDY_CHECK_H
#define PFS_TESTS_RENDER_TIDY_CHECK_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace pfs::render::test {

inline bool TidyInstalled()
{
    return std::system("command -v tidy > /dev/null 2>&1") == 0;
}

// Debian's tidy as the validator: exit status 0 means neither errors nor
// warnings. A tab's spacer holds only the tab character, which tidy's
// clean-up would drop as empty; valid HTML all the same, so that clean-up is
// switched off.
inline int Tidy(const std::string &html, std::string &report)
{
    const auto dir = std::filesystem::temp_directory_path();
    const auto page = dir / ("pfs_tidy_" + std::to_string(::getpid()) + ".html");
    const auto log = dir / ("pfs_tidy_" + std::to_string(::getpid()) + ".log");
    std::ofstream(page, std::ios::binary) << html;
    const std::string command = "tidy -q -e -utf8 --show-warnings yes --drop-empty-elements no '" +
                                page.string() + "' > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    report.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(page);
    std::filesystem::remove(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace pfs::render::test

#endif
