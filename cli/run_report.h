// The per-file report of one run (--report FILE): one record per input,
// appended and flushed as the run goes. Single conversions and batches
// alike record through it.
#ifndef PFS_CLI_RUN_REPORT_H
#define PFS_CLI_RUN_REPORT_H

#include "convert/item_record.h"
#include "convert/outcome.h"
#include "records/report_file.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace pfs::cli {

using ItemFacts = convert::ItemFacts;

class RunReport {
  public:
    // Opens the report for appending; null, having said why on stderr,
    // when it cannot be.
    static std::unique_ptr<RunReport> Open(const std::string &path);

    // Records one input's result. output: where it was written (a file), or
    // none. Facts not given are read from the files. A failed write is said
    // once on stderr and makes Failed() true; the run goes on. place: where
    // a file inside a disk image lies (convert::ImagePlaceOf).
    void Record(const std::string &input,
                const convert::ConversionResult &result,
                const std::optional<std::filesystem::path> &output,
                const ItemFacts &facts,
                bool escapedName = false,
                std::optional<records::ImagePlace> place = std::nullopt);

    // Appends a record made already (RecordOf, with Run() as its run).
    void Write(const records::FileRecord &record);

    // The run's id, as its records give it.
    const std::string &Run() const { return run_; }

    bool Failed() const { return failed_; }

  private:
    RunReport(std::string path, std::unique_ptr<records::ReportFile> file);

    std::string path_;
    std::unique_ptr<records::ReportFile> file_;
    std::string run_;
    bool failed_ = false;
};

} // namespace pfs::cli

#endif
