// The converter's messages on standard error: one line per failed file,
// "PATH: reason", so that a script can tell which file failed and why. The
// path is written as EscapedName writes it, so that one message is one line
// and two files never read the same; the reason through Printable.
#ifndef PFS_CLI_MESSAGES_H
#define PFS_CLI_MESSAGES_H

#include <string_view>

namespace pfs::cli {

void WriteFileMessage(std::string_view path, std::string_view reason);
// The same for a name escaped already (IMAGE#PATH, a file inside a disk
// image), shown as it is.
void WriteShownMessage(std::string_view shown, std::string_view reason);
// A message about the run as a whole, "pfsconv: reason".
void WriteProgramMessage(std::string_view reason);

} // namespace pfs::cli

#endif
