// The floor as a process: reads each file named on the command line through
// the floor loop, with the host's own 64 KiB buffer refilled by pread as
// pfsconv's stream does, mapping code page 437 to UTF-8 into a buffered
// standard output. Paired with pfsconv -t text on the same file it is the
// text floor end to end; N of these side by side give the machine's own
// parallel speed-up for N jobs.
#include "bench_documents.h"
#include "bench_host.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct TextOut {
    char buffer[64 * 1024];
    size_t used = 0;
    // The table itself, so that the callee is a load and a copy.
    const pfs::bench::Utf8 *table = &pfs::bench::Cp437Utf8(0);
};

void TextChar(uint16_t ch, uintptr_t user1, uintptr_t)
{
    auto *out = reinterpret_cast<TextOut *>(user1);
    const pfs::bench::Utf8 &u = out->table[uint8_t(ch)];
    if (out->used + 4 > sizeof out->buffer) {
        std::fwrite(out->buffer, 1, out->used, stdout);
        out->used = 0;
    }
    std::memcpy(out->buffer + out->used, u.bytes, 4);
    out->used += u.length;
}

// A file read with pread at a position of its own, as the host's stream.
struct FileStream {
    HostStream base; // first member
    int fd = -1;
    uint64_t position = 0;
};

int32_t FileRead(HostStream *s, void *buffer, uint32_t size, uint32_t *count)
{
    auto *f = reinterpret_cast<FileStream *>(s);
    ssize_t n = ::pread(f->fd, buffer, size, off_t(f->position));
    *count = n > 0 ? uint32_t(n) : 0;
    f->position += *count;
    return n < 0 ? -1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::string error;
    pfs::bench::FloorReadFn floor =
        pfs::bench::LoadFloor(pfs::bench::BesideExecutable("libpfsfloor.so"), &error);
    if (floor == nullptr) {
        std::fprintf(stderr, "pfs_floor_files: %s\n", error.c_str());
        return 1;
    }
    static TextOut out;
    for (int i = 1; i < argc; ++i) {
        FileStream stream;
        std::memset(&stream.base, 0, sizeof stream.base);
        stream.base.read = &FileRead;
        stream.fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (stream.fd < 0) {
            std::perror(argv[i]);
            continue;
        }
        floor(&stream.base, 64 * 1024, &TextChar, reinterpret_cast<uintptr_t>(&out), 0);
        ::close(stream.fd);
    }
    std::fwrite(out.buffer, 1, out.used, stdout);
    std::fflush(stdout);
    return 0;
}
