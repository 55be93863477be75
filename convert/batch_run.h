// Runs a planned batch: each file converted on one of N jobs into a
// temporary file, which the publisher moves into place only when the
// conversion is done, so that no failure and no interruption leaves a
// partial output. Every input's result reaches the observer once; the
// summary counts them.
#ifndef PFS_CONVERT_BATCH_RUN_H
#define PFS_CONVERT_BATCH_RUN_H

#include "convert/batch_plan.h"
#include "convert/conversion.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace pfs::convert {

// Converts one item into out, the stream of its temporary file (at
// temporary). Called on several threads at once, each call with its own
// filter instance. Should return Interrupted soon after stop() turns true.
// An empty temporary: the document is only read again for its outcome (its
// output exists and is left alone) and out keeps nothing.
using ItemConverter = std::function<ConversionResult(const BatchItem &item,
                                                     std::ostream &out,
                                                     const std::filesystem::path &temporary,
                                                     const std::function<bool()> &stop)>;

// The converter of a batch through the module: each item read in a filter
// instance of its own with the format its plan found, titled with its file
// name. The module and the job must outlive the converter.
ItemConverter ModuleConverter(const host::Module &module, const Job &job);

struct BatchOptions {
    unsigned jobs = 1;
    bool force = false; // replace existing outputs (never an input)
    // Where each job makes its folder of temporaries (OUTDIR); empty: each
    // temporary beside its output.
    std::filesystem::path temporaries;
    // Leave an output that exists before the batch alone: Skipped. Only
    // whole files ever have an output's name, so a rerun of an interrupted
    // batch finishes it.
    // Such an output's document is recorded as what it is (converted,
    // damaged, failed): the result earlier returns for it, the outcome an
    // earlier run recorded, or, when it has none or is empty, the outcome
    // of reading the document again without writing.
    bool skipExisting = false;
    std::function<std::optional<ConversionResult>(const BatchItem &)> earlier = nullptr;
    // Whether a path is an input of the run beyond these items (a run whose
    // items are converted in parts, each knowing only its own).
    std::function<bool(const std::filesystem::path &)> inputElsewhere = nullptr;
};

// Hears of the batch as it runs. FileDone is called once per item, from the
// job that did it, never two at a time.
class BatchObserver {
  public:
    virtual ~BatchObserver() = default;
    virtual void FileDone(const BatchItem & /*item*/, const ConversionResult & /*result*/) {}
};

struct BatchSummary {
    size_t converted = 0;
    size_t damaged = 0;
    size_t notPfs = 0;
    size_t skipped = 0;
    size_t failed = 0;
    // Documents whose fate the run does not know (a distributed run's).
    size_t unknown = 0;
    // Disk images walked: their files are counted above, the images not.
    size_t containers = 0;
    bool interrupted = false;
    // The jobs that ran: fewer than asked when no more threads could start.
    unsigned jobsStarted = 0;
    // Job folders left in OUTDIR by runs that ended without removing them.
    size_t deadFoldersRemoved = 0;
    // Single conversions' temporary files left there by runs that ended.
    size_t deadFilesRemoved = 0;
    // A named input that is not a PFS document (files found in folders
    // that are not count only in notPfs).
    bool namedNotPfs = false;

    size_t Total() const { return converted + damaged + notPfs + skipped + failed + unknown; }
    // The command's exit status: 0 all well (files found in folders that are
    // not PFS documents included), 1 some file not converted whole or a
    // named file not a PFS document, or one whose fate is unknown, 130
    // interrupted.
    int ExitStatus() const;
    // "4000 files: 3990 converted, 5 damaged, 4 not PFS documents, 0 skipped,
    // 1 failed" (and ", 2 unknown" when some are)
    std::string Text() const;
};

// The item's name as messages show it (records::EscapedName of its path).
std::string ShownName(const BatchItem &item);

// The line a user is shown for one item's result, "PATH: reason" (the path
// as records::EscapedName writes it), or none:
// a converted file, a skipped one, and a file found in a folder that is not
// a PFS document, say nothing.
std::optional<std::string> MessageFor(const BatchItem &item, const ConversionResult &result);

BatchSummary RunBatch(const std::vector<BatchItem> &items,
                      const BatchOptions &options,
                      const ItemConverter &convert,
                      BatchObserver &observer,
                      const std::function<bool()> &stop);

} // namespace pfs::convert

#endif
