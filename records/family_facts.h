// The facts of a format of the family that the identification outputs
// write, taken from the family's table: names, PRONOM id, MIME type, and
// the basis of a match, the byte ranges that identification compares.
#ifndef PFS_RECORDS_FAMILY_FACTS_H
#define PFS_RECORDS_FAMILY_FACTS_H

#include "records/identification.h"

#include <optional>

namespace pfs::records {

// The facts of a format id of the family; none for another id.
std::optional<FormatFacts> FamilyFacts(int formatId);

} // namespace pfs::records

#endif
