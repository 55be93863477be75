#include "convert/batch_plan.h"

#include "convert/job_pool.h"
#include "host/stream.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <system_error>

namespace pfs::convert {
namespace fs = std::filesystem;

fs::path OutputName(const fs::path &input, const std::string &extension, bool keepExtension)
{
    fs::path name = input.filename();
    if (keepExtension) {
        return name.string() + extension;
    }
    name.replace_extension(extension);
    return name;
}

Identity IdentifyForPlan(const fs::path &path)
{
    std::unique_ptr<host::Stream> stream;
    if (!host::OpenInput(path.string(), stream)) {
        return {};
    }
    std::optional<host::Format> format = host::Identify(*stream);
    return {format.has_value() || stream->Failed(), format};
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

void AddFolder(const fs::path &root, const PlanOptions &options, std::vector<BatchItem> &items)
{
    std::vector<BatchItem> found;
    // Earlier outputs under OUTDIR are not inputs of this batch, unless
    // OUTDIR is the folder walked or holds it (-r -o . old-disks/): then
    // the outputs sit beside the inputs and are known by their content.
    const bool pruneOutDir = !options.outDir.empty() && !IsInside(root, options.outDir);
    std::error_code ec;
    // Symbolic links to folders are not followed, so no loop can trap the walk.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        items.push_back(BatchItem{root, {}, true, true, ec.message()});
        return;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) {
            break;
        }
        const fs::directory_entry &entry = *it;
        std::error_code typeError;
        if (entry.is_directory(typeError)) {
            if (pruneOutDir && IsInside(entry.path(), options.outDir)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        BatchItem item;
        item.input = entry.path();
        item.regular = entry.is_regular_file(typeError);
        const fs::path relative = entry.path().lexically_relative(root);
        item.output =
            options.outDir / relative.parent_path() / OutputName(relative, options.extension, options.keepExtension);
        found.push_back(std::move(item));
    }
    std::sort(found.begin(), found.end(),
              [](const BatchItem &a, const BatchItem &b) { return a.input < b.input; });
    items.insert(items.end(), found.begin(), found.end());
}

} // namespace

std::vector<BatchItem> PlanBatch(const std::vector<fs::path> &inputs, const PlanOptions &options)
{
    std::vector<BatchItem> items;
    for (const fs::path &input : inputs) {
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
                           options.outDir / OutputName(input, options.extension, options.keepExtension),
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
                    Identity identity = options.identify(items[i].input);
                    items[i].document = identity.document;
                    items[i].format = identity.format;
                }
            },
            [] { return false; });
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
