#include "cli/batch_mode.h"

#include "cli/batch_convert.h"
#include "cli/batch_plan.h"
#include "cli/batch_run.h"
#include "cli/interrupt.h"
#include "cli/job_pool.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "host/identify.h"
#include "host/stream.h"

#include <iostream>
#include <malloc.h>
#include <system_error>

namespace pfs::cli {

bool IsBatch(const Options &options)
{
    if (!options.output || *options.output == "-") {
        return false;
    }
    std::error_code ec;
    return options.recursive || options.inputs.size() > 1 ||
           std::filesystem::is_directory(*options.output, ec);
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
    const render::RendererEntry &entry = *render::FindRenderer(options.type);
    std::vector<std::filesystem::path> inputs;
    for (const std::string &input : options.inputs) {
        inputs.emplace_back(input);
    }
    // Known by content before the outputs are named: a file that cannot
    // be read is left to its conversion to report.
    const auto isDocument = [](const std::filesystem::path &path) {
        std::unique_ptr<host::Stream> stream;
        if (!host::OpenInput(path.string(), stream)) {
            return true;
        }
        return host::Identify(*stream).has_value() || stream->Failed();
    };
    const unsigned jobs = options.jobs.value_or(DefaultJobs());
    std::vector<BatchItem> items = PlanBatch(inputs, {*options.output, std::string(entry.extension),
                                                      options.recursive, isDocument, jobs});
    for (BatchItem &item : items) {
        if (item.input == "-") {
            item.planError = "standard input cannot be part of a batch";
        }
    }
    render::RenderOptions renderOptions;
    renderOptions.headerFooter = options.headerFooter;
    BatchOptions batch;
    batch.jobs = jobs;
    batch.force = options.force;
    batch.progress = StderrIsTerminal();
    batch.temporaries = *options.output;
    const BatchSummary summary =
        RunBatch(items, batch, BatchConverter(module, entry, renderOptions), std::cerr,
                 [] { return Interrupted(); });
    ReportProgram(summary.Text());
    return summary.ExitStatus();
}

} // namespace pfs::cli
