#include "cli/identify_files.h"

#include "cli/batch_plan.h"
#include "cli/exit_codes.h"
#include "cli/identify_json.h"
#include "cli/interrupt.h"
#include "cli/report.h"
#include "host/identify.h"
#include "host/stream.h"

namespace pfs::cli {

namespace {

struct Entry {
    std::string path;
    bool special = false; // found in a folder, and not a regular file
    std::string error;    // the folder could not be walked
};

std::vector<Entry> Expand(const std::vector<std::string> &inputs, bool recursive)
{
    std::vector<Entry> entries;
    for (const std::string &input : inputs) {
        std::error_code ec;
        if (!recursive || input == "-" || !std::filesystem::is_directory(input, ec)) {
            entries.push_back({input, false, {}});
            continue;
        }
        PlanOptions walk;
        walk.recursive = true;
        for (const BatchItem &item : PlanBatch({input}, walk)) {
            entries.push_back({item.input.string(), !item.regular, item.planError});
        }
    }
    return entries;
}

} // namespace

int IdentifyFiles(const std::vector<std::string> &inputs,
                  std::ostream &out,
                  bool json,
                  bool recursive)
{
    int status = kExitOk;
    for (const Entry &entry : Expand(inputs, recursive)) {
        if (Interrupted()) {
            return kExitInterrupted;
        }
        const std::string &input = entry.path;
        if (!entry.error.empty()) {
            ReportFile(input, entry.error);
            if (json) {
                out << IdentifyJsonError(input, entry.error) << '\n';
            }
            status = kExitFileFailed;
            continue;
        }
        if (entry.special) {
            out << (json ? IdentifyJsonNotPfs(input) : input + ": not a PFS document") << '\n';
            continue;
        }
        std::unique_ptr<host::Stream> stream;
        host::Result opened = host::OpenInput(input, stream);
        if (!opened) {
            ReportFile(input, opened.Message());
            if (json) {
                out << IdentifyJsonError(input, opened.Message()) << '\n';
            }
            status = kExitFileFailed;
            continue;
        }
        std::optional<host::Format> format = host::Identify(*stream);
        if (stream->Failed()) {
            ReportFile(input, host::Describe(host::Status::ReadFailed));
            if (json) {
                out << IdentifyJsonError(input, host::Describe(host::Status::ReadFailed)) << '\n';
            }
            status = kExitFileFailed;
            continue;
        }
        if (json) {
            out << (format ? IdentifyJsonLine(input, format->id, format->name)
                           : IdentifyJsonNotPfs(input))
                << '\n';
            continue;
        }
        out << input << ": ";
        if (format) {
            out << format->name << " (" << format->id << ")\n";
        } else {
            out << "not a PFS document\n";
        }
    }
    out.flush();
    return status;
}

} // namespace pfs::cli
