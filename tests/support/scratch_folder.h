// A folder of its own for one test: made under the system's temporary
// folder with a name no other test, process or earlier run holds (mkdtemp,
// so a parallel ctest or a stale folder of a killed run cannot collide),
// and removed with all it holds when the test ends.
#ifndef PFS_TESTS_SCRATCH_FOLDER_H
#define PFS_TESTS_SCRATCH_FOLDER_H

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace pfs::test {

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string &prefix)
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::filesystem::filesystem_error(
                "cannot make a scratch folder", pattern,
                std::error_code(errno, std::generic_category()));
        }
        path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace pfs::test

#endif
