#include "records/droid_csv.h"

#include "records/name_encoding.h"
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

std::string BaseName(std::string_view path)
{
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Lower case, without the dot; none for a name without one or a dot file.
std::string Extension(std::string_view name)
{
    size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    std::string ext(name.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return char(std::tolower(uint8_t(c))); });
    return ext;
}

} // namespace

std::string DroidCsvHeader()
{
    return Row(std::vector<std::string>(std::begin(kColumns), std::end(kColumns)));
}

std::string DroidCsvRow(unsigned id, const Identification &file)
{
    std::string name = BaseName(file.absolutePath);
    const std::optional<FormatFacts> &f = file.format;
    return Row({std::to_string(id), "", FileUri(file.absolutePath),
                EncodeName(file.absolutePath).text, EncodeName(name).text, f ? "Signature" : "",
                file.error.empty() ? "Done" : "Error", file.size ? std::to_string(*file.size) : "",
                "File", EncodeName(Extension(name)).text,
                file.modified ? DroidTime(*file.modified) : "", "false", file.sha256.value_or(""),
                f ? "1" : "0", f ? ArchiveIdentifier(*f) : "", f ? f->mime : "", f ? f->name : "",
                f ? f->version : ""});
}

} // namespace pfs::records
