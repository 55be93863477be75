// The filter module, loaded with dlopen or linked into the program and
// attached by its VwGetRtns. Its entry points come from the module's own
// table, and a module is accepted only when its
// VwGetInfo answers match this host: the save block and state sizes (332,
// 384) and the code-12 marker VW_FILTER_MARKER.
#ifndef PFS_HOST_MODULE_H
#define PFS_HOST_MODULE_H

#include "host/status.h"
#include "pfsfilter.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pfs::host {

// The entry points a host drives, typed as pfsfilter.h declares them.
struct EntryPoints {
    decltype(&VwStreamOpen) streamOpen = nullptr;
    decltype(&VwStreamSection) streamSection = nullptr;
    decltype(&VwStreamRead) streamRead = nullptr;
    decltype(&VwStreamTell) streamTell = nullptr;
    decltype(&VwStreamSeek) streamSeek = nullptr;
    decltype(&VwGetInfo) getInfo = nullptr;
    decltype(&VwGetData) getData = nullptr;
    decltype(&VwSetData) setData = nullptr;
    decltype(&VwLocalUp) localUp = nullptr;
    decltype(&VwLocalDown) localDown = nullptr;
    decltype(&VwAllocProc) allocProc = nullptr;
    decltype(&VwFreeProc) freeProc = nullptr;
    decltype(&VwSetUser) setUser = nullptr;
    decltype(&VwSetSoRtn) setSoRtn = nullptr;
};

// The environment variable that names the module to load.
inline constexpr const char *kModuleEnv = "PFSFILTER_MODULE";
inline constexpr const char *kModuleFileName = "libpfsfilter.so";

// Where the module is looked for, in order: the explicit path when given,
// else $PFSFILTER_MODULE when set and not empty, else beside the running
// program (its directory, then ../filter/ as in the build tree, then the
// installed module folder by its path from the installed program folder,
// e.g. ../lib/x86_64-linux-gnu/pfsfilter/), else the module's installed
// path. Without an explicit path or the variable, the first candidate that
// exists is taken.
std::vector<std::filesystem::path>
ModuleCandidates(const std::optional<std::filesystem::path> &explicitPath);

// The folders beside the running program that hold this tree's modules, in
// the order they are searched: the program's folder, ../filter/ (the build
// tree), the installed module folder by its path from the installed program
// folder, and the module folder's installed path. The filter module is
// looked for in them, and so are the optional modules a program loads only
// when they are asked for (the ODT and PDF renderers). Empty when the
// program's folder is not known.
std::vector<std::filesystem::path> ModuleFolders();

// The module's one exported table routine, as dlsym finds it or as a
// program that links the filter statically names it.
using GetRtnsRoutine = decltype(&VwGetRtns);

class Module {
  public:
    Module() = default;
    ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    // Loads the first candidate that exists (see ModuleCandidates).
    Result Load(const std::optional<std::filesystem::path> &explicitPath = std::nullopt);
    // Loads exactly this file and checks it.
    Result LoadFile(const std::filesystem::path &path);
    // Takes the entry table of a module linked into the program (as the
    // WebAssembly build does) and checks it as LoadFile does; name stands
    // for the path in messages and in Path().
    Result Attach(GetRtnsRoutine getRtns, const std::string &name = "linked module");

    bool Loaded() const { return attached_; }
    const EntryPoints &Entries() const { return entries_; }
    const std::filesystem::path &Path() const { return path_; }
    // The build date and time the module reports ("Jun  3 2015 03:40:08").
    std::string BuildStamp() const;

  private:
    Result TakeTable(GetRtnsRoutine getRtns, const std::string &name);
    void Unload();
    // Closes the library LoadFile opened (module_load.cpp); nothing for an
    // attached module.
    void CloseLibrary();

    bool attached_ = false;
    void *handle_ = nullptr;
    EntryPoints entries_;
    std::filesystem::path path_;
};

} // namespace pfs::host

#endif
