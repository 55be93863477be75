#include "cli/identify_json.h"

#include "family/format_family.h"

#include <nlohmann/json.hpp>

namespace pfs::cli {
namespace {

using json = nlohmann::ordered_json;

std::string Line(const json &value)
{
    // Paths are bytes; one that is not UTF-8 is shown with U+FFFD.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::string IdentifyJsonLine(std::string_view path, int formatId, std::string_view formatName)
{
    const family::Format *f = family::FindFormat(formatId);
    json line = {{"path", path}, {"pfs", true}, {"formatId", formatId}, {"format", formatName}};
    line["pronom"] = f != nullptr && f->puid != nullptr ? json(f->puid) : json(nullptr);
    line["mime"] = f != nullptr ? json(f->mime) : json(nullptr);
    return Line(line);
}

std::string IdentifyJsonNotPfs(std::string_view path)
{
    return Line({{"path", path},
                 {"pfs", false},
                 {"formatId", nullptr},
                 {"format", nullptr},
                 {"pronom", nullptr},
                 {"mime", nullptr}});
}

std::string IdentifyJsonError(std::string_view path, std::string_view reason)
{
    return Line({{"path", path}, {"error", reason}});
}

} // namespace pfs::cli
