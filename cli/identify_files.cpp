#include "cli/identify_files.h"

#include "cli/exit_codes.h"
#include "cli/identify_json.h"
#include "cli/report.h"
#include "cli/version_text.h"
#include "convert/batch_plan.h"
#include "convert/identify_input.h"
#include "convert/interruption.h"
#include "records/droid_csv.h"
#include "records/family_facts.h"
#include "records/name_encoding.h"
#include "records/sha256.h"
#include "records/siegfried_json.h"
#include "records/utc_time.h"

#include <filesystem>
#include <sys/stat.h>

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
        walk.stop = [] { return convert::Interrupted(); };
        for (const convert::BatchItem &item : convert::PlanBatch({input}, walk)) {
            entries.push_back({item.input.string(), !item.regular, item.planError});
        }
    }
    return entries;
}

// What the archive forms say of one file: its name, size, time, digest and
// format, or why it could not be read.
records::Identification Describe(const Entry &entry, const convert::Identification &id, bool hash)
{
    records::Identification r;
    r.path = entry.path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(entry.path, ec);
    r.absolutePath =
        (ec ? std::filesystem::path(entry.path) : absolute).lexically_normal().string();
    r.error = !entry.error.empty() ? entry.error : id.error;
    struct stat info {};
    if (r.error.empty() && entry.path != "-" && ::stat(entry.path.c_str(), &info) == 0) {
        r.size = uint64_t(info.st_size);
        r.modified = info.st_mtime;
    }
    if (hash && r.error.empty() && !entry.special && entry.path != "-") {
        std::string error;
        if (std::optional<records::FileDigest> d = records::DigestFile(entry.path, error)) {
            r.sha256 = d->sha256;
            r.size = d->size;
        }
    }
    if (id.format) {
        r.format = records::FamilyFacts(id.format->id);
    }
    return r;
}

int IdentifyPuid(const std::string &input, std::ostream &out)
{
    const convert::Identification id = convert::IdentifyInput(input);
    if (id.Failed()) {
        ReportFile(records::EncodeName(input).text, id.error);
        return kExitFileFailed;
    }
    std::optional<records::FormatFacts> facts =
        id.format ? records::FamilyFacts(id.format->id) : std::nullopt;
    if (!facts) {
        ReportFile(records::EncodeName(input).text, "not a PFS document");
        return kExitFileFailed;
    }
    out << records::ArchiveIdentifier(*facts) << '\n';
    out.flush();
    return kExitOk;
}

} // namespace

int IdentifyFiles(const std::vector<std::string> &inputs,
                  std::ostream &out,
                  const IdentifyRequest &request)
{
    if (request.form == IdentifyForm::Puid) {
        return IdentifyPuid(inputs.front(), out);
    }
    const bool json = request.form == IdentifyForm::Json;
    std::vector<records::Identification> described; // --sf: one document at the end
    unsigned row = 0;                               // --csv: DROID's ID column
    if (request.form == IdentifyForm::DroidCsv) {
        out << records::DroidCsvHeader();
    }
    int status = kExitOk;
    for (const Entry &entry : Expand(inputs, request.recursive)) {
        if (convert::Interrupted()) {
            return kExitInterrupted;
        }
        const std::string &input = entry.path;
        const std::string shown = records::EncodeName(input).text;
        convert::Identification id;
        if (entry.error.empty() && !entry.special) {
            id = convert::IdentifyInput(input);
        }
        const std::string &error = !entry.error.empty() ? entry.error : id.error;
        if (!error.empty()) {
            ReportFile(shown, error);
            status = kExitFileFailed;
        }
        if (request.form == IdentifyForm::DroidCsv) {
            out << records::DroidCsvRow(++row, Describe(entry, id, request.hash));
            continue;
        }
        if (request.form == IdentifyForm::Siegfried) {
            described.push_back(Describe(entry, id, request.hash));
            continue;
        }
        if (!error.empty()) {
            if (json) {
                out << IdentifyJsonError(input, error) << '\n';
            }
            continue;
        }
        const std::optional<host::Format> &format = id.format;
        if (json) {
            out << (format ? IdentifyJsonLine(input, format->id, format->name)
                           : IdentifyJsonNotPfs(input))
                << '\n';
            continue;
        }
        out << shown << ": ";
        if (format) {
            out << format->name << " (" << format->id << ")\n";
        } else {
            out << "not a PFS document\n";
        }
    }
    if (request.form == IdentifyForm::Siegfried) {
        records::SiegfriedRun run{ProgramVersion(), records::RecordTime(), ProgramBuildTime(),
                                  request.hash};
        out << records::SiegfriedJson(run, described);
    }
    out.flush();
    return status;
}

} // namespace pfs::cli
