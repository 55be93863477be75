/*
 * Turns a status into fixed text and a Result into one line for the user. Message builds on
 * Describe, so wording changed there shows in every message.
 */
#include "host/status.h"

namespace pfs::host {

std::string_view Describe(Status status)
{
    // There is no default label, so a compiler can warn when a new Status has no text here. A
    // value outside the enumeration, such as one cast from an int, reaches the last return.
    switch (status) {
    case Status::Ok:
        return "success";
    case Status::Paused:
        return "the read stopped at a paragraph end";
    case Status::DataEnded:
        return "the data ends before the end of the document";
    case Status::ModuleNotFound:
        return "the filter module was not found";
    case Status::ModuleLoadFailed:
        return "the filter module could not be loaded";
    case Status::ModuleIncomplete:
        return "the filter module lacks an entry point";
    case Status::ModuleMismatch:
        return "the filter module does not match this host";
    case Status::CannotOpen:
        return "cannot open";
    case Status::IsDirectory:
        return "is a directory";
    case Status::ReadFailed:
        return "cannot read";
    case Status::NotPfsDocument:
        return "not a PFS document";
    case Status::OutOfMemory:
        return "out of memory";
    case Status::NoProgress:
        return "the filter module stopped making progress";
    case Status::CallbackFailed:
        return "the output failed";
    case Status::Cancelled:
        return "interrupted";
    case Status::ResumeFailed:
        return "the bookmark could not be restored";
    case Status::NotOpen:
        return "no document is open";
    case Status::InputTooLarge:
        return "the input is larger than the limit";
    }
    return "unknown status";
}

std::string Result::Message() const
{
    std::string text(Describe(status));
    // An empty detail adds no colon: CannotOpen alone reads "cannot open", and with the detail "No
    // such file" it reads "cannot open: No such file".
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    return text;
}

} // namespace pfs::host
