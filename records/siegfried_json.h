// `pfsconv --identify --sf`: one JSON document shaped like the output of
// Siegfried (sf -json), so that tools that read Siegfried's results read
// ours. Every file gets one match in each of two namespaces: "pronom" (the
// PUID) and "pfsfilter" (the module's format id).
#ifndef PFS_RECORDS_SIEGFRIED_JSON_H
#define PFS_RECORDS_SIEGFRIED_JSON_H

#include "records/identification.h"

#include <ctime>
#include <span>
#include <string>

namespace pfs::records {

struct SiegfriedRun {
    std::string tool;     // "pfsconv 0.1.0"
    std::time_t scandate; // RecordTime() of the run
    std::string created;  // the build date, RFC 3339
    bool hash = false;    // files carry "sha256"
};

// The document, with a final newline. Names are written through EscapedName
// (Siegfried's form has no flag to say a name is encoded).
std::string SiegfriedJson(const SiegfriedRun &run, std::span<const Identification> files);

} // namespace pfs::records

#endif
