/*
 * Words a Refusal for two kinds of message, one that names the target and one that names the
 * input. Both switch on the same enum and, for NotRegular, ask NotRegularWhy, which looks the
 * target up again, so the text tells its state when the message is made. Whether that answer is
 * the system's reason is told from its first words alone.
 */
#include "convert/refusal.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pfs::convert {

namespace {

// NotRegularWhy's words, or the system's reason for a name that cannot be
// looked up; starts with "is " unless it is the system's.
bool IsSystemReason(const std::string &why)
{
    return why.rfind("is ", 0) != 0;
}

} // namespace

std::string NotRegularWhy(const std::filesystem::path &target)
{
    // Zeroed so that a missing name, which passes the ENOENT test with nothing filled in, has no
    // file type and is not taken for a link below.
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 && errno != ENOENT) {
        return std::strerror(errno);
    }
    // lstat succeeds on the link itself, so a loop of links shows its error only when followed; a
    // dangling link gives ENOENT and gets the general words.
    if (S_ISLNK(st.st_mode) && ::stat(target.c_str(), &st) != 0 && errno != ENOENT) {
        return std::strerror(errno);
    }
    return "is not a file, a device or a FIFO";
}

std::string Describe(Refusal refusal, const std::filesystem::path &target)
{
    switch (refusal) {
    case Refusal::IsInput:
        return "is an input file, not overwritten";
    case Refusal::IsDirectory:
        return "is a directory";
    case Refusal::NotRegular:
        if (std::string why = NotRegularWhy(target); IsSystemReason(why)) {
            return why;
        }
        return "is not a file, a device or a FIFO, not written";
    case Refusal::Exists:
    case Refusal::None:
        break;
    }
    return "exists, not overwritten";
}

std::string DescribeForInput(Refusal refusal, const std::filesystem::path &target)
{
    const std::string output = "its output " + target.string();
    switch (refusal) {
    case Refusal::IsInput:
        return output + " is an input";
    case Refusal::IsDirectory:
        return output + " is a directory";
    case Refusal::NotRegular: {
        // --force would not help: nothing suggests it.
        const std::string why = NotRegularWhy(target);
        // A system reason needs a colon ("its output T: File name too long"), while our own words
        // read on as a sentence.
        return output + (IsSystemReason(why) ? ": " : " ") + why;
    }
    case Refusal::Exists:
    case Refusal::None:
        break;
    }
    return "would overwrite " + target.string() + " (use --force)";
}

} // namespace pfs::convert
