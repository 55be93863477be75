#include "cli/batch_mode.h"

#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "cli/progress.h"
#include "cli/run_report.h"
#include "cli/version_text.h"
#include "convert/batch_plan.h"
#include "convert/dfxml_output.h"
#include "convert/earlier_outcomes.h"
#include "convert/file_list.h"
#include "convert/image_record.h"
#include "convert/interruption.h"
#include "convert/item_record.h"
#include "convert/job_pool.h"
#include "convert/report_place.h"
#include "convert/shard_ledger.h"
#include "records/utc_time.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <system_error>
#include <unistd.h>

namespace pfs::cli {

namespace {

// Each file's message on stderr, the bar stepping aside for it, and its
// record in the report.
class BatchFrontEnd final : public convert::BatchObserver {
  public:
    BatchFrontEnd(const std::vector<convert::BatchItem> &items,
                  const std::vector<uint64_t> &sizes,
                  const std::vector<ItemFacts> &facts,
                  Progress &progress,
                  RunReport *report,
                  convert::DfxmlOutput *dfxml)
        : items_(items), sizes_(sizes), facts_(facts), progress_(progress), report_(report),
          dfxml_(dfxml),
          run_(report != nullptr ? report->Run()
                                 : records::RunId(std::time(nullptr), long(::getpid())))
    {
    }

    void FileDone(const convert::BatchItem &item, const convert::ConversionResult &result) override
    {
        const size_t i = size_t(&item - items_.data());
        if (std::optional<std::string> line = convert::MessageFor(item, result)) {
            progress_.Message(*line);
        }
        if (report_ != nullptr || dfxml_ != nullptr) {
            const records::FileRecord record =
                convert::RecordOf(result, facts_[i],
                                  {run_, item.input.string(), convert::RecordedOutput(item, result),
                                   true, true, item.escapedName, convert::ImagePlaceOf(item)});
            if (report_ != nullptr) {
                report_->Write(record);
            }
            if (dfxml_ != nullptr) {
                dfxml_->Add(item, record);
            }
        }
        progress_.Step(sizes_[i]);
    }

  private:
    const std::vector<convert::BatchItem> &items_;
    const std::vector<uint64_t> &sizes_;
    const std::vector<ItemFacts> &facts_;
    Progress &progress_;
    RunReport *report_;
    convert::DfxmlOutput *dfxml_;
    std::string run_;
};

std::vector<uint64_t> SizesOf(const std::vector<convert::BatchItem> &items, uint64_t &total)
{
    std::vector<uint64_t> sizes(items.size(), 0);
    total = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        std::error_code ec;
        if (items[i].inner) {
            sizes[i] = items[i].inner->size;
            total += sizes[i];
        } else if (items[i].held) {
            sizes[i] = items[i].held->bytes.size();
            total += sizes[i];
        } else if (items[i].regular && items[i].planError.empty() && !items[i].container) {
            const uintmax_t n = std::filesystem::file_size(items[i].input, ec);
            sizes[i] = ec ? 0 : uint64_t(n);
            total += sizes[i];
        }
    }
    return sizes;
}

// The paths of --files-from, or none (having said why).
std::optional<std::vector<std::filesystem::path>> ReadList(const CommandLine &options)
{
    if (*options.filesFrom == "-") {
        return convert::ReadFileList(std::cin, options.nulSeparated);
    }
    std::ifstream list(*options.filesFrom, std::ios::binary);
    if (!list) {
        WriteProgramMessage(*options.filesFrom + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::vector<std::filesystem::path> files = convert::ReadFileList(list, options.nulSeparated);
    if (list.bad()) {
        WriteProgramMessage(*options.filesFrom + ": cannot be read");
        return std::nullopt;
    }
    return files;
}

} // namespace

bool IsBatch(const CommandLine &options)
{
    return options.outputIsFolder;
}

int RunBatchMode(const host::Module &module, const CommandLine &options)
{
#ifdef __GLIBC__
    // Every document allocates and frees the same few blocks (the filter's
    // input buffer, the renderer's state). glibc would hand the freed top of
    // each job's heap back to the system and fault it in again for the next
    // document, and both take the process's memory-map lock that all jobs
    // share: keep what a job has freed for its next document instead.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    convert::Job job = JobOf(options);
    job.badSectors = options.badSectors; // of the one input, a document or an image
    std::vector<std::filesystem::path> inputs;
    for (const std::string &input : options.inputs) {
        inputs.emplace_back(input);
    }
    const unsigned jobs = options.jobs.value_or(convert::DefaultJobs());
    convert::PlanOptions plan{*options.output,
                              std::string(job.type->extension),
                              options.recursive,
                              convert::HoldingIdentifier(),
                              jobs,
                              options.keepExtension};
    plan.stop = [] { return convert::Interrupted(); };
    plan.images = options.job.images;
    if (options.job.carve) {
        plan.carve = convert::ModuleBodyCheck(module);
        plan.badSectors = options.badSectors;
    }
    convert::SharedList wholeList;
    if (options.shard) {
        plan.shard = convert::ParseShard(*options.shard);
        plan.wholeList = &wholeList;
    }
    std::vector<convert::BatchItem> items;
    if (options.filesFrom) {
        std::optional<std::vector<std::filesystem::path>> listed = ReadList(options);
        if (!listed) {
            return kExitFileFailed;
        }
        items = convert::PlanFileList(std::move(*listed), plan);
    } else {
        items = convert::PlanBatch(inputs, plan);
    }
    if (convert::Interrupted()) {
        // Stopped while planning: nothing was converted, nothing is left.
        return kExitInterrupted;
    }
    // Every share into OUTDIR is of the list the first one found.
    if (plan.shard) {
        if (std::string why = convert::SettleShareLedger(*options.output, wholeList);
            !why.empty()) {
            WriteProgramMessage(why);
            return kExitFileFailed;
        }
    }
    for (convert::BatchItem &item : items) {
        if (item.input == "-") {
            item.planError = "standard input cannot be part of a batch";
        }
    }
    // A report that is an input, or cannot be appended to, ends the run
    // before anything is converted.
    std::unique_ptr<RunReport> report;
    if (options.report) {
        if (std::string why = convert::SettleReportPlace(*options.report, items); !why.empty()) {
            WriteFileMessage(*options.report, why);
            return kExitFileFailed;
        }
        if (!(report = RunReport::Open(*options.report))) {
            return kExitFileFailed;
        }
    }
    // A DFXML file that may not be replaced ends the run before anything
    // is converted too; it is written at the end.
    std::unique_ptr<convert::DfxmlOutput> dfxml;
    if (!options.job.dfxml.empty()) {
        const bool replace = options.force || options.skipExisting;
        if (std::string why = convert::DfxmlOutput::SettlePlace(options.job.dfxml, items, replace);
            !why.empty()) {
            WriteFileMessage(options.job.dfxml, why);
            return kExitFileFailed;
        }
        dfxml = std::make_unique<convert::DfxmlOutput>(
            options.job.dfxml, items,
            convert::DfxmlCreator{"pfsconv", ProgramVersionNumber(), options.commandLine}, replace);
    }
    convert::BatchOptions batch;
    batch.jobs = jobs;
    batch.force = options.force;
    batch.skipExisting = options.skipExisting;
    if (options.skipExisting && options.report) {
        // Read before this run appends to it: the earlier runs' records.
        batch.earlier = convert::EarlierOutcomeOf(convert::ReadEarlierOutcomes(*options.report));
    }
    batch.temporaries = *options.output;

    uint64_t totalBytes = 0;
    const std::vector<uint64_t> sizes = SizesOf(items, totalBytes);
    std::vector<ItemFacts> facts(items.size());
    Progress progress(std::cerr, StderrIsTerminal(), items.size(), totalBytes);
    BatchFrontEnd frontEnd(items, sizes, facts, progress, report.get(), dfxml.get());
    const convert::BatchSummary summary =
        convert::RunBatch(items, batch,
                          convert::RecordingConverter(convert::ModuleConverter(module, job), items,
                                                      facts, report != nullptr || dfxml),
                          frontEnd, [] { return convert::Interrupted(); });
    progress.Finish();
    bool dfxmlFailed = false;
    if (dfxml && summary.interrupted) {
        WriteFileMessage(options.job.dfxml, "not written: the run was interrupted");
    } else if (dfxml) {
        std::string error;
        if (!dfxml->Publish(error)) {
            WriteFileMessage(options.job.dfxml, error);
            dfxmlFailed = true;
        }
    }
    if (summary.deadFoldersRemoved != 0) {
        WriteProgramMessage("removed " + std::to_string(summary.deadFoldersRemoved) +
                            " job folder(s) of temporaries that runs which ended had left in " +
                            *options.output);
    }
    if (summary.deadFilesRemoved != 0) {
        WriteProgramMessage("removed " + std::to_string(summary.deadFilesRemoved) +
                            " temporary file(s) that runs which ended had left in " +
                            *options.output);
    }
    if (summary.jobsStarted != 0 && summary.jobsStarted < std::min<size_t>(jobs, items.size())) {
        WriteProgramMessage("ran " + std::to_string(summary.jobsStarted) + " of the " +
                            std::to_string(jobs) + " jobs asked: no more threads could be started");
    }
    WriteProgramMessage(summary.Text());
    if (summary.interrupted) {
        const size_t done = summary.Total();
        WriteProgramMessage("interrupted: " + std::to_string(items.size()) + " found, " +
                            std::to_string(done) + " done, " + std::to_string(items.size() - done) +
                            " left (the same command with --skip-existing finishes the batch)");
    }
    const int status = summary.ExitStatus();
    const bool recordsFailed = (report && report->Failed()) || dfxmlFailed;
    return status == kExitOk && recordsFailed ? kExitFileFailed : status;
}

} // namespace pfs::cli
