#include "records/droid_csv.h"

#include "records/name_encoding.h"
#include "records/pronom_registry.h"
#include "records/utc_time.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace pfs::records {

namespace {

constexpr const char *kColumns[] = {
    "ID",          "PARENT_ID",    "URI",  "FILE_PATH", "NAME",          "METHOD",
    "STATUS",      "SIZE",         "TYPE", "EXT",       "LAST_MODIFIED", "EXTENSION_MISMATCH",
    "SHA256_HASH", "FORMAT_COUNT", "PUID", "MIME_TYPE", "FORMAT_NAME",   "FORMAT_VERSION"};

std::string Row(const std::vector<std::string> &fields)
{
    std::string line;
    for (const std::string &field : fields) {
        // An empty line marks the first field. This holds even if that field is empty, since its
        // two quotes are already in the line.
        line += line.empty() ? "\"" : ",\"";
        for (char c : field) {
            line += c;
            if (c == '"') {
                line += '"';
            }
        }
        line += '"';
    }
    return line + "\n";
}

// The last name of a path; a folder's path may end in '/'.
std::string BaseName(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// DROID's EXTENSION_MISMATCH: the file's extension is not one that the
// identified format's record lists (PRONOM's, or the family's for a format
// PRONOM has no entry for). A name without an extension mismatches nothing.
bool ExtensionMismatch(const FormatFacts &f, const std::string &ext)
{
    const std::string &listed = f.puid && !f.pronomName.empty() ? f.pronomExtensions : f.extensions;
    return !ext.empty() && !ListsExtension(listed, ext);
}

} // namespace

std::string DroidCsvHeader()
{
    return Row(std::vector<std::string>(std::begin(kColumns), std::end(kColumns)));
}

std::string
DroidCsvRow(unsigned id, std::optional<unsigned> parent, const IdentificationRecord &file)
{
    std::string path = file.absolutePath;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    // A name inside a disk image is IMAGE#PATH: the image's path and URI,
    // then the path inside it, whose own '#' are %23.
    std::string inner = file.innerPath.value_or("");
    std::string nested = file.nestedPath.value_or("");
    for (std::string *part : {&inner, &nested}) {
        while (!part->empty() && part->back() == '/') {
            part->pop_back();
        }
    }
    const std::string name = BaseName(file.nestedPath ? nested : file.innerPath ? inner : path);
    std::string shownPath = file.innerPath ? ContainerName(path, inner) : EscapedCsvName(path);
    std::string innerUri = file.innerPath ? "#" + FileUri(inner).substr(5) : "";
    if (file.nestedPath) {
        shownPath += ContainerName("", nested);
        innerUri += "#" + FileUri(nested).substr(5);
    }
    const std::string parentId = parent ? std::to_string(*parent) : "";
    const std::string modified = file.modified ? DroidTime(*file.modified) : "";
    const char *status = DroidStatus(file.status);
    if (file.folder) {
        // DROID gives a folder no size, extension, hash or format count.
        const std::string uri = file.innerPath ? FileUri(path) + innerUri + "/"
                                               : FileUri(path == "/" ? path : path + "/");
        return Row({std::to_string(id), parentId, uri, shownPath, EscapedCsvName(name), "", status,
                    "", "Folder", "", modified, "false", "", "", "", "", "", ""});
    }
    const std::optional<FormatFacts> &f = file.format;
    const std::string ext = FileExtension(name);
    // FORMAT_NAME and FORMAT_VERSION are PRONOM's where it has the format.
    const bool pronom = f && !f->pronomName.empty();
    const std::string formatName = !f ? "" : pronom ? f->pronomName : f->name;
    const std::string formatVersion = !f ? "" : pronom ? f->pronomVersion : f->version;
    return Row({std::to_string(id), parentId, FileUri(path) + innerUri, shownPath,
                EscapedCsvName(name), f ? "Signature" : "", status,
                file.size ? std::to_string(*file.size) : "", file.container ? "Container" : "File",
                EscapedCsvName(ext), modified, f && ExtensionMismatch(*f, ext) ? "true" : "false",
                file.sha256.value_or(""), f ? "1" : "0", f ? ArchiveIdentifier(*f) : "",
                f ? f->mime : "", formatName, formatVersion});
}

} // namespace pfs::records
