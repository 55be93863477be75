// The floor as a process, for the batch comparison: reads each file named
// on the command line through the floor loop, mapping code page 437 to UTF-8
// into a buffered output that goes nowhere. N of these side by side give
// the machine's own parallel speed-up for N jobs.
#include "bench_documents.h"
#include "bench_host.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

struct TextOut {
    char buffer[64 * 1024];
    size_t used = 0;
    FILE *sink = nullptr;
};

void TextChar(uint16_t ch, uintptr_t user1, uintptr_t)
{
    auto *out = reinterpret_cast<TextOut *>(user1);
    const pfs::bench::Utf8 &u = pfs::bench::Cp437Utf8(uint8_t(ch));
    if (out->used + 4 > sizeof out->buffer) {
        std::fwrite(out->buffer, 1, out->used, out->sink);
        out->used = 0;
    }
    std::memcpy(out->buffer + out->used, u.bytes, 4);
    out->used += u.length;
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
    out.sink = std::fopen("/dev/null", "wb");
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        pfs::bench::MemoryStream stream(bytes);
        floor(&stream.base, 64 * 1024, &TextChar, reinterpret_cast<uintptr_t>(&out), 0);
    }
    std::fwrite(out.buffer, 1, out.used, out.sink);
    std::fclose(out.sink);
    return 0;
}
