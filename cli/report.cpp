/*
 * Writes one line to stderr per call, passing the reason through Printable; ReportFile also
 * escapes the path, while ReportShown prints its name exactly as given.
 */
#include "cli/report.h"

#include "convert/printable.h"
#include "records/name_encoding.h"

#include <iostream>

namespace pfs::cli {

void ReportFile(std::string_view path, std::string_view reason)
{
    std::cerr << records::EscapedName(path) << ": " << convert::Printable(reason) << '\n';
}

void ReportShown(std::string_view shown, std::string_view reason)
{
    std::cerr << shown << ": " << convert::Printable(reason) << '\n';
}

void ReportProgram(std::string_view reason)
{
    std::cerr << "pfsconv: " << convert::Printable(reason) << '\n';
}

} // namespace pfs::cli
