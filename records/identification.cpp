/*
 * Derives the strings that identification outputs share, each from its argument alone: extension,
 * status word, shown path and format identifier.
 */
#include "records/identification.h"

#include "records/name_encoding.h"

namespace pfs::records {

std::string FileExtension(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Searched only in the last name, so "a.b/memo" has no extension; "x.tar.GZ" gives "gz", and a
    // final dot gives "".
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {};
    }
    std::string ext(name.substr(dot + 1));
    for (char &c : ext) {
        // Changes ASCII letters only, whatever the locale, so UTF-8 bytes stay intact.
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return ext;
}

const char *DroidStatus(ReadStatus status)
{
    switch (status) {
    case ReadStatus::Done:
        return "Done";
    case ReadStatus::NotFound:
        return "Not found";
    case ReadStatus::AccessDenied:
        return "Access denied";
    case ReadStatus::Error:
        break;
    }
    return "Error";
}

std::string ShownPath(const IdentificationRecord &file)
{
    if (!file.innerPath) {
        return EscapedName(file.path);
    }
    // The empty image name makes the second call yield "#NESTED", which extends the first to
    // IMAGE#PATH#NESTED.
    return ContainerName(file.path, *file.innerPath) +
           (file.nestedPath ? ContainerName("", *file.nestedPath) : std::string());
}

std::string ArchiveIdentifier(const FormatFacts &format)
{
    return format.puid ? *format.puid : "pfsfilter/" + std::to_string(format.id);
}

} // namespace pfs::records
