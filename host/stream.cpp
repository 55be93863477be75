#include "host/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::host {

Stream::Stream()
{
    std::memset(&record_, 0, sizeof record_);
    record_.self = this;
    record_.host.read = &OnRead;
    record_.host.seek = &OnSeek;
    record_.host.tell = &OnTell;
    record_.host.query = &OnQuery;
    record_.host.seek64 = &OnSeek64;
    record_.host.tell64 = &OnTell64;
}

// The routines run inside the module's calls: nothing may be thrown out of
// them, so a failure is answered as the interface allows.
int32_t Stream::OnRead(HostStream *s, void *buffer, uint32_t size, uint32_t *count)
{
    *count = 0;
    Stream &stream = Of(s);
    bool ok = false;
    try {
        ok = stream.Read(buffer, size, *count);
    } catch (...) {
        ok = false;
    }
    if (!ok || *count > size) {
        *count = 0;
        stream.failed_ = true;
        return -1;
    }
    return 0;
}

int32_t Stream::OnSeek(HostStream *s, int16_t origin, int32_t offset)
{
    if (origin != 0 || offset < 0) {
        return -1;
    }
    return Of(s).Seek(uint64_t(offset)) ? 0 : -1;
}

int32_t Stream::OnTell(HostStream *s, uint32_t *position)
{
    *position = uint32_t(Of(s).Tell());
    return 0;
}

int32_t Stream::OnQuery(HostStream * /*s*/, int32_t what, int32_t /*arg*/)
{
    return what == VW_STREAM_QUERY_64BIT ? 0 : -1;
}

int32_t Stream::OnSeek64(HostStream *s, int16_t origin, int64_t offset)
{
    if (origin != 0 || offset < 0) {
        return -1;
    }
    return Of(s).Seek(uint64_t(offset)) ? 0 : -1;
}

int32_t Stream::OnTell64(HostStream *s, uint64_t *position)
{
    *position = Of(s).Tell();
    return 0;
}

std::vector<uint8_t> Stream::Peek(uint64_t offset, uint32_t size)
{
    uint64_t saved = Tell();
    std::vector<uint8_t> bytes(size);
    uint32_t got = 0;
    if (Seek(offset)) {
        while (got < size) {
            uint32_t n = 0;
            if (!Read(bytes.data() + got, size - got, n) || n == 0) {
                break;
            }
            got += n;
        }
    }
    bytes.resize(got);
    (void)Seek(saved);
    return bytes;
}

MemoryStream::MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

bool MemoryStream::Read(void *buffer, uint32_t size, uint32_t &count)
{
    uint64_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    count = uint32_t(std::min<uint64_t>(left, size));
    if (count > 0) {
        std::memcpy(buffer, bytes_.data() + position_, count);
    }
    position_ += count;
    return true;
}

bool MemoryStream::Seek(uint64_t position)
{
    position_ = position;
    return true;
}

Result FileStream::Open(const std::filesystem::path &path, std::unique_ptr<FileStream> &stream)
{
    stream.reset();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EISDIR) {
            return {Status::IsDirectory};
        }
        return {Status::CannotOpen, std::strerror(errno)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return {Status::CannotOpen, std::strerror(err)};
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {Status::IsDirectory};
    }
    stream = std::make_unique<FileStream>(fd);
    return {};
}

FileStream::FileStream(int fd) : fd_(fd) {}

FileStream::~FileStream()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool FileStream::Read(void *buffer, uint32_t size, uint32_t &count)
{
    count = 0;
    for (;;) {
        ssize_t n = ::pread(fd_, buffer, size, off_t(position_));
        if (n >= 0) {
            count = uint32_t(n);
            position_ += count;
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

bool FileStream::Seek(uint64_t position)
{
    position_ = position;
    return true;
}

uint64_t FileStream::Size() const
{
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? uint64_t(st.st_size) : 0;
}

namespace {

// Reads a pipe or a device to its end, into memory: the module needs to seek.
Result ReadWhole(int fd, std::unique_ptr<Stream> &stream)
{
    std::vector<uint8_t> bytes;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            bytes.insert(bytes.end(), chunk, chunk + n);
        } else if (n == 0) {
            break;
        } else if (errno == EINTR) {
            // Only a signal the host handles interrupts a read: it asks to stop.
            return {Status::Cancelled};
        } else {
            return {Status::ReadFailed, std::strerror(errno)};
        }
    }
    stream = std::make_unique<MemoryStream>(std::move(bytes));
    return {};
}

} // namespace

Result OpenInput(const std::string &path, std::unique_ptr<Stream> &stream)
{
    stream.reset();
    int fd = STDIN_FILENO;
    if (path != "-") {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return {errno == EISDIR ? Status::IsDirectory : Status::CannotOpen,
                    errno == EISDIR ? "" : std::strerror(errno)};
        }
    }
    struct stat st {};
    int statErr = ::fstat(fd, &st) == 0 ? 0 : errno;
    Result r;
    if (statErr != 0) {
        r = {Status::CannotOpen, std::strerror(statErr)};
    } else if (S_ISDIR(st.st_mode)) {
        r = {Status::IsDirectory};
    } else if (S_ISREG(st.st_mode)) {
        int own = path == "-" ? ::dup(fd) : fd;
        if (own >= 0) {
            stream = std::make_unique<FileStream>(own);
            return {};
        }
        r = {Status::CannotOpen, std::strerror(errno)};
    } else {
        r = ReadWhole(fd, stream);
    }
    if (path != "-") {
        ::close(fd);
    }
    return r;
}

} // namespace pfs::host
