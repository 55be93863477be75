// `pfsconv --identify --csv`: DROID's export CSV: a header row of DROID's
// columns and one row per file or folder, every field in double quotes. A
// folder has a row of TYPE "Folder" (DROID's profile names it as well as
// what it holds), and every row found in a folder names that folder's row
// in PARENT_ID; what was given on the command line has none.
#ifndef PFS_RECORDS_DROID_CSV_H
#define PFS_RECORDS_DROID_CSV_H

#include "records/identification.h"

#include <string>

namespace pfs::records {

std::string DroidCsvHeader();
// The row of the id-th entry (1, 2, ...), parent the id of the folder's row
// it was found in; names through EscapedName (DROID's columns have no flag
// to say a name is encoded), the URI by FileUri, a folder's with a final '/'
// as Java writes it.
std::string
DroidCsvRow(unsigned id, std::optional<unsigned> parent, const IdentificationRecord &file);

} // namespace pfs::records

#endif
