#include "cli/batch_run.h"

#include "cli/batch_temporary.h"
#include "cli/interrupt.h"
#include "cli/job_pool.h"
#include "host/status.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <unistd.h>

namespace pfs::cli {
namespace fs = std::filesystem;

int BatchSummary::ExitStatus() const
{
    if (interrupted) {
        return 130;
    }
    return damaged > 0 || failed > 0 || namedNotPfs ? 1 : 0;
}

std::string BatchSummary::Text() const
{
    const size_t total = converted + damaged + notPfs + failed;
    std::string s = std::to_string(total) + (total == 1 ? " file: " : " files: ") +
                    std::to_string(converted) + " converted, " + std::to_string(damaged) +
                    " damaged, " + std::to_string(notPfs) + " not PFS documents, " +
                    std::to_string(failed) + " failed";
    if (interrupted) {
        s += " (interrupted)";
    }
    return s;
}

namespace {

class Runner {
  public:
    Runner(const std::vector<BatchItem> &items,
           const BatchOptions &options,
           const ConvertFn &convert,
           Progress &progress,
           const std::function<bool()> &stop)
        : items_(items), options_(options), convert_(convert), progress_(progress), stop_(stop),
          mode_(NewFileMode())
    {
        for (unsigned i = 0; i < std::max(1u, options.jobs); ++i) {
            temporaries_.push_back(std::make_unique<JobTemporaries>(options.temporaries, mode_));
        }
    }

    void Run(size_t index, unsigned worker)
    {
        const BatchItem &item = items_[index];
        const FileResult result = ConvertOne(item, *temporaries_[worker]);
        Count(item, result);
    }

    BatchSummary summary;

  private:
    // Whether path names one of the inputs. Asked only of outputs that
    // exist already, so the inputs are resolved once, when first needed.
    bool IsInput(const fs::path &path)
    {
        std::call_once(inputsResolved_, [this] {
            for (const BatchItem &item : items_) {
                std::error_code ec;
                const fs::path canonical = fs::weakly_canonical(item.input, ec);
                inputs_.insert(ec ? item.input : canonical);
            }
        });
        std::error_code ec;
        const fs::path canonical = fs::weakly_canonical(path, ec);
        return inputs_.count(ec ? path : canonical) != 0;
    }

    FileResult ConvertOne(const BatchItem &item, JobTemporaries &temporaries)
    {
        if (!item.document) {
            return {FileOutcome::NotPfs, std::string(host::Describe(host::Status::NotPfsDocument))};
        }
        if (!item.planError.empty()) {
            return {FileOutcome::Failed, item.planError};
        }
        if (!item.regular) {
            return {FileOutcome::NotPfs, "not a regular file"};
        }
        std::error_code ec;
        const bool exists = fs::exists(fs::symlink_status(item.output, ec));
        if (exists && IsInput(item.output)) {
            return {FileOutcome::Failed, "its output " + item.output.string() + " is an input"};
        }
        if (exists && !options_.force) {
            return {FileOutcome::Failed,
                    "would overwrite " + item.output.string() + " (use --force)"};
        }
        fs::create_directories(item.output.parent_path(), ec);
        if (ec) {
            return {FileOutcome::Failed, item.output.parent_path().string() + ": " + ec.message()};
        }
        std::string error;
        const fs::path temporary = temporaries.Create(item.output, error);
        if (temporary.empty()) {
            return {FileOutcome::Failed, item.output.string() + ": " + error};
        }
        // A second Ctrl-C ends the program at once; the handler removes the
        // temporary file then.
        const std::string temporaryName = temporary.string();
        const int slot = RegisterTemporary(temporaryName.c_str());
        FileResult result;
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            result = convert_(item.input, out, temporary, stop_);
            out.flush();
            if (!out && (result.outcome == FileOutcome::Converted ||
                         result.outcome == FileOutcome::Damaged)) {
                result = {FileOutcome::Failed,
                          item.output.string() + ": the output could not be written"};
            }
        }
        if (result.outcome != FileOutcome::Converted && result.outcome != FileOutcome::Damaged) {
            ::unlink(temporary.c_str());
            UnregisterTemporary(slot);
            return result;
        }
        const bool published = Publish(temporary, item.output, options_.force, mode_, error);
        UnregisterTemporary(slot);
        if (!published) {
            return {FileOutcome::Failed, error};
        }
        return result;
    }

    void Count(const BatchItem &item, const FileResult &result)
    {
        std::lock_guard lock(mutex_);
        switch (result.outcome) {
        case FileOutcome::Converted:
            ++summary.converted;
            break;
        case FileOutcome::Damaged:
            ++summary.damaged;
            break;
        case FileOutcome::NotPfs:
            ++summary.notPfs;
            summary.namedNotPfs |= item.named;
            break;
        case FileOutcome::Failed:
            ++summary.failed;
            break;
        case FileOutcome::Interrupted:
            summary.interrupted = true;
            return;
        }
        // Files skipped under -r as not PFS documents are counted, not errors.
        const bool quiet = result.outcome == FileOutcome::Converted ||
                           (result.outcome == FileOutcome::NotPfs && !item.named);
        if (!quiet && !result.reason.empty()) {
            progress_.Message(item.input.string() + ": " + result.reason);
        }
        progress_.Step();
    }

    const std::vector<BatchItem> &items_;
    const BatchOptions &options_;
    const ConvertFn &convert_;
    Progress &progress_;
    const std::function<bool()> &stop_;
    const mode_t mode_;
    std::vector<std::unique_ptr<JobTemporaries>> temporaries_; // one per job
    std::once_flag inputsResolved_;
    std::set<fs::path> inputs_;
    std::mutex mutex_;
};

} // namespace

BatchSummary RunBatch(const std::vector<BatchItem> &items,
                      const BatchOptions &options,
                      const ConvertFn &convert,
                      std::ostream &err,
                      const std::function<bool()> &stop)
{
    Progress progress(err, options.progress, items.size());
    Runner runner(items, options, convert, progress, stop);
    RunJobs(
        items.size(), options.jobs, [&](size_t i, unsigned worker) { runner.Run(i, worker); },
        stop);
    progress.Finish();
    runner.summary.interrupted |= stop();
    return runner.summary;
}

} // namespace pfs::cli
