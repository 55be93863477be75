#include "cli/identify_files.h"

#include "cli/exit_codes.h"
#include "cli/identify_walk.h"
#include "cli/messages.h"
#include "cli/version_text.h"
#include "convert/batch_plan.h"
#include "convert/identify_input.h"
#include "convert/image_plan.h"
#include "convert/interruption.h"
#include "digest/sha256.h"
#include "host/stream.h"
#include "records/droid_csv.h"
#include "records/family_facts.h"
#include "records/identify_json.h"
#include "records/name_encoding.h"
#include "records/siegfried_json.h"
#include "records/utc_time.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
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
records::IdentificationRecord
Describe(const Entry &entry, const convert::IdentifiedInput &id, bool hash)
{
    records::IdentificationRecord r;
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

// The image a walked entry lies in: the entry of its container.
const WalkEntry &ContainerOf(const std::vector<WalkEntry> &walked, size_t at)
{
    while (!walked[at].image && walked[at].parent) {
        at = *walked[at].parent;
    }
    return walked[at];
}

// The entry of the image inside an image that a walked entry lies in, or
// null for one that lies in an image on disk.
const WalkEntry *NestedImageOf(const std::vector<WalkEntry> &walked, size_t at)
{
    const WalkEntry &w = walked[at];
    if (!w.inner || !w.inner->image || w.inner->image->NestedName().empty()) {
        return nullptr;
    }
    for (size_t i = at; walked[i].parent;) {
        i = *walked[i].parent;
        if (walked[i].inner && walked[i].inner->container) {
            return &walked[i];
        }
    }
    return nullptr;
}

// What the archive forms say of a file or folder inside a disk image: its
// size as the image lists it, its format as the plan identified it, and,
// with hash, the digest of its bytes as the reader gives them.
// nestedIn: the entry of the image inside the image that it lies in, or
// null.
records::IdentificationRecord DescribeInner(const WalkEntry &w,
                                            const records::IdentificationRecord &image,
                                            bool hash,
                                            const WalkEntry *nestedIn)
{
    const convert::BatchItem &item = *w.inner;
    records::IdentificationRecord r;
    r.path = image.path;
    r.absolutePath = image.absolutePath;
    r.innerPath = nestedIn != nullptr ? nestedIn->inner->innerPath : item.innerPath;
    if (nestedIn != nullptr) {
        r.nestedPath = item.innerPath;
    }
    r.folder = w.folder;
    r.error = item.planError;
    if (item.container) {
        // An image inside the image, walked.
        r.container = true;
        r.format = item.containerFormat;
    }
    if (!r.error.empty() || w.folder || !item.inner) {
        r.status = r.error.empty() ? records::ReadStatus::Done : records::ReadStatus::Error;
        return r;
    }
    r.size = item.inner->size;
    if (item.format) {
        r.format = records::FamilyFacts(item.format->id);
    }
    // A document the plan could not read says why; the clusters of an
    // overwritten deleted file hold another file's bytes, not its own.
    const bool unread = item.document && !item.format;
    if ((hash || unread) && !item.inner->overwritten) {
        const host::InputLimits limits;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!item.image->Read(*item.inner, hash ? limits.maxBytes : host::kIdentifyBytes, bytes,
                              error, [] { return convert::Interrupted(); })) {
            r.error = error;
            r.status = records::ReadStatus::Error;
            r.size.reset();
        } else if (hash && bytes.size() == item.inner->size) {
            r.sha256 = digest::Sha256Hex(
                std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
        }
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
    std::vector<records::IdentificationRecord> described; // --sf: one document at the end
    if (droid) {
        out << records::DroidCsvHeader();
    }
    int status = kExitOk;
    const std::vector<WalkEntry> walked = WalkForIdentification(inputs, nullptr, request.images);
    if (convert::Interrupted()) {
        return kExitInterrupted;
    }
    // The description of each image's own entry, which its files' name.
    std::map<size_t, records::IdentificationRecord> images;
    std::shared_ptr<convert::ImageSource> reading;
    for (size_t i = 0; i < walked.size(); ++i) {
        if (convert::Interrupted()) {
            return kExitInterrupted;
        }
        const WalkEntry &w = walked[i];
        records::IdentificationRecord d;
        if (w.inner && w.inner->image != reading) {
            // One image's reader at a time, started again for --hash.
            if (reading) {
                reading->Close();
            }
            reading = w.inner->image;
        }
        if (w.inner) {
            d = DescribeInner(w, images[size_t(&ContainerOf(walked, i) - walked.data())],
                              request.hash, NestedImageOf(walked, i));
            if (!d.error.empty()) {
                WriteShownMessage(w.path, d.error);
            }
        } else {
            Entry entry{w.path, w.special, {}, w.folder, w.folderError};
            if (w.folderError != 0) {
                entry.error =
                    std::string("cannot read the folder: ") + std::strerror(w.folderError);
            } else if (w.image) {
                entry.error = w.image->planError;
            }
            convert::IdentifiedInput id;
            if (!w.folder && !w.special && !w.image) {
                id = convert::IdentifyInput(w.path);
            }
            d = Describe(entry, id, request.hash);
            if (w.image && d.error.empty()) {
                d.container = true;
                d.format = w.image->containerFormat;
                images[i] = d;
            }
            if (!d.error.empty()) {
                WriteFileMessage(w.path, d.error);
            }
        }
        if (!d.error.empty()) {
            status = kExitFileFailed;
        }
        if (droid) {
            const std::optional<unsigned> parent =
                w.parent ? std::optional<unsigned>(unsigned(*w.parent + 1)) : std::nullopt;
            out << records::DroidCsvRow(unsigned(i + 1), parent, d);
        } else if (!d.folder || !d.error.empty()) {
            // Siegfried names files; a folder only when it could not be read.
            described.push_back(std::move(d));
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

int IdentifyPuid(const std::string &input, std::ostream &out, bool images)
{
    const convert::IdentifiedInput id = convert::IdentifyInput(input);
    if (id.Failed()) {
        WriteFileMessage(input, id.error);
        return kExitFileFailed;
    }
    std::optional<records::FormatFacts> facts =
        id.format ? records::FamilyFacts(id.format->id) : std::nullopt;
    std::string missing = "not a PFS document";
    if (const std::optional<convert::BatchItem> image =
            facts || !images ? std::nullopt : ImageOf(input)) {
        if (!image->planError.empty()) {
            WriteFileMessage(input, image->planError);
            return kExitFileFailed;
        }
        facts = image->containerFormat;
        missing = "a disk image (" + image->fileSystems + ") that PRONOM has no identifier for";
    }
    if (!facts) {
        WriteFileMessage(input, missing);
        return kExitFileFailed;
    }
    out << records::ArchiveIdentifier(*facts) << '\n';
    out.flush();
    return kExitOk;
}

// The line of a file: its format, or "not a PFS document".
void FormatLine(std::ostream &out,
                bool json,
                const std::string &input,
                const std::string &shown,
                const std::optional<host::Format> &format)
{
    if (json) {
        out << (format ? records::IdentifyJsonLine(input, format->id, format->name)
                       : records::IdentifyJsonNotPfs(input))
            << '\n';
    } else {
        out << (format ? records::IdentifyPlainLine(shown, format->id, format->name)
                       : records::IdentifyPlainNotPfs(shown))
            << '\n';
    }
}

// The line of a disk image: "F.IMG: FAT Disk Image (fmt/1087)", or "CD.ISO:
// disk image (iso9660)" where PRONOM names none.
void ImageLine(std::ostream &out,
               bool json,
               const std::string &input,
               const std::string &shown,
               const convert::BatchItem &image)
{
    if (json) {
        out << records::IdentifyJsonImage(input, image.containerFormat, image.fileSystems) << '\n';
    } else if (image.containerFormat) {
        out << shown << ": " << image.containerFormat->name << " (" << *image.containerFormat->puid
            << ")\n";
    } else {
        out << shown << ": disk image (" << image.fileSystems << ")\n";
    }
}

// Why a file inside an image that the plan took for a document but could
// not identify cannot be read; empty when it can.
std::string InnerError(const convert::BatchItem &item)
{
    if (!item.planError.empty() || !item.inner) {
        return item.planError;
    }
    if (!item.document || item.format || item.inner->overwritten) {
        return {};
    }
    std::vector<uint8_t> head;
    std::string error;
    return item.image->Read(*item.inner, host::kIdentifyBytes, head, error) ? std::string() : error;
}

// The lines of the files in an image, each named IMAGE#PATH; 1 when one
// could not be read.
int InnerLines(std::ostream &out, bool json, const convert::ImageWalk &walk)
{
    int status = kExitOk;
    for (const convert::BatchItem &item : walk.inside) {
        if (convert::Interrupted()) {
            break;
        }
        const std::string name = item.input.string();
        if (const std::string error = InnerError(item); !error.empty()) {
            WriteShownMessage(name, error);
            if (json) {
                out << records::IdentifyJsonError(name, error) << '\n';
            }
            status = kExitFileFailed;
            continue;
        }
        if (item.container) {
            ImageLine(out, json, name, name, item); // an image inside the image
        } else {
            FormatLine(out, json, name, name, item.format);
        }
    }
    for (const convert::BatchItem &item : walk.inside) {
        if (item.image) {
            item.image->Close(); // the items of one image share its reader
            break;
        }
    }
    return status;
}

} // namespace

int IdentifyFiles(const std::vector<std::string> &inputs,
                  std::ostream &out,
                  const IdentifyRequest &request)
{
    if (request.form == IdentifyForm::Puid) {
        return IdentifyPuid(inputs.front(), out, request.images);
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
        convert::IdentifiedInput id;
        if (entry.error.empty() && !entry.special) {
            id = convert::IdentifyInput(input);
        }
        const std::string &error = !entry.error.empty() ? entry.error : id.error;
        if (!error.empty()) {
            WriteFileMessage(input, error);
            status = kExitFileFailed;
        }
        if (!error.empty()) {
            if (json) {
                out << records::IdentifyJsonError(input, error) << '\n';
            }
            continue;
        }
        // A disk image is named as one; with -r its files follow it.
        std::optional<convert::ImageWalk> walk;
        if (!id.format && !entry.special && request.images) {
            if (request.recursive) {
                walk = ImageWalkOf(input);
            } else if (std::optional<convert::BatchItem> image = ImageOf(input)) {
                walk = convert::ImageWalk{std::move(*image), {}, {}};
            }
        }
        if (!walk) {
            FormatLine(out, json, input, shown, id.format);
            continue;
        }
        if (!walk->image.planError.empty()) {
            WriteFileMessage(input, walk->image.planError);
            if (json) {
                out << records::IdentifyJsonError(input, walk->image.planError) << '\n';
            }
            status = kExitFileFailed;
            continue;
        }
        ImageLine(out, json, input, shown, walk->image);
        if (InnerLines(out, json, *walk) != kExitOk) {
            status = kExitFileFailed;
        }
    }
    out.flush();
    return status;
}

} // namespace pfs::cli
