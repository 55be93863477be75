/*
 * Turns each input's result into a record and appends it to a report file. Open is the way in: the
 * constructor is private and runs only once the file is open, so Write can use file_ unchecked.
 * Record builds the record and hands it to Write, which keeps the failure flag.
 */
#include "cli/run_report.h"

#include "cli/messages.h"
#include "records/utc_time.h"

#include <ctime>
#include <unistd.h>

namespace pfs::cli {

std::unique_ptr<RunReport> RunReport::Open(const std::string &path)
{
    std::string error;
    std::optional<records::ReportKind> kind = records::ReportKindOf(path);
    std::unique_ptr<records::ReportFile> file =
        kind ? records::ReportFile::Open(path, *kind, error) : nullptr;
    if (!file) {
        // With no kind found, Open of the file was not tried and error is still empty, hence the
        // fixed text.
        WriteFileMessage(path, kind ? error : "a report's name ends in .jsonl or .csv");
        return nullptr;
    }
    return std::unique_ptr<RunReport>(new RunReport(path, std::move(file)));
}

RunReport::RunReport(std::string path, std::unique_ptr<records::ReportFile> file)
    : path_(std::move(path)), file_(std::move(file)),
      run_(records::RunId(std::time(nullptr), long(::getpid())))
{
}

void RunReport::Record(const std::string &input,
                       const convert::ConversionResult &result,
                       const std::optional<std::filesystem::path> &output,
                       const ItemFacts &facts,
                       bool escapedName,
                       std::optional<records::ImagePlace> place)
{
    Write(convert::RecordOf(result, facts,
                            {run_, input, output, true, true, escapedName, std::move(place)}));
}

void RunReport::Write(const records::FileRecord &record)
{
    std::string error;
    // Write is tried for every record, even after a failure; failed_ is never reset and only
    // silences repeats of the message.
    if (!file_->Write(record, error) && !failed_) {
        failed_ = true;
        WriteFileMessage(path_, "the report could not be written: " + error);
    }
}

} // namespace pfs::cli
