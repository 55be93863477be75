#include "host/module.h"

#include <cstdio>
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

// The entry table version this host knows: every slot up to 33 defined.
constexpr uint16_t kTableVersion = 30;

std::filesystem::path ProgramDirectory()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

template <typename Fn> void Take(Fn &into, VwRoutine from)
{
    into = reinterpret_cast<Fn>(from);
}

} // namespace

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
    std::filesystem::path dir = ProgramDirectory();
    if (dir.empty()) {
        return {};
    }
    return {dir / kModuleFileName, dir / ".." / "filter" / kModuleFileName,
            dir / PFS_MODULE_RELATIVE_DIR / kModuleFileName,
            std::filesystem::path(PFS_MODULE_INSTALLED_PATH)};
}

Module::~Module()
{
    Unload();
}

void Module::Unload()
{
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
    entries_ = {};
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
    auto getRtns = reinterpret_cast<decltype(&VwGetRtns)>(dlsym(handle_, "VwGetRtns"));
    if (getRtns == nullptr) {
        Unload();
        return {Status::ModuleIncomplete, path.string() + ": no VwGetRtns"};
    }
    VwRoutine table[VW_RTN_TABLE_SIZE] = {};
    getRtns(table, kTableVersion);
    for (int slot = VW_RTN_STREAM_OPEN; slot <= VW_RTN_SET_SO_RTN; ++slot) {
        if (table[slot] == nullptr) {
            Unload();
            return {Status::ModuleIncomplete,
                    path.string() + ": entry table slot " + std::to_string(slot) + " is empty"};
        }
    }
    Take(entries_.streamOpen, table[VW_RTN_STREAM_OPEN]);
    Take(entries_.streamSection, table[VW_RTN_STREAM_SECTION]);
    Take(entries_.streamRead, table[VW_RTN_STREAM_READ]);
    Take(entries_.streamTell, table[VW_RTN_STREAM_TELL]);
    Take(entries_.streamSeek, table[VW_RTN_STREAM_SEEK]);
    Take(entries_.getInfo, table[VW_RTN_GET_INFO]);
    Take(entries_.getData, table[VW_RTN_GET_DATA]);
    Take(entries_.setData, table[VW_RTN_SET_DATA]);
    Take(entries_.localUp, table[VW_RTN_LOCAL_UP]);
    Take(entries_.localDown, table[VW_RTN_LOCAL_DOWN]);
    Take(entries_.allocProc, table[VW_RTN_ALLOC_PROC]);
    Take(entries_.freeProc, table[VW_RTN_FREE_PROC]);
    Take(entries_.setUser, table[VW_RTN_SET_USER]);
    Take(entries_.setSoRtn, table[VW_RTN_SET_SO_RTN]);

    // The sizes the module reports must be the ones this host was built
    // for: a save buffer of another size would be overrun or cut short.
    uint8_t answer[16] = {};
    uint16_t saveSize = 0;
    uint16_t stateSize = 0;
    uint32_t marker = 0;
    if (entries_.getInfo(answer, VW_INFO_SAVE_BLOCK_SIZE) == 1) {
        std::memcpy(&saveSize, answer, sizeof saveSize);
    }
    std::memset(answer, 0, sizeof answer);
    if (entries_.getInfo(answer, VW_INFO_FILTER_STATE_SIZE) == 1) {
        std::memcpy(&stateSize, answer, sizeof stateSize);
    }
    std::memset(answer, 0, sizeof answer);
    if (entries_.getInfo(answer, VW_INFO_MARKER) == 1) {
        std::memcpy(&marker, answer, sizeof marker);
    }
    std::string mismatch;
    if (saveSize != VW_SAVE_BLOCK_SIZE) {
        mismatch = "save block of " + std::to_string(saveSize) + " bytes, this host needs " +
                   std::to_string(VW_SAVE_BLOCK_SIZE);
    } else if (stateSize != VW_FILTER_STATE_SIZE) {
        mismatch = "filter state of " + std::to_string(stateSize) + " bytes, this host needs " +
                   std::to_string(VW_FILTER_STATE_SIZE);
    } else if (marker != VW_FILTER_MARKER) {
        char text[64];
        std::snprintf(text, sizeof text, "marker 0x%08X, this host needs 0x%08X", marker,
                      unsigned(VW_FILTER_MARKER));
        mismatch = text;
    }
    if (!mismatch.empty()) {
        Unload();
        return {Status::ModuleMismatch, path.string() + ": " + mismatch};
    }
    return {};
}

std::string Module::BuildStamp() const
{
    if (!Loaded()) {
        return {};
    }
    char date[16] = {};
    char time[16] = {};
    if (entries_.getInfo(date, VW_INFO_BUILD_DATE) != 1 ||
        entries_.getInfo(time, VW_INFO_BUILD_TIME) != 1) {
        return {};
    }
    date[11] = '\0';
    time[8] = '\0';
    return std::string(date) + ' ' + time;
}

} // namespace pfs::host
