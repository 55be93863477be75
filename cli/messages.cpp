/*
 * Writes error lines to standard error, escaping the path and cleaning the reason as they are
 * printed; WriteShownMessage leaves its name untouched, so the caller must have escaped it.
 */
#include "cli/messages.h"

#include "convert/printable.h"
#include "records/name_encoding.h"

#include <iostream>

namespace pfs::cli {

void WriteFileMessage(std::string_view path, std::string_view reason)
{
    std::cerr << records::EscapedName(path) << ": " << convert::Printable(reason) << '\n';
}

void WriteShownMessage(std::string_view shown, std::string_view reason)
{
    std::cerr << shown << ": " << convert::Printable(reason) << '\n';
}

void WriteProgramMessage(std::string_view reason)
{
    std::cerr << "pfsconv: " << convert::Printable(reason) << '\n';
}

} // namespace pfs::cli
