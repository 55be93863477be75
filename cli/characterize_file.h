// `pfsconv --characterize FILE`: reads the document through the module and
// prints one XML document of its facts (docs/characterization.xsd): format,
// size, SHA-256, page margins, tab stops, running lines, counts, attributes
// used, and whether it is complete or where its data ends. Embedded commands
// are not among the events the module gives, so the XML lists none. A file
// inside a disk image is named IMAGE#PATH, as --identify -r names it, and
// read through the image reader.
#ifndef PFS_CLI_CHARACTERIZE_FILE_H
#define PFS_CLI_CHARACTERIZE_FILE_H

#include "host/gaps/bad_sector_map.h"
#include "host/module.h"

#include <ostream>
#include <string>

namespace pfs::cli {

// Returns the exit status: 0 with the XML printed (a damaged document
// included, which the XML says is not complete), 1 with the reason on stderr
// when the file cannot be read or is not a PFS document.
// images: IMAGE#PATH names a file inside a disk image (--no-images: not).
// badSectors: the file's ddrescue map (--bad-sectors), or null.
int CharacterizeFile(const host::Module &module,
                     const std::string &path,
                     std::ostream &out,
                     bool images = true,
                     const host::BadSectorMap *badSectors = nullptr);

} // namespace pfs::cli

#endif
