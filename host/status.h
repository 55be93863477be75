// Results of the host library: a status code with a fixed description and,
// where it helps, a detail (a path, the loader's message). Zero is success,
// negative codes are errors, positive codes are unusual but normal outcomes.
#ifndef PFS_HOST_STATUS_H
#define PFS_HOST_STATUS_H

#include <string>
#include <string_view>

namespace pfs::host {

enum class Status : int {
    Ok = 0,
    // The read stopped at a paragraph end, as the host asked; more follows.
    Paused = 1,
    // The data ended before the end of the document (the filter reported a
    // data error): what was read is complete up to the damage.
    DataEnded = 2,

    ModuleNotFound = -1,   // no module file where it was looked for
    ModuleLoadFailed = -2, // dlopen refused the file
    ModuleIncomplete = -3, // VwGetRtns or an entry point is missing
    ModuleMismatch = -4,   // VwGetInfo sizes or marker differ from this host's
    CannotOpen = -5,       // the input could not be opened
    IsDirectory = -6,      // the input is a directory
    ReadFailed = -7,       // reading the input failed
    NotPfsDocument = -8,   // no signature of the family matches
    OutOfMemory = -9,      // the module could not create its instance or input
    NoProgress = -10,      // a read delivered nothing and did not move
    CallbackFailed = -11,  // a sink threw; the read was stopped
    Cancelled = -12,       // the host's cancel check asked to stop
    ResumeFailed = -13,    // a bookmark could not be put back
    NotOpen = -14,         // no document is open, or it has ended
    InputTooLarge = -15,   // a pipe or device gave more than the input limit
};

// A fixed text for every status, e.g. "not a PFS document".
std::string_view Describe(Status status);

struct Result {
    Status status = Status::Ok;
    std::string detail;

    Result() = default;
    Result(Status s, std::string d = {}) : status(s), detail(std::move(d)) {}

    // True for success and for the positive outcomes.
    explicit operator bool() const { return static_cast<int>(status) >= 0; }
    bool operator==(Status s) const { return status == s; }
    // Describe(status), followed by ": detail" when there is one.
    std::string Message() const;
};

} // namespace pfs::host

#endif
