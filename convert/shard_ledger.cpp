/*
 * Ties the shares of one list together through a one-line ledger in the output folder.
 * ListOfShares reduces the items to a count, a length and a digest, and SettleShareLedger tries to
 * create the ledger from them. If one is already there, its line is compared with this share's.
 * Both sides are text made by LedgerLine, so changing its format makes ledgers already written
 * stop matching.
 */
#include "convert/shard_ledger.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace pfs::convert {

namespace fs = std::filesystem;

namespace {

std::string LedgerLine(const SharedList &list)
{
    return std::to_string(list.count) + " shares of " + std::to_string(list.length) +
           " files, digest " + list.digest + "\n";
}

std::string Describe(const SharedList &list)
{
    std::string line = LedgerLine(list);
    line.pop_back();
    return line;
}

// Puts the line in place whole or not at all: written to a file of this
// process, then linked to the ledger's name, which fails if it exists.
int LinkLedger(const fs::path &ledger, const std::string &line)
{
    // Kept in the ledger's own folder because a hard link cannot cross file systems.
    const fs::path temporary =
        ledger.parent_path() / (std::string(kShardLedgerName) + "." + std::to_string(getpid()));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errno;
    }
    // Synced before the link is made, so that the ledger's name does not appear ahead of its
    // contents.
    const bool written =
        ::write(fd, line.data(), line.size()) == ssize_t(line.size()) && ::fsync(fd) == 0;
    // Saved at once, since close may change errno.
    const int writeError = errno;
    ::close(fd);
    int error = 0;
    if (!written) {
        error = writeError;
    } else if (::link(temporary.c_str(), ledger.c_str()) != 0) {
        error = errno;
    }
    ::unlink(temporary.c_str());
    return error;
}

} // namespace

SharedList
ListOfShares(const std::vector<BatchItem> &items, const Shard &shard, const fs::path &outDir)
{
    std::vector<const std::string *> names;
    // Normalized on both sides, so that "out/./x" and "out/x" compare equal.
    const fs::path ledger = (outDir / kShardLedgerName).lexically_normal();
    for (const BatchItem &item : items) {
        if (item.input.lexically_normal() != ledger) {
            names.push_back(&item.input.native());
        }
    }
    std::sort(names.begin(), names.end(),
              [](const std::string *a, const std::string *b) { return *a < *b; });
    uint64_t hash = 14695981039346656037ull;
    for (const std::string *name : names) {
        // The closing NUL is hashed too and marks where a name ends: without it "ab", "c" and "a",
        // "bc" would give the same digest.
        for (const char c : *name + '\0') {
            hash = (hash ^ uint8_t(c)) * 1099511628211ull;
        }
    }
    // 16 hex digits, zero-padded, and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return {shard.count, names.size(), hex};
}

std::string SettleShareLedger(const fs::path &outDir, const SharedList &list)
{
    const fs::path ledger = outDir / kShardLedgerName;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        return outDir.string() + ": " + ec.message();
    }
    // Creating comes first and comparing second: of several shares started together one makes the
    // link, and the others get EEXIST and read its line.
    const int error = LinkLedger(ledger, LedgerLine(list));
    if (error == 0) {
        return {};
    }
    if (error != EEXIST) {
        return ledger.string() + ": " + std::strerror(error);
    }
    std::ifstream in(ledger);
    std::string line;
    if (!std::getline(in, line)) {
        return ledger.string() + ": cannot be read";
    }
    // getline dropped the line feed that LedgerLine ends with, so it is put back to compare.
    if (line + "\n" == LedgerLine(list)) {
        return {};
    }
    return ledger.string() + ": an earlier shard into this folder was one of " + line +
           "; this one is one of " + Describe(list) +
           ": with the list or the number of shares changed, the shares would miss files or "
           "convert them twice (remove the file to begin new shares)";
}

} // namespace pfs::convert
