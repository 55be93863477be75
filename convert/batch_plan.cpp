#include "convert/batch_plan.h"

#include "convert/image_plan.h"
#include "convert/job_pool.h"
#include "convert/shard_ledger.h"
#include "host/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <system_error>

namespace pfs::convert {
namespace fs = std::filesystem;

fs::path OutputName(const fs::path &input, const std::string &extension, bool keepExtension)
{
    fs::path name = input.filename();
    if (keepExtension) {
        return name += extension;
    }
    name.replace_extension(extension);
    return name;
}

PlanIdentity IdentifyForPlan(const fs::path &path, HoldBudget *budget)
{
    PlanRead read = ReadForPlan(path, budget);
    if (!read.opened) {
        return {};
    }
    std::optional<host::Format> format = host::Identify(read.head);
    const bool document = format.has_value() || read.readFailed;
    if (!document && read.held) {
        // Never converted: its room is left to the documents.
        budget->Give(read.held->bytes.size());
        read.held = nullptr;
    }
    return {document, format, std::move(read.held)};
}

std::function<PlanIdentity(const fs::path &)> HoldingIdentifier(uint64_t budget)
{
    auto shared = std::make_shared<HoldBudget>(budget);
    return [shared](const fs::path &path) { return IdentifyForPlan(path, shared.get()); };
}

namespace {

bool IsInside(const fs::path &path, const fs::path &dir)
{
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(path, ec);
    const fs::path b = fs::weakly_canonical(dir, ec);
    auto [end, _] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return end == b.end();
}

std::string FolderError(int error)
{
    return std::string("cannot read the folder: ") + std::strerror(error);
}

void AddFolder(const fs::path &root, const PlanOptions &options, std::vector<BatchItem> &items)
{
    std::vector<BatchItem> found;
    // Earlier outputs under OUTDIR are not inputs of this batch, unless
    // OUTDIR is the folder walked or holds it (-r -o . old-disks/): then
    // the outputs sit beside the inputs and are known by their content.
    const bool pruneOutDir = !options.outDir.empty() && !IsInside(root, options.outDir);
    const FolderReader &read = options.readFolder ? options.readFolder : FolderReader(&ReadFolder);
    // Folders still to read: each is read whole and closed before the next
    // is opened, so the walk needs one descriptor at any depth. Links to
    // folders are not followed, so no loop can trap it.
    std::vector<fs::path> pending{root};
    std::vector<FolderEntry> entries;
    while (!pending.empty() && !(options.stop && options.stop())) {
        const fs::path folder = std::move(pending.back());
        pending.pop_back();
        entries.clear();
        if (const int error = read(folder, entries); error != 0) {
            // What was read before the error is still walked.
            found.push_back(BatchItem{folder, {}, true, true, FolderError(error)});
        }
        for (const FolderEntry &entry : entries) {
            const fs::path path = folder / entry.name;
            if (entry.folder) {
                if (!(pruneOutDir && IsInside(path, options.outDir))) {
                    pending.push_back(path);
                }
                continue;
            }
            BatchItem item;
            item.input = path;
            item.regular = entry.regular;
            if (entry.linkError != 0) {
                // Not a document that is not PFS: a link that cannot be
                // followed is an error naming the link.
                item.regular = true;
                item.planError = std::string("a symbolic link that leads nowhere: ") +
                                 std::strerror(entry.linkError);
            }
            const fs::path relative = path.lexically_relative(root);
            item.output = options.outDir / relative.parent_path() /
                          OutputName(relative, options.extension, options.keepExtension);
            found.push_back(std::move(item));
        }
    }
    std::sort(found.begin(), found.end(),
              [](const BatchItem &a, const BatchItem &b) { return a.input < b.input; });
    items.insert(items.end(), found.begin(), found.end());
}

} // namespace

int ReadFolder(const fs::path &folder, std::vector<FolderEntry> &entries)
{
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return errno;
    }
    const int fd = ::dirfd(dir);
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent *e = ::readdir(dir);
        if (e == nullptr) {
            error = errno;
            break;
        }
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        FolderEntry entry{std::string(name), e->d_type == DT_DIR, e->d_type == DT_REG};
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            // A link counts as what it points to, except that a folder it
            // points to is not walked.
            if (e->d_type == DT_UNKNOWN &&
                ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                entry.folder = S_ISDIR(st.st_mode);
            }
            if (::fstatat(fd, e->d_name, &st, 0) == 0) {
                entry.regular = S_ISREG(st.st_mode);
                if (S_ISDIR(st.st_mode) && !entry.folder) {
                    continue; // a link to a folder: never walked, not a file either
                }
            } else if (e->d_type == DT_LNK) {
                entry.linkError = errno;
            }
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return error;
}

std::vector<BatchItem> PlanBatch(const std::vector<fs::path> &inputs, const PlanOptions &options)
{
    std::vector<BatchItem> items;
    for (const fs::path &input : inputs) {
        if (options.stop && options.stop()) {
            return items;
        }
        if (input == "-") {
            // Standard input: reading it to see what it is would consume it.
            items.push_back(
                BatchItem{input, {}, true, true, "standard input cannot be part of a batch"});
            continue;
        }
        std::error_code ec;
        const fs::file_status status = fs::status(input, ec);
        if (ec || !fs::exists(status)) {
            items.push_back(BatchItem{input, {}, true, true, "no such file or folder"});
        } else if (fs::is_directory(status)) {
            if (options.recursive) {
                AddFolder(input, options, items);
            } else {
                items.push_back(BatchItem{input, {}, true, false, "is a folder (use -r)"});
            }
        } else {
            BatchItem item{input,
                           options.outDir /
                               OutputName(input, options.extension, options.keepExtension),
                           true,
                           fs::is_regular_file(status),
                           {}};
            if (!item.regular) {
                item.planError = "not a regular file";
            }
            items.push_back(std::move(item));
        }
    }
    if (options.shard) {
        if (options.wholeList) {
            *options.wholeList = ListOfShares(items, *options.shard, options.outDir);
        }
        items = TakeShare(std::move(items), *options.shard);
    }
    SettlePlan(items, options);
    return items;
}

std::vector<BatchItem> TakeShare(std::vector<BatchItem> items, const Shard &share)
{
    std::stable_sort(items.begin(), items.end(), [](const BatchItem &a, const BatchItem &b) {
        return a.input.native() < b.input.native();
    });
    const uint64_t m = items.size();
    const auto begin = ptrdiff_t((share.index - 1) * m / share.count);
    const auto end = ptrdiff_t(share.index * m / share.count);
    return {std::make_move_iterator(items.begin() + begin),
            std::make_move_iterator(items.begin() + end)};
}

void SettlePlan(std::vector<BatchItem> &items, const PlanOptions &options)
{
    const auto candidate = [](const BatchItem &item) {
        return item.planError.empty() && !item.output.empty() && item.regular;
    };
    // Reading the start of every file is most of a plan's time: the jobs
    // share it.
    if (options.identify) {
        RunJobs(
            items.size(), options.jobs,
            [&](size_t i) {
                if (candidate(items[i])) {
                    PlanIdentity identity = options.identify(items[i].input);
                    items[i].document = identity.document;
                    items[i].format = identity.format;
                    items[i].held = std::move(identity.held);
                }
            },
            [&] { return options.stop && options.stop(); });
    }
    if (options.images && options.identify) {
        ExpandImages(items, options);
    }
    // Two documents may map to one output (a.doc and a.txt, or two folders
    // with the same layout): the first keeps it, the others are refused.
    std::map<fs::path, const BatchItem *> owner;
    for (BatchItem &item : items) {
        if (!candidate(item) || !item.document) {
            continue;
        }
        const fs::path key = item.output.lexically_normal();
        auto [at, inserted] = owner.emplace(key, &item);
        if (!inserted) {
            item.planError = "would overwrite " + item.output.string() + ", the output of " +
                             at->second->input.string();
        }
    }
}

} // namespace pfs::convert
