// Runs a planned batch: each file converted on one of N jobs into a
// temporary file, which is moved into place only when the conversion is
// done, so that no failure and no interruption leaves a partial output.
// Counts the outcomes for the summary.
#ifndef PFS_CLI_BATCH_RUN_H
#define PFS_CLI_BATCH_RUN_H

#include "cli/batch_plan.h"
#include "cli/progress.h"

#include <functional>
#include <ostream>
#include <string>

namespace pfs::cli {

enum class FileOutcome {
    Converted,
    Damaged,     // converted up to a data error
    NotPfs,      // not a document of the family
    Failed,      // could not be read or written, or a refused overwrite
    Interrupted, // stopped by the user; nothing written
};

struct FileResult {
    FileOutcome outcome = FileOutcome::Converted;
    std::string reason; // for the one-line message `PATH: reason`
};

// Converts one input into out, the stream of the temporary file at outPath
// (a renderer that writes a whole file writes it there). Called on several
// threads at once, each call with its own filter instance. Should return
// Interrupted soon after stop() turns true.
using ConvertFn = std::function<FileResult(const std::filesystem::path &input,
                                           std::ostream &out,
                                           const std::filesystem::path &outPath,
                                           const std::function<bool()> &stop)>;

struct BatchOptions {
    unsigned jobs = 1;
    bool force = false;    // replace existing outputs (never an input)
    bool progress = false; // draw the bar (stderr is a terminal)
    // Where each job makes its folder of temporaries (OUTDIR); empty: each
    // temporary beside its output (cli/batch_temporary.h).
    std::filesystem::path temporaries;
};

struct BatchSummary {
    size_t converted = 0;
    size_t damaged = 0;
    size_t notPfs = 0;
    size_t failed = 0;
    bool interrupted = false;
    // A named input that is not a PFS document (files found under -r that
    // are not count only in notPfs).
    bool namedNotPfs = false;

    // 0 all well (files skipped under -r included), 1 some file not
    // converted whole, 130 interrupted.
    int ExitStatus() const;
    // "4000 files: 3990 converted, 5 damaged, 4 not PFS documents, 1 failed"
    std::string Text() const;
};

BatchSummary RunBatch(const std::vector<BatchItem> &items,
                      const BatchOptions &options,
                      const ConvertFn &convert,
                      std::ostream &err,
                      const std::function<bool()> &stop);

} // namespace pfs::cli

#endif
