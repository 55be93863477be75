#include "records/report_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::records {

namespace {

// Holds the report locked against other programs appending to it, while
// one of them decides on the header or appends a line.
class FileLock {
  public:
    explicit FileLock(int fd) : fd_(fd)
    {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { ::flock(fd_, LOCK_UN); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

  private:
    int fd_;
};

} // namespace

std::unique_ptr<ReportFile>
ReportFile::Open(const std::string &path, ReportKind kind, std::string &error)
{
    // Read access too, to see whether the file ends with a whole line; a
    // report that may only be written is appended to without that look.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EBADF)) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    }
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
    std::unique_ptr<ReportFile> report(new ReportFile(fd, kind, S_ISREG(info.st_mode)));
    // A pipe or a terminal is a new stream each time: it gets the header; a
    // file only when it is empty, decided under the lock so that two runs
    // creating one report write one header.
    if (kind == ReportKind::Csv && !report->Append(ReportCsvHeader(), true, error)) {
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
    return Append(kind_ == ReportKind::Csv ? ReportCsvRow(record) : ReportJsonLine(record), false,
                  error);
}

// One write for the whole line where the system allows it, so that a line is
// never split by another writer; a short write goes on with the rest. A line
// that cannot be written whole is taken back (the file truncated to where it
// began), so that a full disk leaves no half line; a file that does not end
// with a whole line (another program's torn one) gets ours on a line of its
// own.
bool ReportFile::Append(const std::string &line, bool onlyIfEmpty, std::string &error)
{
    std::optional<FileLock> lock;
    off_t size = 0;
    std::string bytes;
    if (regular_) {
        lock.emplace(fd_);
        struct stat info {};
        if (::fstat(fd_, &info) != 0) {
            error = std::strerror(errno);
            return false;
        }
        size = info.st_size;
        if (onlyIfEmpty && size > 0) {
            return true;
        }
        char last = '\n';
        if (size > 0 && ::pread(fd_, &last, 1, size - 1) == 1 && last != '\n') {
            bytes = "\n";
        }
    }
    bytes += line;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            if (regular_ && done > 0) {
                while (::ftruncate(fd_, size) != 0 && errno == EINTR) {
                }
            }
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace pfs::records
