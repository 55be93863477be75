/*
 * Falls back from the PUID to the module's id: 1058 without one gives "pfsfilter/1058".
 */
#include "records/identification.h"

namespace pfs::records {

std::string ArchiveIdentifier(const FormatFacts &format)
{
    return format.puid ? *format.puid : "pfsfilter/" + std::to_string(format.id);
}

} // namespace pfs::records
