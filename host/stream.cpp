/*
 * Feeds a module, through a C record of callbacks, from bytes in memory or from a file descriptor.
 * OpenInput picks the source: a small regular file is loaded whole, a larger one is read in place,
 * and a pipe or device is copied first so that it can be seeked. The module calls the static
 * routines in the record, which find the Stream behind the pointer and go on to its virtual Read,
 * Seek and Tell. Both streams keep their position in a field, so seeking does no I/O.
 */
#include "host/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pfs::host {

Stream::Stream()
{
    std::memset(&record_, 0, sizeof record_);
    // Of() casts the module's HostStream pointer back to the Record and follows self to reach the
    // object. The stream cannot be copied, so self keeps pointing at its owner.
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
    // A Read that claims more bytes than were asked for counts as a failure too. The count goes
    // back to 0 so that the module does not use a partly filled buffer.
    if (!ok || *count > size) {
        *count = 0;
        // Set here alone, so failures of the host's own Peek do not show in Failed().
        stream.failed_ = true;
        return -1;
    }
    return 0;
}

int32_t Stream::OnSeek(HostStream *s, int16_t origin, int32_t offset)
{
    // Only origin 0, an absolute offset, is served. The signed 32-bit offset reaches 2 GiB - 1;
    // positions beyond that need OnSeek64.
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
    std::vector<uint8_t> bytes(size);
    // PeekInto runs before the resize, so it sees the buffer at full size; the vector is then cut
    // to the bytes that were read.
    bytes.resize(PeekInto(offset, bytes));
    return bytes;
}

// Goes through the virtual Read and Seek, so it works for each kind of stream. A failed seek or
// read is not reported as such: it shows as a count smaller than the buffer.
uint32_t Stream::PeekInto(uint64_t offset, std::span<uint8_t> into)
{
    const uint64_t saved = Tell();
    // Read counts in 32 bits, so a larger span is filled only up to UINT32_MAX bytes.
    const auto size = uint32_t(std::min<size_t>(into.size(), UINT32_MAX));
    uint32_t got = 0;
    if (Seek(offset)) {
        while (got < size) {
            uint32_t n = 0;
            // Read may give fewer bytes than asked, so the loop goes on until the buffer is full.
            // A count of 0 is the end of the data and must stop it, or it would spin.
            if (!Read(into.data() + got, size - got, n) || n == 0) {
                break;
            }
            got += n;
        }
    }
    (void)Seek(saved);
    return got;
}

MemoryStream::MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

bool MemoryStream::Read(void *buffer, uint32_t size, uint32_t &count)
{
    // Seek accepts positions past the end, where the subtraction would wrap; such a read finds 0
    // bytes left. With 10 bytes and position 8, a read of 4 gives 2, and the next gives 0 and
    // still returns true, which is how the end is told.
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
        // Kept before close, which may change errno.
        int err = errno;
        ::close(fd);
        return {Status::CannotOpen, std::strerror(err)};
    }
    // Linux lets a directory be opened read-only, so the open above usually succeeds for one and
    // it is refused here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {Status::IsDirectory};
    }
    // The stream owns the descriptor from here on, and its destructor closes it.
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
        // pread takes the offset from position_ and leaves the descriptor's own offset alone, so a
        // descriptor duplicated from standard input is not disturbed. position_ moves only after a
        // successful read.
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

std::optional<uint64_t> FileStream::Length() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        return std::nullopt;
    }
    return uint64_t(st.st_size);
}

namespace {

// Whole multiples of 1 MiB are shortened: 268435456 gives "256 MiB", while 1000 gives "1000
// bytes".
std::string SizeText(uint64_t bytes)
{
    if (bytes % (uint64_t{1} << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}

// An unlinked file for the copy of an input, in $TMPDIR or else /tmp; -1 and
// errno when none can be made.
int TemporaryFile()
{
    const char *dir = std::getenv("TMPDIR");
    std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These three errors mean that O_TMPFILE is not supported here, and lead to the named file
    // below. Others, such as a missing folder, are returned with errno intact.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
        return fd;
    }
    // A file system without O_TMPFILE: a named file, unlinked at once.
    std::string name = folder + "/pfs-input-XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs the string's own buffer, and
    // unlink then uses the final name.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) {
        ::unlink(name.c_str());
    }
    return fd;
}

bool WriteAll(int fd, const uint8_t *data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes counts as a failure, since retrying it could loop without end.
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Copies a pipe or a device: into memory up to kSpoolInMemory, then into a
// temporary file, up to limits.maxBytes (or only the head, when asked).
Result Spool(int fd, const InputLimits &limits, std::unique_ptr<Stream> &stream)
{
    const uint64_t wanted = limits.headOnly ? uint64_t(*limits.headOnly) : limits.maxBytes;
    std::vector<uint8_t> bytes;
    int file = -1;
    uint64_t total = 0;
    // Closes the temporary file on the way out. The Result is built before the call, so its errno
    // text is taken before close can change errno.
    const auto fail = [&](Result r) {
        if (file >= 0) {
            ::close(file);
        }
        return r;
    };
    std::vector<uint8_t> chunk(65536);
    for (;;) {
        // One byte past the limit tells a source at the limit from a longer one.
        const uint64_t cap = limits.headOnly || wanted == UINT64_MAX ? wanted : wanted + 1;
        // Each read is bounded by room, so total cannot pass cap. With maxBytes 10 the cap is 11:
        // a source of 11 bytes reaches total 11 and is refused, one of 10 ends with a read of 0.
        // UINT64_MAX gets no extra byte because adding one would wrap to 0.
        const uint64_t room = cap - total;
        if (room == 0) {
            break;
        }
        ssize_t n = ::read(fd, chunk.data(), size_t(std::min<uint64_t>(chunk.size(), room)));
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                // Only a signal the host handles interrupts a read: it asks to stop.
                return fail({Status::Cancelled});
            }
            return fail({Status::ReadFailed, std::strerror(errno)});
        }
        total += uint64_t(n);
        if (!limits.headOnly && total > limits.maxBytes) {
            return fail(InputTooLarge(limits));
        }
        // The chunk that would take the copy past kSpoolInMemory moves it to the file: the bytes
        // so far are written first, then this chunk and the later ones, which keeps their order.
        // Exactly kSpoolInMemory bytes stay in memory.
        if (file < 0 && bytes.size() + size_t(n) > kSpoolInMemory) {
            file = TemporaryFile();
            if (file < 0 || !WriteAll(file, bytes.data(), bytes.size())) {
                return fail(
                    {Status::ReadFailed,
                     std::string("cannot copy it to a temporary file: ") + std::strerror(errno)});
            }
            bytes = {};
        }
        if (file >= 0) {
            if (!WriteAll(file, chunk.data(), size_t(n))) {
                return fail(
                    {Status::ReadFailed,
                     std::string("cannot copy it to a temporary file: ") + std::strerror(errno)});
            }
        } else {
            bytes.insert(bytes.end(), chunk.data(), chunk.data() + n);
        }
    }
    if (file >= 0) {
        // No rewind is needed after the writes: FileStream starts at position 0 and reads with
        // pread.
        stream = std::make_unique<FileStream>(file);
    } else {
        stream = std::make_unique<MemoryStream>(std::move(bytes));
    }
    return {};
}

} // namespace

Result InputTooLarge(const InputLimits &limits)
{
    return {Status::InputTooLarge, "more than " + SizeText(limits.maxBytes)};
}

namespace {

// The whole of a regular file of about size bytes, read from its start;
// none when a read fails or the file has grown past kReadWholeFile, which
// leave it to be read where it lies.
std::optional<std::vector<uint8_t>> ReadWhole(int fd, uint64_t size)
{
    std::vector<uint8_t> bytes;
    try {
        // One byte more than the size, so that a file that grew shows it.
        bytes.resize(size_t(size) + 1);
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        // Taken before got moves, since it must be the size passed to pread.
        const size_t asked = bytes.size() - got;
        got += size_t(n);
        if (size_t(n) < asked) {
            break; // a regular file reads short only at its end
        }
        // A full buffer means the file is longer than size said. For size 100 the buffer is 101: a
        // file of 100 reads short and ends the loop, one of 150 fills it, grows it to 202, then
        // reads 49 more and is cut to 150.
        if (got == bytes.size()) {
            if (got > kReadWholeFile) {
                return std::nullopt;
            }
            bytes.resize(got * 2);
        }
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

Result
OpenInput(const std::string &path, std::unique_ptr<Stream> &stream, const InputLimits &limits)
{
    stream.reset();
    int fd = STDIN_FILENO;
    if (path != "-") {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) {
                // A FIFO without a writer blocks the open until a signal.
                return {Status::Cancelled};
            }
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
        // A request for the head alone skips the whole read, and a ReadWhole that gives none falls
        // through to reading in place.
        if (!limits.headOnly && uint64_t(st.st_size) <= kReadWholeFile) {
            if (std::optional<std::vector<uint8_t>> bytes = ReadWhole(fd, uint64_t(st.st_size))) {
                stream = std::make_unique<MemoryStream>(std::move(*bytes));
                if (path != "-") {
                    ::close(fd);
                }
                return {};
            }
        }
        // The stream closes its descriptor when destroyed, so standard input is duplicated to keep
        // descriptor 0 open. Any other path hands over fd itself and must not reach the close at
        // the end.
        int own = path == "-" ? ::dup(fd) : fd;
        if (own >= 0) {
            stream = std::make_unique<FileStream>(own);
            return {};
        }
        r = {Status::CannotOpen, std::strerror(errno)};
    } else {
        try {
            r = Spool(fd, limits, stream);
        } catch (const std::bad_alloc &) {
            r = {Status::OutOfMemory};
        }
    }
    // Reached by failures and by spooled inputs, whose stream holds its own copy and no longer
    // needs fd.
    if (path != "-") {
        ::close(fd);
    }
    return r;
}

} // namespace pfs::host
