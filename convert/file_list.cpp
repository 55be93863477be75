/*
 * Turns a list of paths into batch items, and parses the share a job is to take. Planning sorts
 * the list and drops repeats, names every output, takes the share, and only then looks at the
 * files on disk. SettlePlan finishes the items.
 */
#include "convert/file_list.h"

#include "convert/shard_ledger.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace pfs::convert {
namespace fs = std::filesystem;

// A "\r" is dropped only in line mode, since in a NUL-separated list it can belong to the name. A
// last entry without its separator is still read.
std::vector<fs::path> ReadFileList(std::istream &in, bool nulSeparated)
{
    std::vector<fs::path> files;
    std::string entry;
    while (std::getline(in, entry, nulSeparated ? '\0' : '\n')) {
        if (!nulSeparated && !entry.empty() && entry.back() == '\r') {
            entry.pop_back();
        }
        if (!entry.empty()) {
            files.emplace_back(entry);
        }
    }
    return files;
}

// from_chars takes no plus sign or leading space, and each number must use up its text: "2/8" is
// accepted, while "0/4", "5/4", "+1/4" and "1/4/2" are not.
std::optional<Shard> ParseShard(std::string_view text)
{
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    auto number = [](std::string_view digits, unsigned &value) {
        const char *end = digits.data() + digits.size();
        auto [at, error] = std::from_chars(digits.data(), end, value);
        return !digits.empty() && error == std::errc() && at == end;
    };
    Shard shard;
    if (!number(text.substr(0, slash), shard.index) ||
        !number(text.substr(slash + 1), shard.count) || shard.index < 1 ||
        shard.index > shard.count) {
        return std::nullopt;
    }
    return shard;
}

namespace {

// Works on the text of the path, without resolving links: "/a/b/../c/f" gives "/a/c". If no
// absolute path can be made, the path is used as given.
fs::path AbsoluteFolder(const fs::path &file)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal().parent_path();
}

} // namespace

fs::path CommonFolder(const std::vector<fs::path> &files)
{
    if (files.empty()) {
        return {};
    }
    fs::path common = AbsoluteFolder(files.front());
    for (const fs::path &file : files) {
        const fs::path folder = AbsoluteFolder(file);
        // Compares whole components, so /data/ab and /data/abc share /data, not /data/ab.
        auto [end, _] = std::mismatch(common.begin(), common.end(), folder.begin(), folder.end());
        fs::path shorter;
        for (auto it = common.begin(); it != end; ++it) {
            shorter /= *it;
        }
        common = shorter;
    }
    return common;
}

std::vector<BatchItem> PlanFileList(std::vector<fs::path> files, const PlanOptions &options)
{
    // Sorts and compares raw bytes, not path components, so "a/b" and "a//b" stay two items.
    std::sort(files.begin(), files.end(),
              [](const fs::path &a, const fs::path &b) { return a.native() < b.native(); });
    files.erase(
        std::unique(files.begin(), files.end(),
                    [](const fs::path &a, const fs::path &b) { return a.native() == b.native(); }),
        files.end());
    const fs::path common = CommonFolder(files);
    std::vector<BatchItem> items;
    for (const fs::path &file : files) {
        BatchItem item;
        item.input = file;
        item.named = true;
        // For /d/x/1 and /d/y/1 the common folder is /d, and the first output goes under x in
        // outDir. A file directly in /d gives ".", which lexically_normal removes.
        const fs::path relative = AbsoluteFolder(file).lexically_relative(common);
        item.output =
            (options.outDir / relative / OutputName(file, options.extension, options.keepExtension))
                .lexically_normal();
        items.push_back(std::move(item));
    }
    if (options.shard) {
        // Must come before TakeShare, which is handed the items by move.
        if (options.wholeList) {
            *options.wholeList = ListOfShares(items, *options.shard, options.outDir);
        }
        items = TakeShare(std::move(items), *options.shard);
    }
    // Runs after the share is taken, so a job checks only its own files. Links are followed.
    for (BatchItem &item : items) {
        std::error_code ec;
        const fs::file_status status = fs::status(item.input, ec);
        if (ec || !fs::exists(status)) {
            item.planError = "no such file or folder";
        } else if (fs::is_directory(status)) {
            item.planError = "is a folder";
        } else if (!fs::is_regular_file(status)) {
            item.planError = "not a regular file";
        }
        item.regular = item.planError.empty();
        if (!item.planError.empty()) {
            item.output.clear();
        }
    }
    // A listed disk image is walked, as a listed folder's files would be.
    PlanOptions walked = options;
    // The items are marked named, and ExpandImages fails a named image when recursive is off.
    walked.recursive = true;
    SettlePlan(items, walked);
    return items;
}

} // namespace pfs::convert
