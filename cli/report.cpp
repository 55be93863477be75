#include "cli/report.h"

#include <iostream>

namespace pfs::cli {

void ReportFile(std::string_view path, std::string_view reason)
{
    std::cerr << path << ": " << reason << '\n';
}

void ReportProgram(std::string_view reason)
{
    std::cerr << "pfsconv: " << reason << '\n';
}

} // namespace pfs::cli
