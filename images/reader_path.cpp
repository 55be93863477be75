// Where the image reader is looked for: where the optional renderer modules
// are, since it is installed with them in the module folder.
#include "host/module.h"
#include "images/image_client.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace pfs::images {

namespace {
constexpr const char *kReaderName = "pfs-image-reader";
} // namespace

std::filesystem::path FindReader()
{
    const char *env = std::getenv("PFS_IMAGE_READER");
    if (env != nullptr && *env != '\0') {
        return env;
    }
    // The folder of $PFSFILTER_MODULE first, then the module folders.
    std::vector<std::filesystem::path> folders;
    const char *module = std::getenv(host::kModuleEnv);
    if (module != nullptr && *module != '\0') {
        const std::filesystem::path folder = std::filesystem::path(module).parent_path();
        folders.push_back(folder.empty() ? std::filesystem::path(".") : folder);
    }
    for (std::filesystem::path &folder : host::ModuleFolders()) {
        folders.push_back(std::move(folder));
    }
    for (const std::filesystem::path &folder : folders) {
        const std::filesystem::path place = folder / kReaderName;
        std::error_code ec;
        if (::access(place.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(place, ec)) {
            return place.lexically_normal();
        }
    }
    return {};
}

} // namespace pfs::images
