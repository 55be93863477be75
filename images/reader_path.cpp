// Where the image reader is looked for: the places the filter module is
// looked for, since both are installed in the module folder.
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
    std::vector<std::filesystem::path> places;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path dir = exe.parent_path();
        places.push_back(dir / kReaderName);
        places.push_back(dir / ".." / "images" / "reader" / kReaderName);
    }
    // The module folder, as the module's own candidates name it.
    for (const std::filesystem::path &module : host::ModuleCandidates(std::nullopt)) {
        places.push_back(module.parent_path() / kReaderName);
        places.push_back(module.parent_path() / ".." / "images" / "reader" / kReaderName);
    }
    for (const std::filesystem::path &place : places) {
        if (::access(place.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(place, ec)) {
            return place.lexically_normal();
        }
    }
    return {};
}

} // namespace pfs::images
