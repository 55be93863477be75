#include "cli/batch_mode.h"

#include "cli/exit_codes.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "convert/batch_plan.h"
#include "convert/file_list.h"
#include "convert/interruption.h"
#include "convert/job_pool.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <system_error>

namespace pfs::cli {

namespace {

// Each file's message on stderr, the bar stepping aside for it.
class ProgressObserver final : public convert::BatchObserver {
  public:
    explicit ProgressObserver(Progress &progress) : progress_(progress) {}
    void FileDone(const convert::BatchItem &item, const convert::Result &result) override
    {
        if (std::optional<std::string> line = convert::MessageFor(item, result)) {
            progress_.Message(*line);
        }
        progress_.Step();
    }

  private:
    Progress &progress_;
};

// The paths of --files-from, or none (having said why).
std::optional<std::vector<std::filesystem::path>> ReadList(const Options &options)
{
    if (*options.filesFrom == "-") {
        return convert::ReadFileList(std::cin, options.nulSeparated);
    }
    std::ifstream list(*options.filesFrom, std::ios::binary);
    if (!list) {
        ReportProgram(*options.filesFrom + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::vector<std::filesystem::path> files = convert::ReadFileList(list, options.nulSeparated);
    if (list.bad()) {
        ReportProgram(*options.filesFrom + ": cannot be read");
        return std::nullopt;
    }
    return files;
}

} // namespace

bool IsBatch(const Options &options)
{
    if (!options.output || *options.output == "-") {
        return false;
    }
    std::error_code ec;
    return options.recursive || options.inputs.size() > 1 || options.filesFrom || options.shard ||
           std::filesystem::is_directory(*options.output, ec);
}

int ExitStatusOf(const convert::BatchSummary &summary)
{
    if (summary.interrupted) {
        return kExitInterrupted;
    }
    return summary.damaged > 0 || summary.failed > 0 || summary.namedNotPfs ? kExitFileFailed
                                                                              : kExitOk;
}

int RunBatchMode(const host::Module &module, const Options &options)
{
#ifdef __GLIBC__
    // Every document allocates and frees the same few blocks (the filter's
    // input buffer, the renderer's state). glibc would hand the freed top of
    // each job's heap back to the system and fault it in again for the next
    // document, and both take the process's memory-map lock that all jobs
    // share: keep what a job has freed for its next document instead.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    convert::Job job;
    job.type = render::FindOutputType(options.type);
    job.render.headerFooter = options.headerFooter;
    std::vector<std::filesystem::path> inputs;
    for (const std::string &input : options.inputs) {
        inputs.emplace_back(input);
    }
    const unsigned jobs = options.jobs.value_or(convert::DefaultJobs());
    convert::PlanOptions plan{*options.output, std::string(job.type->extension),
                              options.recursive, &convert::IdentifyForPlan, jobs};
    if (options.shard) {
        plan.shard = convert::ParseShard(*options.shard);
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
    for (convert::BatchItem &item : items) {
        if (item.input == "-") {
            item.planError = "standard input cannot be part of a batch";
        }
    }
    convert::BatchOptions batch;
    batch.jobs = jobs;
    batch.force = options.force;
    batch.temporaries = *options.output;
    Progress progress(std::cerr, StderrIsTerminal(), items.size());
    ProgressObserver observer(progress);
    const convert::BatchSummary summary =
        convert::RunBatch(items, batch, convert::ModuleConverter(module, job), observer,
                          [] { return convert::Interrupted(); });
    progress.Finish();
    ReportProgram(summary.Text());
    return ExitStatusOf(summary);
}

} // namespace pfs::cli
