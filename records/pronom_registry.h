// What PRONOM's registry says of the formats that identification names by
// a PRONOM identifier, as the registry's v97 list has them: the name and
// version a tool that reads PRONOM joins on, the extensions PRONOM expects,
// and whether PRONOM has a signature of its own for the format. The pronom
// namespace of the identification outputs writes these; the family's own
// names and versions stay in the pfsfilter namespace.
#ifndef PFS_RECORDS_PRONOM_REGISTRY_H
#define PFS_RECORDS_PRONOM_REGISTRY_H

#include <string_view>

namespace pfs::records {

struct PronomEntry {
    const char *puid;
    const char *name;       // "PFS:Write Document"
    const char *version;    // "" where PRONOM gives none
    const char *extensions; // lower case, space-separated
    bool signature;         // PRONOM has an internal signature
};

// The entry of a PUID, or null for one the list does not hold.
const PronomEntry *FindPronomEntry(std::string_view puid);

// Whether a space-separated list of extensions holds ext (lower case).
bool ListsExtension(std::string_view list, std::string_view ext);

} // namespace pfs::records

#endif
