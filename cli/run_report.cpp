#include "cli/run_report.h"

#include "cli/report.h"
#include "records/family_facts.h"
#include "records/unreadable_of.h"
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
        ReportFile(path, kind ? error : "a report's name ends in .jsonl or .csv");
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
                       const convert::Result &result,
                       const std::optional<std::filesystem::path> &output,
                       const ItemFacts &facts,
                       bool escapedName)
{
    records::FileRecord r;
    r.run = run_;
    r.path = input;
    r.pathEscaped = escapedName;
    std::string error;
    std::optional<records::FileDigest> in = facts.input;
    if (!in && input != "-" && !escapedName) {
        in = records::DigestFile(input, error);
    }
    if (in) {
        r.size = in->size;
        r.sha256 = in->sha256;
    }
    if (result.format) {
        r.formatId = result.format->id;
        r.format = std::string(result.format->name);
        if (std::optional<records::FormatFacts> f = records::FamilyFacts(result.format->id)) {
            r.puid = f->puid;
        }
    }
    r.outcome = std::string(convert::OutcomeName(result.outcome));
    r.damageOffset = result.damageOffset;
    r.unreadable = records::UnreadableOf(result.gaps);
    r.recoveredBytes = result.recoveredBytes;
    if (!result.reason.empty()) {
        r.reason = result.reason;
    }
    if (output) {
        r.output = output->string();
        std::optional<records::FileDigest> out = facts.output;
        if (!out && result.Written()) {
            out = records::DigestFile(output->string(), error);
        }
        if (out && result.Written()) {
            r.outputSize = out->size;
            r.outputSha256 = out->sha256;
        }
    }
    r.seconds = facts.seconds;
    if (!file_->Write(r, error) && !failed_) {
        failed_ = true;
        ReportFile(path_, "the report could not be written: " + error);
    }
}

} // namespace pfs::cli
