/*
 * Finds and loads the shared objects under measurement, turning a loader failure into a message
 * or, for the module, the end of the program.
 */
#include "bench_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace pfs::bench {

bool Module::Load(const std::string &path, std::string *error)
{
    // RTLD_NOW binds functions here, so an unresolved one fails the load and no lazy binding falls
    // inside a measurement.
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
    // readlink writes no terminating zero, so the length comes from n.
    std::string dir(self, size_t(n));
    // "/opt/b/pfs_bench" gives "/opt/b/" and then the name; without a slash, npos + 1 wraps to 0
    // and the bare name is left.
    return dir.substr(0, dir.rfind('/') + 1) + name;
}

} // namespace pfs::bench
