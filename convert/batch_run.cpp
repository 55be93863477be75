#include "convert/batch_run.h"

#include "convert/convert_file.h"
#include "convert/discarding_output.h"
#include "convert/exit_status.h"
#include "convert/input_files.h"
#include "convert/job_folder.h"
#include "convert/job_pool.h"
#include "convert/printable.h"
#include "convert/publisher.h"
#include "host/status.h"
#include "host/stream.h"
#include "records/name_encoding.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <set>
#include <sys/stat.h>

namespace pfs::convert {
namespace fs = std::filesystem;

std::string BatchSummary::Text() const
{
    const size_t total = Total();
    std::string s = std::to_string(total) + (total == 1 ? " file: " : " files: ") +
                    std::to_string(converted) + " converted, " + std::to_string(damaged) +
                    " damaged, " + std::to_string(notPfs) + " not PFS documents, " +
                    std::to_string(skipped) + " skipped, " + std::to_string(failed) + " failed";
    if (unknown != 0) {
        s += ", " + std::to_string(unknown) + " unknown";
    }
    if (interrupted) {
        s += " (interrupted)";
    }
    return s;
}

std::string ShownName(const BatchItem &item)
{
    return item.escapedName ? item.input.string() : records::EscapedName(item.input.string());
}

int BatchSummary::ExitStatus() const
{
    if (interrupted) {
        return kExitInterrupted;
    }
    return damaged > 0 || failed > 0 || unknown > 0 || namedNotPfs ? kExitFileFailed : kExitOk;
}

std::optional<std::string> MessageFor(const BatchItem &item, const ConversionResult &result)
{
    const bool quiet = result.outcome == Outcome::Converted || result.outcome == Outcome::Skipped ||
                       result.outcome == Outcome::Interrupted ||
                       result.outcome == Outcome::Container ||
                       (result.outcome == Outcome::NotPfs && !item.named);
    if (quiet || result.reason.empty()) {
        return std::nullopt;
    }
    return ShownName(item) + ": " + Printable(InputReason(result));
}

namespace {

// What tells a regular file's bytes changed: its size and modification time
// (and the file itself, when another was renamed over the name).
struct FileState {
    bool known = false;
    struct stat st {};

    static FileState Of(const fs::path &path)
    {
        FileState s;
        s.known = ::stat(path.c_str(), &s.st) == 0 && S_ISREG(s.st.st_mode);
        return s;
    }
    bool SameAs(const FileState &o) const
    {
        return known == o.known &&
               (!known || (st.st_dev == o.st.st_dev && st.st_ino == o.st.st_ino &&
                           st.st_size == o.st.st_size && st.st_mtim.tv_sec == o.st.st_mtim.tv_sec &&
                           st.st_mtim.tv_nsec == o.st.st_mtim.tv_nsec));
    }
};

} // namespace

ItemConverter ModuleConverter(const host::Module &module, const Job &job)
{
    return [&module, &job](const BatchItem &item, std::ostream &out, const fs::path &,
                           const std::function<bool()> &stop) -> ConversionResult {
        std::unique_ptr<host::Stream> stream;
        if (item.image && item.inner) {
            // A file inside a disk image: its bytes come through the image
            // reader, bounded as a pipe's would be.
            std::vector<uint8_t> bytes;
            std::string error;
            const bool read = item.image->Read(*item.inner, job.input.maxBytes, bytes, error, stop);
            item.image->ReadDone();
            if (!read) {
                return {stop && stop() ? Outcome::Interrupted : Outcome::Failed,
                        error,
                        {},
                        item.format};
            }
            stream = std::make_unique<host::MemoryStream>(std::move(bytes));
            Job mine = job;
            mine.render.title = fs::path(item.inner->path).filename().string();
            mine.imageRuns.emplace();
            for (const images::ByteRun &run : item.inner->runs) {
                mine.imageRuns->push_back({run.fileOffset, run.imageOffset, run.length});
            }
            mine.stop = stop;
            return Convert(module, *stream, out, mine, item.format);
        }
        if (item.held) {
            // Read whole, in one read of a file that did not change while
            // it was read, when the batch was planned: these bytes are one
            // version of the file, and the file is not read again.
            stream = std::make_unique<host::MemoryStream>(item.held->bytes);
            Job mine = job;
            mine.render.title = item.input.filename().string();
            mine.stop = stop;
            return Convert(module, *stream, out, mine, item.format);
        }
        const FileState before = FileState::Of(item.input);
        const host::Result opened = host::OpenInput(item.input.string(), stream, job.input);
        if (opened.status == host::Status::Cancelled) {
            return {Outcome::Interrupted, {}};
        }
        if (!opened) {
            return {Outcome::Failed, opened.Message()};
        }
        Job mine = job;
        mine.render.title = item.input.filename().string();
        mine.stop = stop;
        ConversionResult result = Convert(module, *stream, out, mine, item.format);
        // A file written to (truncated, grown) as it was read gives an output
        // of no one version of it, and a record whose digest and offsets
        // disagree: it is not published.
        if (result.Written() && !FileState::Of(item.input).SameAs(before)) {
            return {Outcome::Failed, "changed during conversion", {}, result.format};
        }
        return result;
    };
}

namespace {

// The first folder between outdir and folder (below outdir, folder
// included) that is a symbolic link; empty when none is. Writing through
// one would put an output outside OUTDIR.
fs::path LinkedFolderBelow(const fs::path &outdir, const fs::path &folder)
{
    // For outdir "out" and folder "out/a/b" this is "a/b", so "out/a" and then "out/a/b" are
    // looked at. When the two are equal it is ".", which is passed over: OUTDIR itself may be a
    // link.
    const fs::path relative = folder.lexically_relative(outdir);
    fs::path at = outdir;
    for (const fs::path &part : relative) {
        if (part == "." || part.empty()) {
            continue;
        }
        at /= part;
        struct stat st {};
        // lstat describes the link itself; stat would follow it, and S_ISLNK would never hold.
        if (::lstat(at.c_str(), &st) != 0) {
            break; // made by this batch, as a folder
        }
        if (S_ISLNK(st.st_mode)) {
            return at;
        }
    }
    return {};
}

class Runner {
  public:
    Runner(const std::vector<BatchItem> &items,
           const BatchOptions &options,
           const ItemConverter &convert,
           BatchObserver &observer,
           const std::function<bool()> &stop)
        : items_(items), options_(options), convert_(convert), observer_(observer), stop_(stop),
          mode_(NewFileMode())
    {
        // Run picks a publisher by worker number, so there must be one for each worker; a jobs
        // value of 0 still gets one.
        for (unsigned i = 0; i < std::max(1u, options.jobs); ++i) {
            publishers_.push_back(std::make_unique<Publisher>(options.temporaries, mode_));
        }
        ListExistingOutputs();
    }

    void Run(size_t index, unsigned worker)
    {
        const BatchItem &item = items_[index];
        ConversionResult result;
        try {
            result = ConvertOne(item, *publishers_[worker]);
        } catch (const std::bad_alloc &) {
            // WriteToFile has removed the temporary; the other files go on.
            result = {Outcome::Failed, "out of memory", {}, item.format};
        }
        Count(item, result);
    }

    BatchSummary summary;

  private:
    // The outputs that exist before the batch begins, refused (or, with
    // --force, checked against the inputs) before their conversion. Each
    // output folder is listed once: asking for every output name on its
    // own would take the folder's lock for each name that is not there yet,
    // against the jobs linking their finished files into it. An output that
    // appears later is refused by the link itself.
    void ListExistingOutputs()
    {
        std::set<fs::path> folders;
        for (const BatchItem &item : items_) {
            // Items that ConvertOne turns away before it looks at existing_ are left out; some of
            // them have an empty output path.
            if (item.document && item.planError.empty() && item.regular) {
                folders.insert(item.output.parent_path());
            }
        }
        for (const fs::path &folder : folders) {
            std::error_code ec;
            // A folder that cannot be listed, perhaps because it is not made yet, adds nothing. An
            // error part way ends the loop and keeps the names found so far.
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                // This path is the folder as the plan spells it plus the name, so ConvertOne can
                // look up item.output without resolving it.
                existing_.insert(it->path());
            }
        }
    }

    // Whether path is one of the inputs. Asked only of outputs that exist
    // already, so the inputs are looked up once, when first needed.
    bool IsInput(const fs::path &path)
    {
        std::call_once(inputsResolved_, [this] {
            for (const BatchItem &item : items_) {
                inputs_.Add(item.input.string());
            }
        });
        return inputs_.Contains(path) || (options_.inputElsewhere && options_.inputElsewhere(path));
    }

    ConversionResult ConvertOne(const BatchItem &item, Publisher &publisher)
    {
        if (item.container) {
            ConversionResult container{Outcome::Container};
            container.containerFormat = item.containerFormat;
            return container;
        }
        if (!item.document) {
            return {Outcome::NotPfs, std::string(host::Describe(host::Status::NotPfsDocument))};
        }
        if (!item.planError.empty()) {
            return {Outcome::Failed, item.planError};
        }
        if (!item.regular) {
            return {Outcome::NotPfs, "not a regular file"};
        }
        if (existing_.count(item.output) != 0) {
            if (IsInput(item.output)) {
                return Refused(Refusal::IsInput, item.output, item.format);
            }
            if (options_.skipExisting) {
                return Settled(item);
            }
            if (!options_.force) {
                return Refused(Refusal::Exists, item.output, item.format);
            }
        }
        if (!options_.temporaries.empty()) {
            if (const fs::path link =
                    LinkedFolderBelow(options_.temporaries, item.output.parent_path());
                !link.empty()) {
                return {Outcome::Failed,
                        "its output folder " + link.string() +
                            " is a symbolic link, not written through",
                        {},
                        item.format};
            }
        }
        std::error_code ec;
        MakeFolder(item.output.parent_path(), ec);
        if (ec) {
            return {Outcome::Failed,
                    item.output.parent_path().string() + ": " + ec.message(),
                    {},
                    item.format};
        }
        const PublishRules rules{options_.force, [&] { return IsInput(item.output); }};
        ConversionResult result = WriteToFile(item.output, publisher, rules,
                                              [&](std::ostream &out, const fs::path &temporary) {
                                                  return convert_(item, out, temporary, stop_);
                                              });
        if (result.refusal == Refusal::Exists && options_.skipExisting) {
            // Another run published it after this one planned: it exists,
            // which is what --skip-existing asks for.
            result = Settled(item);
        }
        if (!result.format) {
            result.format = item.format;
        }
        return result;
    }

    // Makes an output folder, looked up once per folder: the outputs of a
    // batch mostly share a few.
    void MakeFolder(const fs::path &folder, std::error_code &ec)
    {
        {
            std::lock_guard lock(mutex_);
            if (made_.count(folder) != 0) {
                return;
            }
        }
        fs::create_directories(folder, ec);
        if (!ec) {
            std::lock_guard lock(mutex_);
            made_.insert(folder);
        }
    }

    // The result of a document whose output exists, left alone: what the
    // document is, so that a rerun records a damaged document damaged as
    // the first run did, and a record says what is on disk. The outcome an
    // earlier run recorded, when the caller knows it; else the document is
    // read again into nothing (an empty temporary tells the converter).
    ConversionResult Settled(const BatchItem &item)
    {
        std::optional<ConversionResult> result;
        if (options_.earlier) {
            result = options_.earlier(item);
        }
        if (!result) {
            DiscardingOutput discarded;
            std::ostream none(&discarded);
            result = convert_(item, none, fs::path(), stop_);
        }
        if (result->outcome == Outcome::Converted) {
            result->reason = kOutputExistsMessage;
        }
        if (!result->format) {
            result->format = item.format;
        }
        return *result;
    }

    void Count(const BatchItem &item, const ConversionResult &result)
    {
        std::lock_guard lock(mutex_);
        switch (result.outcome) {
        case Outcome::Converted:
            ++summary.converted;
            break;
        case Outcome::Damaged:
            ++summary.damaged;
            break;
        case Outcome::NotPfs:
            ++summary.notPfs;
            summary.namedNotPfs |= item.named;
            break;
        case Outcome::Skipped:
            ++summary.skipped;
            break;
        case Outcome::Failed:
            ++summary.failed;
            break;
        case Outcome::Interrupted:
            summary.interrupted = true;
            return;
        case Outcome::Container:
            ++summary.containers;
            break;
        case Outcome::Unknown:
            ++summary.unknown;
            break;
        }
        observer_.FileDone(item, result);
    }

    const std::vector<BatchItem> &items_;
    const BatchOptions &options_;
    const ItemConverter &convert_;
    BatchObserver &observer_;
    const std::function<bool()> &stop_;
    const mode_t mode_;
    std::vector<std::unique_ptr<Publisher>> publishers_; // one per job
    std::set<fs::path> existing_;                        // outputs there before the batch
    std::set<fs::path> made_;                            // output folders made or found
    std::once_flag inputsResolved_;
    InputFiles inputs_;
    std::mutex mutex_;
};

} // namespace

BatchSummary RunBatch(const std::vector<BatchItem> &items,
                      const BatchOptions &options,
                      const ItemConverter &convert,
                      BatchObserver &observer,
                      const std::function<bool()> &stop)
{
    const RemovedTemporaries removed = options.temporaries.empty()
                                           ? RemovedTemporaries{}
                                           : RemoveDeadTemporaries(options.temporaries);
    Runner runner(items, options, convert, observer, stop);
    runner.summary.deadFoldersRemoved = removed.folders;
    runner.summary.deadFilesRemoved = removed.files;
    runner.summary.jobsStarted = RunJobs(
        items.size(), options.jobs, [&](size_t i, unsigned worker) { runner.Run(i, worker); },
        stop);
    runner.summary.interrupted |= stop();
    return runner.summary;
}

} // namespace pfs::convert
