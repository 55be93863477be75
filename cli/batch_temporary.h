// Where a batch job writes an output until it is complete, and how the
// finished file is put in place.
//
// Creating or removing a file takes its folder's lock. With every output
// of a batch in one folder, temporaries made beside the outputs would have
// each job wait on all the others for three folder updates per file (the
// creation, the link to the output's name, the removal of the temporary
// name). So each job keeps its temporaries in a folder of its own inside
// OUTDIR, and only the link of a finished file into place touches the
// shared folder. An output on another file system than that folder gets
// its temporary beside it, as a link cannot cross file systems.
#ifndef PFS_CLI_BATCH_TEMPORARY_H
#define PFS_CLI_BATCH_TEMPORARY_H

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>

namespace pfs::cli {

class JobTemporaries {
  public:
    // root: the folder in which the job's own folder is made when it first
    // needs one (OUTDIR); empty: temporaries always beside their outputs.
    // mode: what a new output's permissions are (0666 less the umask).
    JobTemporaries(std::filesystem::path root, mode_t mode);
    // Removes the job's folder (empty by then: every temporary has been
    // published or removed).
    ~JobTemporaries();
    JobTemporaries(const JobTemporaries &) = delete;
    JobTemporaries &operator=(const JobTemporaries &) = delete;

    // A new empty file for target's content, open for writing on fd (the
    // caller closes it); empty with error set when none can be made.
    // target's folder must exist.
    std::filesystem::path Create(const std::filesystem::path &target, int &fd, std::string &error);

  private:
    bool HaveFolder();

    std::filesystem::path root_;
    mode_t mode_;
    std::string folder_; // the job's folder once made
    dev_t device_ = 0;   // its file system
    bool tried_ = false; // folder_ was made or could not be
    int slot_ = -1;      // with the interrupt handler
};

// Puts the finished temporary in place under target's name and removes the
// temporary name. A target that exists (also one that appeared during the
// conversion) is replaced only with force, and never when isInput(), asked
// only then, says it is one of the batch's inputs: link() refuses an
// existing name where rename() would replace it. On failure the temporary
// is removed and error says why. mode: the permissions of a copy, made
// where the temporary cannot be linked across two mounts.
bool Publish(const std::filesystem::path &temporary,
             const std::filesystem::path &target,
             bool force,
             mode_t mode,
             const std::function<bool()> &isInput,
             std::string &error);

// The reasons Publish gives for an existing target.
std::string IsAnInput(const std::filesystem::path &target);
std::string WouldOverwrite(const std::filesystem::path &target);

// 0666 less the process's umask, the permissions of a newly created file.
// It sets the umask for a moment: call it before the jobs start.
mode_t NewFileMode();

} // namespace pfs::cli

#endif
