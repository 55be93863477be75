#include "cli/identify_files.h"

#include "cli/exit_codes.h"
#include "cli/identify_json.h"
#include "cli/identify_walk.h"
#include "cli/report.h"
#include "cli/version_text.h"
#include "convert/batch_plan.h"
#include "convert/identify_input.h"
#include "convert/interruption.h"
#include "digest/sha256.h"
#include "records/droid_csv.h"
#include "records/family_facts.h"
#include "records/name_encoding.h"
#include "records/siegfried_json.h"
#include "records/utc_time.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::cli {

namespace {

struct Entry {
    std::string path;
    bool special = false; // found in a folder, and not a regular file
    std::string error;    // the folder could not be walked
    bool folder = false;  // a folder's own row (--csv)
    int folderError = 0;  // the errno that stopped the walk of this folder
};

std::vector<Entry> Expand(const std::vector<std::string> &inputs, bool recursive)
{
    std::vector<Entry> entries;
    for (const std::string &input : inputs) {
        std::error_code ec;
        if (!recursive || input == "-" || !std::filesystem::is_directory(input, ec)) {
            entries.push_back({input, false, {}, false, 0});
            continue;
        }
        convert::PlanOptions walk;
        walk.recursive = true;
        walk.stop = [] { return convert::Interrupted(); };
        for (const convert::BatchItem &item : convert::PlanBatch({input}, walk)) {
            entries.push_back({item.input.string(), !item.regular, item.planError, false, 0});
        }
    }
    return entries;
}

// DROID's status of a path that could not be read: whether it is there at
// all, and whether it may be read.
records::ReadStatus StatusOf(const std::string &path, int error = 0)
{
    struct stat info {};
    if (error == 0 && ::stat(path.c_str(), &info) != 0) {
        error = errno;
    }
    if (error == 0 && ::access(path.c_str(), R_OK) != 0) {
        error = errno;
    }
    if (error == ENOENT || error == ENOTDIR) {
        return records::ReadStatus::NotFound;
    }
    return error == EACCES || error == EPERM ? records::ReadStatus::AccessDenied
                                             : records::ReadStatus::Error;
}

// What the archive forms say of one file or folder: its name, size, time,
// digest and format, or why it could not be read.
records::Identification Describe(const Entry &entry, const convert::Identification &id, bool hash)
{
    records::Identification r;
    r.path = entry.path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(entry.path, ec);
    r.absolutePath =
        (ec ? std::filesystem::path(entry.path) : absolute).lexically_normal().string();
    r.error = !entry.error.empty() ? entry.error : id.error;
    r.folder = entry.folder;
    if (!r.error.empty()) {
        r.status = StatusOf(entry.path, entry.folderError);
    }
    struct stat info {};
    if (entry.path != "-" && ::stat(entry.path.c_str(), &info) == 0) {
        if (r.error.empty() && !entry.folder) {
            r.size = uint64_t(info.st_size);
        }
        r.modified = info.st_mtime;
    }
    if (hash && r.error.empty() && !entry.special && !entry.folder && entry.path != "-") {
        std::string error;
        if (std::optional<digest::FileDigest> d = digest::DigestFile(entry.path, error)) {
            r.sha256 = d->sha256;
            r.size = d->size;
        }
    }
    if (id.format) {
        r.format = records::FamilyFacts(id.format->id);
    }
    return r;
}

// --sf and --csv: every folder given is walked, as sf and DROID walk it;
// DROID's form has a row for each folder too.
int IdentifyArchiveForms(const std::vector<std::string> &inputs,
                         std::ostream &out,
                         const IdentifyRequest &request)
{
    const bool droid = request.form == IdentifyForm::DroidCsv;
    std::vector<records::Identification> described; // --sf: one document at the end
    if (droid) {
        out << records::DroidCsvHeader();
    }
    int status = kExitOk;
    const std::vector<WalkEntry> walked = WalkForIdentification(inputs);
    if (convert::Interrupted()) {
        return kExitInterrupted;
    }
    for (size_t i = 0; i < walked.size(); ++i) {
        if (convert::Interrupted()) {
            return kExitInterrupted;
        }
        const WalkEntry &w = walked[i];
        Entry entry{w.path, w.special, {}, w.folder, w.folderError};
        if (w.folderError != 0) {
            entry.error = std::string("cannot read the folder: ") + std::strerror(w.folderError);
        }
        convert::Identification id;
        if (!w.folder && !w.special) {
            id = convert::IdentifyInput(w.path);
        }
        const std::string &error = !entry.error.empty() ? entry.error : id.error;
        if (!error.empty()) {
            ReportFile(w.path, error);
            status = kExitFileFailed;
        }
        if (droid) {
            const std::optional<unsigned> parent =
                w.parent ? std::optional<unsigned>(unsigned(*w.parent + 1)) : std::nullopt;
            out << records::DroidCsvRow(unsigned(i + 1), parent, Describe(entry, id, request.hash));
        } else if (!w.folder || !error.empty()) {
            // Siegfried names files; a folder only when it could not be read.
            described.push_back(Describe(entry, id, request.hash));
        }
    }
    if (!droid) {
        records::SiegfriedRun run{ProgramVersion(), ProgramVersionNumber(), records::RecordTime(),
                                  ProgramBuildTime(), request.hash};
        out << records::SiegfriedJson(run, described);
    }
    out.flush();
    return status;
}

int IdentifyPuid(const std::string &input, std::ostream &out)
{
    const convert::Identification id = convert::IdentifyInput(input);
    if (id.Failed()) {
        ReportFile(input, id.error);
        return kExitFileFailed;
    }
    std::optional<records::FormatFacts> facts =
        id.format ? records::FamilyFacts(id.format->id) : std::nullopt;
    if (!facts) {
        ReportFile(input, "not a PFS document");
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
    if (request.form == IdentifyForm::Siegfried || request.form == IdentifyForm::DroidCsv) {
        return IdentifyArchiveForms(inputs, out, request);
    }
    const bool json = request.form == IdentifyForm::Json;
    int status = kExitOk;
    for (const Entry &entry : Expand(inputs, request.recursive)) {
        if (convert::Interrupted()) {
            return kExitInterrupted;
        }
        const std::string &input = entry.path;
        const std::string shown = records::EscapedName(input);
        convert::Identification id;
        if (entry.error.empty() && !entry.special) {
            id = convert::IdentifyInput(input);
        }
        const std::string &error = !entry.error.empty() ? entry.error : id.error;
        if (!error.empty()) {
            ReportFile(input, error);
            status = kExitFileFailed;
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
    out.flush();
    return status;
}

} // namespace pfs::cli
