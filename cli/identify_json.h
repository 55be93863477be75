// `pfsconv --identify --json`: one JSON object per line and file.
//   {"path":"a.doc","pfs":true,"formatId":1058,"format":"PFS: First Choice 3.0",
//    "pronom":"fmt/1283","mime":"application/x-pfs-first-choice"}
//   {"path":"b.txt","pfs":false,"formatId":null,"format":null,"pronom":null,"mime":null}
//   {"path":"gone","error":"No such file or directory"}
//   {"path":"f.img","pfs":false,"formatId":null,"format":"FAT Disk Image",
//    "pronom":"fmt/1087","mime":null,"container":true,"file_systems":"fat12"}
// "pronom" is null where PRONOM has no identifier (IBM Writing Assistant). A
// path that is not plain text is percent-encoded, with "path_encoded":true
// after it. A file inside a disk image is named IMAGE#PATH, the container
// notation, whose escapes are its own.
#ifndef PFS_CLI_IDENTIFY_JSON_H
#define PFS_CLI_IDENTIFY_JSON_H

#include "records/identification.h"

#include <optional>
#include <string>
#include <string_view>

namespace pfs::cli {

std::string IdentifyJsonLine(std::string_view path, int formatId, std::string_view formatName);
std::string IdentifyJsonNotPfs(std::string_view path);
// A disk image: its format where PRONOM names one (facts), and TSK's names
// of its file systems.
std::string IdentifyJsonImage(std::string_view path,
                              const std::optional<records::FormatFacts> &facts,
                              std::string_view fileSystems);
std::string IdentifyJsonError(std::string_view path, std::string_view reason);

} // namespace pfs::cli

#endif
