/*
 * Runs a planned batch on several jobs and adds up the outcomes. RunBatch builds one Runner, and
 * RunJobs calls its Run with an item index and a worker number. ConvertOne turns away items that
 * cannot be converted, has the rest written to a temporary and publishes it, and Count records the
 * result. The listing of existing outputs and the file mode are settled in the constructor, before
 * a job starts; after that the jobs share the summary and the progress display, which the mutex
 * guards.
 */
#include "cli/batch_run.h"

#include "cli/batch_temporary.h"
#include "cli/fd_output.h"
#include "cli/interrupt.h"
#include "cli/job_pool.h"
#include "host/status.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <unistd.h>

namespace pfs::cli {
namespace fs = std::filesystem;

// Interruption outranks failure: with failed at 3 and interrupted set, the status is 130, not 1.
// notPfs alone never gives 1, since it also counts files found in folders; namedNotPfs carries the
// ones that matter.
int BatchSummary::ExitStatus() const
{
    if (interrupted) {
        return 130;
    }
    return damaged > 0 || failed > 0 || namedNotPfs ? 1 : 0;
}

std::string BatchSummary::Text() const
{
    // The sum of the outcomes counted, not the number of items planned: a batch of 10 interrupted
    // after 4 reads "4 files: ... (interrupted)".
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
        // One entry per worker, as Run indexes this vector by worker number without a check. jobs
        // at 0 still makes one.
        for (unsigned i = 0; i < std::max(1u, options.jobs); ++i) {
            temporaries_.push_back(std::make_unique<JobTemporaries>(options.temporaries, mode_));
        }
        ListExistingOutputs();
    }

    // Called on several threads at once. Each worker uses its own JobTemporaries, so making the
    // job's folder and files needs no lock.
    void Run(size_t index, unsigned worker)
    {
        const BatchItem &item = items_[index];
        const FileResult result = ConvertOne(item, *temporaries_[worker]);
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
            // The same three tests by which ConvertOne turns an item away before it looks at
            // existing_, so folders that only such items name are not read.
            if (item.document && item.planError.empty() && item.regular) {
                folders.insert(item.output.parent_path());
            }
        }
        for (const fs::path &folder : folders) {
            std::error_code ec;
            // A folder that is not there yet or cannot be read sets ec and adds nothing, which is
            // no error here: ConvertOne creates missing folders, and Publish still refuses a name
            // that is taken.
            for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
                existing_.insert(it->path());
            }
        }
    }

    // Whether path names one of the inputs. Asked only of outputs that
    // exist already, so the inputs are resolved once, when first needed.
    bool IsInput(const fs::path &path)
    {
        // Several workers can arrive here together: one fills inputs_ while the others wait, and
        // afterwards the set is only read, so the lookup below needs no lock.
        std::call_once(inputsResolved_, [this] {
            for (const BatchItem &item : items_) {
                std::error_code ec;
                const fs::path canonical = fs::weakly_canonical(item.input, ec);
                // Both sides are compared in resolved form, so an input reached through a symbolic
                // link or ".." still matches. A path that cannot be resolved is compared as given.
                inputs_.insert(ec ? item.input : canonical);
            }
        });
        std::error_code ec;
        const fs::path canonical = fs::weakly_canonical(path, ec);
        return inputs_.count(ec ? path : canonical) != 0;
    }

    FileResult ConvertOne(const BatchItem &item, JobTemporaries &temporaries)
    {
        // Tested before planError, so a file that is not a document is reported as such even if
        // its plan also failed.
        if (!item.document) {
            return {FileOutcome::NotPfs, std::string(host::Describe(host::Status::NotPfsDocument))};
        }
        if (!item.planError.empty()) {
            return {FileOutcome::Failed, item.planError};
        }
        if (!item.regular) {
            return {FileOutcome::NotPfs, "not a regular file"};
        }
        if (existing_.count(item.output) != 0) {
            // Asked before force is looked at: --force replaces old outputs but never a file the
            // batch has yet to read or has just read.
            if (IsInput(item.output)) {
                return {FileOutcome::Failed, IsAnInput(item.output)};
            }
            if (!options_.force) {
                return {FileOutcome::Failed, WouldOverwrite(item.output)};
            }
        }
        std::error_code ec;
        // Needed before Create, which requires the target's folder. A folder that exists already,
        // perhaps just made by another job, is not an error.
        fs::create_directories(item.output.parent_path(), ec);
        if (ec) {
            return {FileOutcome::Failed, item.output.parent_path().string() + ": " + ec.message()};
        }
        std::string error;
        int fd = -1;
        const fs::path temporary = temporaries.Create(item.output, fd, error);
        if (temporary.empty()) {
            return {FileOutcome::Failed, item.output.string() + ": " + error};
        }
        // A second Ctrl-C ends the program at once; the handler removes the
        // temporary file then.
        const std::string temporaryName = temporary.string();
        // temporaryName stays alive until the slot is given back, which both paths below do before
        // they return.
        const int slot = RegisterTemporary(temporaryName.c_str());
        FileResult result;
        {
            // The inner block ends the stream and its buffer before the file is removed or
            // published. Close is called by hand because its result is needed: a write can fail as
            // late as that.
            FdOutput buffer(fd);
            std::ostream out(&buffer);
            result = convert_(item.input, out, temporary, stop_);
            out.flush();
            const bool closed = buffer.Close();
            // Only a result that claims an output is turned into Failed; NotPfs, Failed and
            // Interrupted keep their own reason.
            if ((!out || !closed) && (result.outcome == FileOutcome::Converted ||
                                      result.outcome == FileOutcome::Damaged)) {
                result = {FileOutcome::Failed,
                          item.output.string() + ": the output could not be written"};
            }
        }
        // Removed first and unregistered second, so that an interrupt between the two steps still
        // finds the name registered.
        if (result.outcome != FileOutcome::Converted && result.outcome != FileOutcome::Damaged) {
            ::unlink(temporary.c_str());
            UnregisterTemporary(slot);
            return result;
        }
        // A Damaged result is published too, with what was converted up to the error. Publish
        // removes the temporary name whether it succeeds or not, so no unlink follows. It may call
        // IsInput for a target that appeared after the listing.
        const bool published = Publish(
            temporary, item.output, options_.force, mode_, [&] { return IsInput(item.output); },
            error);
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
            // Returns before Step: an interrupted file is in none of the counts and does not move
            // the bar.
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
    std::set<fs::path> existing_;                              // outputs there before the batch
    std::once_flag inputsResolved_;
    std::set<fs::path> inputs_;
    // Guards summary and progress_, both used by Count on the worker threads.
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
    // stop() is asked once more because the batch can end between two files, with no conversion
    // having returned Interrupted. The summary is read here without the mutex, which relies on the
    // workers being done.
    runner.summary.interrupted |= stop();
    return runner.summary;
}

} // namespace pfs::cli
