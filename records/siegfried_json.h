// `pfsconv --identify --sf`: one JSON document shaped like the output of
// Siegfried (sf -json), so that tools that read Siegfried's results read
// ours. Every file gets one match in each of two namespaces: "pronom"
// (PRONOM's identifier, name and version) and "pfsfilter" (the module's
// format id, the family's name and version).
#ifndef PFS_RECORDS_SIEGFRIED_JSON_H
#define PFS_RECORDS_SIEGFRIED_JSON_H

#include "records/identification.h"

#include <ctime>
#include <span>
#include <string>

namespace pfs::records {

struct SiegfriedRun {
    std::string tool;     // "pfsconv 0.1.0": named in the identifiers' details
    std::string version;  // "0.1.0": the "siegfried" field, a bare version as sf writes its own
    std::time_t scandate; // RecordTime() of the run
    std::string created;  // the build date, RFC 3339
    bool hash = false;    // files carry "sha256"
};

// The "signature" field: what identification compared, named as sf names
// its signature file: "pfsfamily-" and a fingerprint (FNV-1a, 32 bits, hex)
// of the family table's ids, signatures and version bytes, ".sig"; a change
// of what is compared changes the name.
std::string FamilySignatureName();

// The document, with a final newline. Names are written through EscapedName
// (Siegfried's form has no flag to say a name is encoded).
std::string SiegfriedJson(const SiegfriedRun &run, std::span<const IdentificationRecord> files);

} // namespace pfs::records

#endif
