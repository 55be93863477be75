// pfsconv --identify: one line per file on standard output, "PATH: NAME
// (ID)" or "PATH: not a PFS document", as file(1) would; or, in the forms
// that archives read, one JSON object a line (--json), one JSON document
// shaped like Siegfried's (--sf), DROID's CSV (--csv), or the PRONOM id of
// one file alone (--puid, Archivematica's identification contract). Only a
// path that cannot be read is an error.
#ifndef PFS_CLI_IDENTIFY_FILES_H
#define PFS_CLI_IDENTIFY_FILES_H

#include <ostream>
#include <string>
#include <vector>

namespace pfs::cli {

enum class IdentifyForm { Plain, Json, Siegfried, DroidCsv, Puid };

struct IdentifyRequest {
    IdentifyForm form = IdentifyForm::Plain;
    bool recursive = false; // a folder stands for every file under it
    bool hash = false;      // --sf and --csv carry each file's SHA-256
    bool images = true;     // disk images are named as such, and walked (--no-images: not)
};

// With recursive, a folder stands for every file under it (sorted, as a
// batch walks it); a special file found there is not a PFS document, and is
// not opened. The Siegfried and DROID forms walk every folder given, -r or
// not, as sf and DROID do (DROID's with a row for each folder). A disk
// image is named by its own format (fmt/1087 for a raw image holding FAT)
// and walked as a folder is by -r, --sf and --csv, its files named
// IMAGE#PATH. Returns the exit status: 0, or 1 when some path could not be
// read (and for --puid, when the file is neither a PFS document nor a disk
// image with a PUID).
int IdentifyFiles(const std::vector<std::string> &inputs,
                  std::ostream &out,
                  const IdentifyRequest &request = {});

} // namespace pfs::cli

#endif
