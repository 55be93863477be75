// What identification found out about one file, as the identification
// outputs (Siegfried's JSON, DROID's CSV, the PUID alone) write it.
#ifndef PFS_RECORDS_IDENTIFICATION_H
#define PFS_RECORDS_IDENTIFICATION_H

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace pfs::records {

// A format of the family as the outside world names it.
struct FormatFacts {
    int id = 0;                      // the module's format id, 1012..1017, 1058
    std::string name;                // "PFS: WRITE B"
    std::string version;             // "B"; "" for IBM Writing Assistant
    std::optional<std::string> puid; // "fmt/1414"; none where PRONOM has no entry
    std::string mime;                // "application/x-pfs-write"
    std::string basis;               // "byte match at [[641 6] [649 1]]"
    std::string extensions;          // the family's usual ones, "pw doc"
    // PRONOM's record of the PUID (empty without one): what tools that read
    // PRONOM join on.
    std::string pronomName;       // "Professional Write Text File"
    std::string pronomVersion;    // "" where PRONOM gives none
    std::string pronomExtensions; // "pw"
};

// How far reading a file or folder got, in DROID's words: "Done", "Not
// found", "Access denied", "Error".
enum class ReadStatus { Done, NotFound, AccessDenied, Error };

// One file as the identification outputs write it (the file is one row or
// object of them).
struct IdentificationRecord {
    std::string path;             // as given, bytes
    std::string absolutePath;     // bytes
    std::optional<uint64_t> size; // none when the file could not be read
    std::optional<std::time_t> modified;
    std::string error;                 // why the file could not be read, or ""
    std::optional<std::string> sha256; // lower-case hex, when asked for
    std::optional<FormatFacts> format; // none: not a PFS document
    bool folder = false;               // a folder, not a file
    ReadStatus status = ReadStatus::Done;
    // A disk image, walked like a folder (DROID's TYPE "Container").
    bool container = false;
    // A file or folder inside a disk image: path and absolutePath are the
    // image's, and this is the path inside it (bytes); the outputs name it
    // IMAGE#PATH (ContainerName).
    std::optional<std::string> innerPath;
    // A file inside a disk image that lies inside the image at innerPath:
    // its path in that image (IMAGE#PATH#NESTED).
    std::optional<std::string> nestedPath;
};

// The name a form that has no flag for encoding writes: EscapedName of
// the path, or ContainerName of the image and the path inside it.
std::string ShownPath(const IdentificationRecord &file);

// The extension of a path's last name, lower case and without the dot; ""
// for a name without one and for a dot file (".profile").
std::string FileExtension(std::string_view path);

// DROID's word for a status.
const char *DroidStatus(ReadStatus status);

// The class of every format of the family, in PRONOM's words.
inline constexpr const char *kFormatClass = "Word Processor";

// The identifier an Archivematica rule names a format by: the PUID, or
// "pfsfilter/ID" for a format that PRONOM has no entry for.
std::string ArchiveIdentifier(const FormatFacts &format);

} // namespace pfs::records

#endif
