// The format a disk image is named by in the identification outputs and
// the report: PRONOM's fmt/1087 "FAT Disk Image", for a raw image in which
// a FAT file system was found. PRONOM has no identifier for the other
// images the reader opens (ISO 9660 here is a CD's file system, E01 an
// acquisition format), so those are named by no format.
#ifndef PFS_RECORDS_DISK_IMAGE_FACTS_H
#define PFS_RECORDS_DISK_IMAGE_FACTS_H

#include "records/identification.h"

namespace pfs::records {

// fmt/1087 with PRONOM's name and extensions; id 0, as it is no format of
// the family.
FormatFacts FatImageFacts();

} // namespace pfs::records

#endif
