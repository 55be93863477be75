#include "convert/held_input.h"

#include "host/identify.h"
#include "host/stream.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::convert {

bool HoldBudget::Take(uint64_t n)
{
    uint64_t left = left_.load(std::memory_order_relaxed);
    do {
        if (left < n) {
            return false;
        }
    } while (!left_.compare_exchange_weak(left, left - n, std::memory_order_relaxed));
    return true;
}

namespace {

// Reads up to size bytes from offset 0, to the first short read; the count
// read, or -1.
ssize_t ReadFromStart(int fd, uint8_t *to, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, to + got, size - got, off_t(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        const bool shortRead = size_t(n) < size - got;
        got += size_t(n);
        if (shortRead) {
            break; // a regular file reads short only at its end
        }
    }
    return ssize_t(got);
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The whole of a regular file of st.st_size bytes, read with one read of a
// byte more (so that a file that grew shows it), or none: a failed read, a
// file whose size or time changed, or no room left in budget.
std::shared_ptr<const HeldInput> ReadWhole(int fd, const struct stat &st, HoldBudget &budget)
{
    const uint64_t size = uint64_t(st.st_size);
    if (!budget.Take(size)) {
        return nullptr;
    }
    std::shared_ptr<HeldInput> held;
    try {
        held = std::make_shared<HeldInput>();
        held->bytes.resize(size_t(size) + 1);
    } catch (const std::bad_alloc &) {
        budget.Give(size);
        return nullptr;
    }
    const ssize_t got = ReadFromStart(fd, held->bytes.data(), held->bytes.size());
    struct stat after {};
    if (got != ssize_t(size) || ::fstat(fd, &after) != 0 || !SameFile(st, after)) {
        budget.Give(size);
        return nullptr;
    }
    held->bytes.resize(size_t(size));
    return held;
}

} // namespace

PlanRead ReadForPlan(const std::filesystem::path &path, HoldBudget *budget)
{
    PlanRead read;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return read;
    }
    read.opened = true;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && budget != nullptr && uint64_t(st.st_size) <= host::kReadWholeFile) {
        read.held = ReadWhole(fd, st, *budget);
    }
    if (read.held) {
        const std::vector<uint8_t> &bytes = read.held->bytes;
        read.head.assign(bytes.begin(), bytes.begin() + ptrdiff_t(std::min<size_t>(
                                                            bytes.size(), host::kIdentifyBytes)));
    } else {
        read.head.resize(host::kIdentifyBytes);
        const ssize_t got = ReadFromStart(fd, read.head.data(), read.head.size());
        read.readFailed = got < 0;
        read.head.resize(got < 0 ? 0 : size_t(got));
    }
    ::close(fd);
    return read;
}

} // namespace pfs::convert
