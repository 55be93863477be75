// `pfsconv --identify --csv`: DROID's export CSV, files only (no folder
// rows): a header row of DROID's columns and one row per file, every field
// in double quotes.
#ifndef PFS_RECORDS_DROID_CSV_H
#define PFS_RECORDS_DROID_CSV_H

#include "records/identification.h"

#include <string>

namespace pfs::records {

std::string DroidCsvHeader();
// The row of the id-th file (1, 2, ...); names through EncodeName
// (one-way), the URI by FileUri.
std::string DroidCsvRow(unsigned id, const Identification &file);

} // namespace pfs::records

#endif
