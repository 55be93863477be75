#include "cli/identify_json.h"

#include "cli/format_registry.h"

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
    const std::optional<ExternalFormat> external = ExternalFormatOf(formatId);
    json line = {{"path", path}, {"pfs", true}, {"formatId", formatId}, {"format", formatName}};
    line["pronom"] = external && external->pronom ? json(*external->pronom) : json(nullptr);
    line["mime"] = external ? json(external->mime) : json(nullptr);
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
