// The names of a batch job's folder of temporaries (in OUTDIR), and of a
// single conversion's temporary file (beside its output), which say who
// owns them: host name, boot id, process id and the process's start time.
// A run killed outright (SIGKILL, a power cut) leaves its folders behind,
// with partial files; the next batch into the same OUTDIR removes the ones
// whose owner ran on this host and runs no more. A folder of a running
// process, or of another host (OUTDIR may be shared by machines), is never
// touched, nor one whose name does not say its owner.
#ifndef PFS_CONVERT_JOB_FOLDER_H
#define PFS_CONVERT_JOB_FOLDER_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pfs::convert {

struct JobOwner {
    std::string host;
    std::string bootId; // 32 hex digits, this boot of the host
    long pid = 0;
    uint64_t startTime = 0; // clock ticks after boot, as /proc/PID/stat has it
    bool operator==(const JobOwner &) const = default;
};

// This process as an owner.
JobOwner ThisProcess();

// A mkdtemp pattern for a job folder of owner in root.
std::string JobFolderPattern(const std::filesystem::path &root, const JobOwner &owner);

// A mkstemp pattern for a single conversion's temporary file of owner in
// folder (beside its output), named with its owner as a job folder is.
std::string TemporaryFilePattern(const std::filesystem::path &folder, const JobOwner &owner);

// The owner a job folder's name records; none for another name.
std::optional<JobOwner> OwnerOf(const std::string &folderName);

// Whether the owner may still be running: true for another host, or while
// a process of that id and start time exists in this boot.
bool MayBeRunning(const JobOwner &owner, const JobOwner &self);

// Removes, with what is in them, the job folders in root whose owner is on
// this host and runs no more, and the temporary files of single
// conversions whose owner is such; the number of each removed.
struct RemovedTemporaries {
    size_t folders = 0;
    size_t files = 0;
};
RemovedTemporaries RemoveDeadTemporaries(const std::filesystem::path &root);

} // namespace pfs::convert

#endif
