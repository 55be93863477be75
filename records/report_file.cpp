#include "records/report_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::records {

std::unique_ptr<ReportFile>
ReportFile::Open(const std::string &path, ReportKind kind, std::string &error)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // A pipe or a terminal is a new stream each time: it gets the header.
    bool empty = !S_ISREG(info.st_mode) || info.st_size == 0;
    std::unique_ptr<ReportFile> report(new ReportFile(fd, kind));
    if (kind == ReportKind::Csv && empty && !report->Append(ReportCsvHeader(), error)) {
        return nullptr;
    }
    return report;
}

ReportFile::~ReportFile()
{
    ::close(fd_);
}

bool ReportFile::Write(const FileRecord &record, std::string &error)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return Append(kind_ == ReportKind::Csv ? ReportCsvRow(record) : ReportJsonLine(record), error);
}

// One write for the whole line where the system allows it, so that a line is
// never split by another writer; a short write goes on with the rest.
bool ReportFile::Append(const std::string &bytes, std::string &error)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace pfs::records
