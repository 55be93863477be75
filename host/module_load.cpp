// Loading the module by path with dlopen: where it is looked for, and the
// library's handle. The entry table it gives is checked by module.cpp.
#include "host/module.h"
#include "host/pfshost.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <system_error>

// Set by the build from the install folders: the module folder as seen from
// the program folder, and the module's installed path.
#ifndef PFS_MODULE_RELATIVE_DIR
#    define PFS_MODULE_RELATIVE_DIR "../lib/pfsfilter"
#endif
#ifndef PFS_MODULE_INSTALLED_PATH
#    define PFS_MODULE_INSTALLED_PATH "/usr/local/lib/pfsfilter/libpfsfilter.so"
#endif

namespace pfs::host {

namespace {

std::filesystem::path ProgramDirectory()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

} // namespace

std::vector<std::filesystem::path> ModuleFolders()
{
    const std::filesystem::path dir = ProgramDirectory();
    if (dir.empty()) {
        return {};
    }
    return {dir, dir / ".." / "filter", dir / PFS_MODULE_RELATIVE_DIR,
            std::filesystem::path(PFS_MODULE_INSTALLED_PATH).parent_path()};
}

std::vector<std::filesystem::path>
ModuleCandidates(const std::optional<std::filesystem::path> &explicitPath)
{
    if (explicitPath && !explicitPath->empty()) {
        return {*explicitPath};
    }
    const char *env = std::getenv(kModuleEnv);
    if (env != nullptr && *env != '\0') {
        return {std::filesystem::path(env)};
    }
    std::vector<std::filesystem::path> candidates;
    for (const std::filesystem::path &folder : ModuleFolders()) {
        candidates.push_back(folder / kModuleFileName);
    }
    return candidates;
}

void Module::CloseLibrary()
{
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

Result Module::Load(const std::optional<std::filesystem::path> &explicitPath)
{
    std::vector<std::filesystem::path> candidates = ModuleCandidates(explicitPath);
    if (candidates.size() == 1) {
        return LoadFile(candidates.front());
    }
    std::string looked;
    for (const std::filesystem::path &p : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) {
            return LoadFile(p.lexically_normal());
        }
        looked += looked.empty() ? "looked for " : ", ";
        looked += p.lexically_normal().string();
    }
    return {Status::ModuleNotFound, looked + " (set " + kModuleEnv + " or use --module)"};
}

Result Module::LoadFile(const std::filesystem::path &path)
{
    Unload();
    path_ = path;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return {Status::ModuleNotFound, path.string()};
    }
    // A path without a slash would make dlopen search the library path.
    std::filesystem::path openPath = path.has_parent_path() ? path : "./" / path;
    handle_ = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char *why = dlerror();
        return {Status::ModuleLoadFailed, why != nullptr ? why : path.string()};
    }
    return TakeTable(reinterpret_cast<GetRtnsRoutine>(dlsym(handle_, "VwGetRtns")), path.string());
}

} // namespace pfs::host

// The C hosts' way to the same module (pfshost.h): the path Module::Load
// would load, with "./" before a bare file name so that dlopen does not
// search the library path for it.
extern "C" size_t PfsHostModulePath(char *path, size_t size)
{
    try {
        std::vector<std::filesystem::path> candidates = pfs::host::ModuleCandidates(std::nullopt);
        std::filesystem::path found;
        if (candidates.size() == 1) {
            found = candidates.front();
        }
        for (size_t i = 0; found.empty() && i < candidates.size(); ++i) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidates[i], ec)) {
                found = candidates[i].lexically_normal();
            }
        }
        if (found.empty()) {
            return 0;
        }
        const std::string text = (found.has_parent_path() ? found : "./" / found).string();
        if (path != nullptr && text.size() < size) {
            std::memcpy(path, text.c_str(), text.size() + 1);
        }
        return text.size();
    } catch (...) {
        return 0; // no memory for the candidates: nothing found
    }
}
