/*
 * Resolves an output type to the routine that makes its renderer, from a shared library loaded on
 * demand. FactoryOf looks the file up in a registry shared by the whole process and, on a miss,
 * has Load search the folders, open the library and check its table. LinkModule puts a table into
 * the same registry, so calling it before the first FactoryOf for that file avoids the search. One
 * mutex guards both.
 */
#include "render/modules/module_loader.h"

#include "host/module.h"

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <vector>

#ifndef PFS_VERSION
#    define PFS_VERSION "0"
#endif

namespace pfs::render::modules {

namespace {

struct Loaded {
    const RendererModuleTable *table = nullptr;
    std::string problem; // why table is null
};

struct Registry {
    std::mutex mutex;
    // Keyed by file name. Failures are kept as well, so a module missing at first use stays
    // missing unless LinkModule replaces its entry.
    std::map<std::string, Loaded, std::less<>> modules;
};

Registry &TheRegistry()
{
    static Registry registry;
    return registry;
}

std::vector<std::filesystem::path> Folders()
{
    std::vector<std::filesystem::path> folders;
    const char *named = std::getenv(host::kModuleEnv);
    if (named != nullptr && *named != '\0') {
        // The variable names a file, of which only the folder counts: /opt/x/filter.so makes
        // /opt/x the first folder searched.
        const std::filesystem::path folder = std::filesystem::path(named).parent_path();
        folders.push_back(folder.empty() ? std::filesystem::path(".") : folder);
    }
    for (std::filesystem::path &folder : host::ModuleFolders()) {
        folders.push_back(std::move(folder));
    }
    return folders;
}

Loaded Load(const ModuleName &module)
{
    const std::string lead = std::string(module.needs) + " needs " + std::string(module.file);
    std::string looked;
    // The first folder holding the file decides: if that copy fails to load or does not match,
    // later folders are not tried.
    for (const std::filesystem::path &folder : Folders()) {
        const std::filesystem::path path = (folder / module.file).lexically_normal();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            looked += looked.empty() ? "" : ", ";
            looked += folder.lexically_normal().string();
            continue;
        }
        // Its own copies of the renderers' code stay its own (RTLD_LOCAL);
        // every library it needs is bound now, so that a missing one is
        // this message rather than a failure halfway through a document.
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char *why = dlerror();
            return {nullptr, lead + ", which could not be loaded: " +
                                 (why != nullptr ? std::string(why) : path.string())};
        }
        const auto routine =
            reinterpret_cast<RendererModuleRoutine>(dlsym(handle, kRendererModuleRoutine));
        const RendererModuleTable *table = routine != nullptr ? routine() : nullptr;
        if (table == nullptr) {
            dlclose(handle);
            return {nullptr, lead + ", and " + path.string() + " is not a renderer module"};
        }
        if (table->version != PFS_VERSION || table->layout != LayoutStamp()) {
            // The version text may lie in the library's own memory, so it is copied before dlclose
            // can unmap it.
            std::string other(table->version);
            dlclose(handle);
            return {nullptr, lead + " of version " PFS_VERSION ", and " + path.string() +
                                 " is of another build (version " + other + ")"};
        }
        return {table, {}}; // never closed: its renderers may be in use until the end
    }
    return {nullptr, lead + ", which is not installed (looked in " +
                         (looked.empty() ? std::string("no folder") : looked) + ")"};
}

} // namespace

RendererFactory FactoryOf(const ModuleName &module, std::string_view type, std::string &problem)
{
    Registry &registry = TheRegistry();
    // Held through Load too, so that two threads asking at once cannot both load the module.
    const std::lock_guard lock(registry.mutex);
    auto found = registry.modules.find(module.file);
    if (found == registry.modules.end()) {
        found = registry.modules.emplace(std::string(module.file), Load(module)).first;
    }
    const Loaded &loaded = found->second;
    if (loaded.table == nullptr) {
        problem = loaded.problem;
        return nullptr;
    }
    for (const RendererModuleEntry &entry : loaded.table->entries) {
        if (entry.type == type) {
            return entry.make;
        }
    }
    problem = std::string(module.file) + " has no " + std::string(type) + " output";
    return nullptr;
}

void LinkModule(std::string_view file, const RendererModuleTable &table)
{
    Registry &registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    // Only the table's address is kept, so the table must outlive every later FactoryOf call for
    // this file.
    registry.modules.insert_or_assign(std::string(file), Loaded{&table, {}});
}

} // namespace pfs::render::modules
