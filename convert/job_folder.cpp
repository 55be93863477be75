/*
 * Builds and reads back names that carry their owning process, and uses them to clear temporaries
 * whose owner is dead. A name is written from a JobOwner as prefix, process id, start time, boot
 * id and host, followed by a random suffix; OwnerAfter splits it again. RemoveDeadTemporaries
 * walks one folder, parses the names and asks MayBeRunning before it deletes. Writer and parser
 * must keep the same field order, or leftovers are no longer recognised.
 */
#include "convert/job_folder.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pfs::convert {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = ".pfsconv-job-";
constexpr std::string_view kFilePrefix = ".pfsconv-out-";

// The start time of a process (field 22 of /proc/PID/stat); none when no
// such process exists.
std::optional<uint64_t> StartTimeOf(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    // The command name, in parentheses, may hold spaces: count from after it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    // rfind found the last ')', since the command name may hold one itself: from "42 (a) b) S 1"
    // reading starts at S, which is field 3.
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Fields 3 to 21, then the start time.
    for (int i = 3; i <= 21 && fields >> field; ++i) {
    }
    uint64_t start = 0;
    if (!(fields >> start)) {
        return std::nullopt;
    }
    return start;
}

// Drops the dashes of the id, because OwnerAfter splits names at '-'. An unreadable file gives an
// empty id, and names made with it are not recognised as owned.
std::string BootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    std::string hex;
    for (char c : id) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            hex += c;
        }
    }
    return hex;
}

} // namespace

JobOwner ThisProcess()
{
    JobOwner owner;
    char host[256] = {};
    // The zeroed buffer and the byte held back keep the name terminated even when it is cut short.
    if (::gethostname(host, sizeof host - 1) == 0) {
        owner.host = host;
    }
    owner.bootId = BootId();
    owner.pid = long(::getpid());
    owner.startTime = StartTimeOf(owner.pid).value_or(0);
    return owner;
}

namespace {

// Process 4321 started at 98765 in boot ab12 on pc-1 gives
// .pfsconv-job-4321-98765-ab12-pc-1.XXXXXX; mkdtemp or mkstemp replaces the six X.
std::string OwnedPattern(std::string_view prefix, const fs::path &root, const JobOwner &owner)
{
    // The host last: it may hold '-' and '.', the other fields do not.
    const std::string name = std::string(prefix) + std::to_string(owner.pid) + "-" +
                             std::to_string(owner.startTime) + "-" + owner.bootId + "-" +
                             owner.host + ".XXXXXX";
    return (root / name).string();
}

std::optional<JobOwner> OwnerAfter(std::string_view prefix, const std::string &folderName)
{
    // The 7 is the dot and the six characters put in place of the X.
    if (folderName.rfind(prefix, 0) != 0 || folderName.size() < prefix.size() + 7 ||
        folderName[folderName.size() - 7] != '.') {
        return std::nullopt;
    }
    const std::string fields =
        folderName.substr(prefix.size(), folderName.size() - prefix.size() - 7);
    JobOwner owner;
    size_t at = 0;
    std::string parts[3];
    for (std::string &part : parts) {
        const size_t dash = fields.find('-', at);
        if (dash == std::string::npos) {
            return std::nullopt;
        }
        part = fields.substr(at, dash - at);
        at = dash + 1;
    }
    // After three dashes the rest is the host, so 4321-98765-ab12-pc-1 yields pc-1 whole.
    owner.host = fields.substr(at);
    owner.bootId = parts[2];
    try {
        size_t used = 0;
        owner.pid = std::stol(parts[0], &used);
        // stol stops at the first character that is no digit, so 12x would pass as 12 without this
        // test.
        if (used != parts[0].size()) {
            return std::nullopt;
        }
        owner.startTime = std::stoull(parts[1], &used);
        if (used != parts[1].size()) {
            return std::nullopt;
        }
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (owner.host.empty() || owner.bootId.empty() || owner.pid <= 0) {
        return std::nullopt;
    }
    return owner;
}

} // namespace

std::string JobFolderPattern(const fs::path &root, const JobOwner &owner)
{
    return OwnedPattern(kPrefix, root, owner);
}

std::string TemporaryFilePattern(const fs::path &folder, const JobOwner &owner)
{
    return OwnedPattern(kFilePrefix, folder, owner);
}

std::optional<JobOwner> OwnerOf(const std::string &folderName)
{
    return OwnerAfter(kPrefix, folderName);
}

bool MayBeRunning(const JobOwner &owner, const JobOwner &self)
{
    if (owner.host != self.host || self.host.empty()) {
        return true; // another machine's: it alone knows
    }
    if (owner.bootId != self.bootId) {
        return false; // this host was restarted since
    }
    // Process ids are reused, so a live process with this id counts as the owner only when its
    // start time matches too.
    const std::optional<uint64_t> start = StartTimeOf(owner.pid);
    return start && *start == owner.startTime;
}

RemovedTemporaries RemoveDeadTemporaries(const fs::path &root)
{
    const JobOwner self = ThisProcess();
    RemovedTemporaries removed;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // is_directory and is_regular_file follow links, so a link is passed over before either is
        // asked.
        if (it->is_symlink(typeError)) {
            continue;
        }
        if (const std::optional<JobOwner> owner = OwnerAfter(kPrefix, name);
            owner && it->is_directory(typeError) && !MayBeRunning(*owner, self)) {
            std::error_code removeError;
            // A folder removed only in part is not counted.
            if (fs::remove_all(it->path(), removeError) != static_cast<std::uintmax_t>(-1) &&
                !removeError) {
                ++removed.folders;
            }
        } else if (const std::optional<JobOwner> fileOwner = OwnerAfter(kFilePrefix, name);
                   fileOwner && it->is_regular_file(typeError) && !MayBeRunning(*fileOwner, self)) {
            std::error_code removeError;
            if (fs::remove(it->path(), removeError)) {
                ++removed.files;
            }
        }
    }
    return removed;
}

} // namespace pfs::convert
