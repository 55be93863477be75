// One record of the per-file report: what happened to one input in one run.
// The field names are those of the report's JSON Lines keys and CSV columns,
// in that order; the Python package and the distributed batch use the same.
#ifndef PFS_RECORDS_FILE_RECORD_H
#define PFS_RECORDS_FILE_RECORD_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pfs::records {

// An unreadable range of the document, as the report lists it: offsets in
// the document, the reason as the JSON output names it ("filler", "zeros",
// "f6", "mapfile"), and where it lies in a disk image (null outside one).
struct UnreadableRange {
    uint64_t offset = 0;
    uint64_t length = 0;
    std::string reason;
    std::optional<uint64_t> imageOffset;
    bool operator==(const UnreadableRange &) const = default;
};

struct FileRecord {
    std::string run;  // RunId() of the run
    std::string path; // the input's name, as bytes
    // path is escaped already (a file inside a disk image, IMAGE#PATH)
    bool pathEscaped = false;
    std::optional<uint64_t> size;            // null: the input could not be read
    std::optional<std::string> sha256;       // lower-case hex of the input's bytes
    std::optional<int> formatId;             // 1012..1017, 1058
    std::optional<std::string> format;       // the module's name of the format
    std::optional<std::string> puid;         // PRONOM id; null where PRONOM has none
    std::string outcome;                     // "converted", "damaged", "not-pfs", ...
    std::optional<uint64_t> damageOffset;    // where damaged data was found (the first gap)
    std::vector<UnreadableRange> unreadable; // read around, in the document's order
    std::optional<uint64_t> recoveredBytes;  // the document's bytes outside them, once read
    std::optional<std::string> reason;       // why not converted, or what was damaged
    std::optional<std::string> output;       // the output's name, as bytes
    std::optional<uint64_t> outputSize;
    std::optional<std::string> outputSha256;
    double seconds = 0; // wall time spent on the input
};

} // namespace pfs::records

#endif
