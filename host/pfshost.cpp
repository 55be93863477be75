// The C interface of the host library (pfshost.h) over its C++ parts: the
// family's identification and names, and code page 437 as UTF-8. The module
// path is in module_load.cpp, with the rest of the loading by path.
#include "host/pfshost.h"

#include "family/format_family.h"
#include "host/cp437.h"
#include "host/identify.h"
#include "pfsfilter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

static_assert(PFSHOST_IDENTIFY_BYTES == pfs::host::kIdentifyBytes);

extern "C" int PfsHostIdentify(const void *head, size_t size)
{
    if (head == nullptr) {
        size = 0;
    }
    std::span<const uint8_t> bytes(static_cast<const uint8_t *>(head), size);
    std::optional<pfs::host::Format> f = pfs::host::Identify(bytes);
    return f ? f->id : 0;
}

extern "C" int PfsHostIdentifyFile(const char *path)
{
    if (path == nullptr) {
        errno = EINVAL;
        return -1;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file) {
        return -1;
    }
    uint8_t head[PFSHOST_IDENTIFY_BYTES];
    errno = 0;
    const size_t n = std::fread(head, 1, sizeof head, file.get());
    if (std::ferror(file.get())) {
        // fread keeps the system's errno (EISDIR for a folder, EIO, ...).
        if (errno == 0) {
            errno = EIO;
        }
        return -1;
    }
    return PfsHostIdentify(head, n);
}

extern "C" const char *PfsHostFormatName(int id)
{
    const pfs::family::Format *f = pfs::family::FindFormat(id);
    return f != nullptr ? f->name : nullptr;
}

extern "C" size_t PfsHostCharToUtf8(uint16_t ch, char utf8[4])
{
    if (ch == VW_END_OF_DATA) {
        return 0;
    }
    if (ch > 0xFF) {
        static constexpr char kReplacement[] = "\xEF\xBF\xBD";
        std::memcpy(utf8, kReplacement, 3);
        return 3;
    }
    const pfs::host::Cp437Utf8 &c = pfs::host::kCp437Utf8[ch];
    std::memcpy(utf8, c.bytes, c.length);
    return c.length;
}
