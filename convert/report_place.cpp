/*
 * Checks a batch's report against its inputs before anything is appended. Files are matched by
 * device and inode, so a link or another spelling of the path is still found. A match either
 * refuses the report or, when its first bytes are those of a report, drops it from the items.
 */
#include "convert/report_place.h"

#include "records/report_format.h"

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace pfs::convert {

namespace fs = std::filesystem;

bool IsOurReport(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    const std::string header = records::ReportCsvHeader();
    std::string start(header.size(), '\0');
    in.read(start.data(), std::streamsize(start.size()));
    // Cut to what was read: an empty file passes below, while a file holding only part of the CSV
    // header fails the comparison.
    start.resize(size_t(in.gcount()));
    if (start.empty()) {
        return true;
    }
    const std::optional<records::ReportKind> kind = records::ReportKindOf(path.string());
    if (kind == records::ReportKind::Csv) {
        return start == header;
    }
    return start.rfind("{\"run\":\"", 0) == 0;
}

std::string SettleReportPlace(const fs::path &report, std::vector<BatchItem> &items)
{
    struct stat target {};
    if (::stat(report.c_str(), &target) != 0 || !S_ISREG(target.st_mode)) {
        return {}; // made by the run, or a stream: no input can be it
    }
    const auto isReport = [&](const BatchItem &item) {
        struct stat info {};
        return ::stat(item.input.c_str(), &info) == 0 && info.st_dev == target.st_dev &&
               info.st_ino == target.st_ino;
    };
    const auto found = std::find_if(items.begin(), items.end(), isReport);
    if (found == items.end()) {
        return {};
    }
    // An input marked named is refused even if it begins as a report.
    if (found->named || !IsOurReport(report)) {
        return "is an input of the batch, not appended to";
    }
    // One file may be listed several times through links, so every match is removed, not just the
    // first found.
    items.erase(std::remove_if(items.begin(), items.end(), isReport), items.end());
    return {};
}

} // namespace pfs::convert
