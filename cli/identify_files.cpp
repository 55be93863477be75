#include "cli/identify_files.h"

#include "cli/exit_codes.h"
#include "cli/identify_json.h"
#include "cli/report.h"
#include "convert/batch_plan.h"
#include "convert/identify_input.h"
#include "convert/interruption.h"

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
        convert::PlanOptions walk;
        walk.recursive = true;
        for (const convert::BatchItem &item : convert::PlanBatch({input}, walk)) {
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
        if (convert::Interrupted()) {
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
        const convert::Identification id = convert::IdentifyInput(input);
        if (id.Failed()) {
            ReportFile(input, id.error);
            if (json) {
                out << IdentifyJsonError(input, id.error) << '\n';
            }
            status = kExitFileFailed;
            continue;
        }
        const std::optional<host::Format> &format = id.format;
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
