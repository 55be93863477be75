#include "bench_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {
uint32_t g_units = VW_INPUT_BUFFER_DEFAULT_UNITS;
}

extern "C" int32_t UTGetGlobalOption(uint32_t option, void *value, uint32_t *size)
{
    if (option != VW_OPTION_INPUT_BUFFER_UNITS || *size < sizeof g_units) {
        return -1;
    }
    std::memcpy(value, &g_units, sizeof g_units);
    return 0;
}

namespace pfs::bench {

namespace {

MemoryStream *Self(HostStream *s)
{
    return reinterpret_cast<MemoryStream *>(s);
}

int32_t Read(HostStream *s, void *buffer, uint32_t size, uint32_t *count)
{
    MemoryStream *m = Self(s);
    uint64_t left = m->position < m->data->size() ? m->data->size() - m->position : 0;
    uint32_t n = uint32_t(std::min<uint64_t>(left, size));
    std::memcpy(buffer, m->data->data() + m->position, n);
    m->position += n;
    *count = n;
    return 0;
}

int32_t Seek(HostStream *s, int16_t, int32_t offset)
{
    Self(s)->position = uint64_t(uint32_t(offset));
    return 0;
}

int32_t Tell(HostStream *s, uint32_t *position)
{
    *position = uint32_t(Self(s)->position);
    return 0;
}

int32_t Query(HostStream *, int32_t, int32_t)
{
    return 0;
}

int32_t Seek64(HostStream *s, int16_t, int64_t offset)
{
    Self(s)->position = uint64_t(offset);
    return 0;
}

int32_t Tell64(HostStream *s, uint64_t *position)
{
    *position = Self(s)->position;
    return 0;
}

} // namespace

MemoryStream::MemoryStream(const std::vector<uint8_t> &bytes) : data(&bytes)
{
    std::memset(&base, 0, sizeof base);
    base.read = &Read;
    base.seek = &Seek;
    base.tell = &Tell;
    base.query = &Query;
    base.seek64 = &Seek64;
    base.tell64 = &Tell64;
}

void SetBufferUnits(uint32_t units)
{
    g_units = units;
}

uint32_t BufferUnits()
{
    return g_units;
}

bool Module::Load(const std::string &path, std::string *error)
{
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        *error = dlerror();
        return false;
    }
    auto getRtns = reinterpret_cast<void (*)(VwRoutine *, uint16_t)>(dlsym(handle, "VwGetRtns"));
    if (getRtns == nullptr) {
        *error = path + ": no VwGetRtns";
        return false;
    }
    getRtns(table, 30);
    return true;
}

const Module &TheModule()
{
    static Module module = [] {
        Module m;
        std::string error;
        const char *path = std::getenv("PFSFILTER_MODULE");
        if (!m.Load(path ? path : BesideExecutable("libpfsfilter.so"), &error)) {
            std::fprintf(stderr, "pfs_bench: %s\n", error.c_str());
            std::exit(1);
        }
        return m;
    }();
    return module;
}

FloorReadFn LoadFloor(const std::string &path, std::string *error)
{
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        *error = dlerror();
        return nullptr;
    }
    return reinterpret_cast<FloorReadFn>(dlsym(h, "PfsFloorRead"));
}

std::string BesideExecutable(const std::string &name)
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return name;
    }
    std::string dir(self, size_t(n));
    return dir.substr(0, dir.rfind('/') + 1) + name;
}

} // namespace pfs::bench
