/*
 * Collects stream bytes in a fixed array and hands them to write(2) when it runs full, on a flush
 * and on closing. The first error is kept and stops later writes, so a caller can go on streaming
 * and ask once at the end. A negative fd_ means closed.
 */
#include "convert/fd_output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pfs::convert {

FdOutput::FdOutput(int fd) : fd_(fd)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdOutput::~FdOutput()
{
    (void)Close();
}

// write() may take only part: if 60 of 100 bytes go out, the loop continues with the other 40.
bool FdOutput::WriteAll(const char *s, size_t n)
{
    while (n > 0 && !failed_) {
        const ssize_t written = ::write(fd_, s, n);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failed_ = true;
            error_ = written < 0 ? errno : ENOSPC;
            break;
        }
        s += written;
        n -= size_t(written);
    }
    return !failed_;
}

bool FdOutput::Drain()
{
    const bool ok = WriteAll(pbase(), size_t(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return ok;
}

FdOutput::int_type FdOutput::overflow(int_type ch)
{
    if (fd_ < 0 || !Drain()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

std::streamsize FdOutput::xsputn(const char *s, std::streamsize n)
{
    if (fd_ < 0) {
        return 0;
    }
    if (n <= epptr() - pptr()) {
        std::memcpy(pptr(), s, size_t(n));
        pbump(int(n));
        return n;
    }
    if (!Drain()) {
        return 0;
    }
    // After a drain, 65536 bytes just fit and are buffered, while 65537 bypass the array.
    if (n <= epptr() - pptr()) {
        std::memcpy(pptr(), s, size_t(n));
        pbump(int(n));
        return n;
    }
    // More than the whole buffer holds: straight to the file.
    return WriteAll(s, size_t(n)) ? n : 0;
}

int FdOutput::sync()
{
    return fd_ >= 0 && Drain() ? 0 : -1;
}

bool FdOutput::Close()
{
    if (fd_ < 0) {
        return !failed_;
    }
    // The result can be ignored because failed_ keeps it, and the descriptor must be closed either
    // way.
    Drain();
    if (::close(fd_) != 0 && !failed_) {
        failed_ = true;
        error_ = errno;
    }
    fd_ = -1;
    return !failed_;
}

} // namespace pfs::convert
