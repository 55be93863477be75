/*
 * Builds the JSON text that describes one path, as a single line. Each builder begins with Start,
 * which puts the path first, then adds its members in the order they are to appear and hands the
 * object to Line. The ordered_json type keeps that order, where plain json would sort the keys. No
 * state is shared, and the returned text has no line end.
 */
#include "cli/identify_json.h"

#include "family/format_family.h"
#include "records/name_encoding.h"

#include <nlohmann/json.hpp>

namespace pfs::cli {
namespace {

using json = nlohmann::ordered_json;

// The object's first members: the path, percent-encoded with
// "path_encoded":true when it is not plain text.
json Start(std::string_view path)
{
    const records::EncodedName name = records::EncodeName(path);
    json line = {{"path", name.text}};
    if (name.encoded) {
        line["path_encoded"] = true;
    }
    return line;
}

std::string Line(const json &value)
{
    // An indent of -1 keeps the object on one line. With the replace handler, invalid UTF-8
    // becomes U+FFFD; the default handler would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

std::string IdentifyJsonLine(std::string_view path, int formatId, std::string_view formatName)
{
    const family::Format *f = family::FindFormat(formatId);
    json line = Start(path);
    line["pfs"] = true;
    line["formatId"] = formatId;
    line["format"] = formatName;
    // An unknown id and a format without a puid both give null.
    line["pronom"] = f != nullptr && f->puid != nullptr ? json(f->puid) : json(nullptr);
    line["mime"] = f != nullptr ? json(f->mime) : json(nullptr);
    return Line(line);
}

std::string IdentifyJsonNotPfs(std::string_view path)
{
    json line = Start(path);
    line["pfs"] = false;
    line["formatId"] = nullptr;
    line["format"] = nullptr;
    line["pronom"] = nullptr;
    line["mime"] = nullptr;
    return Line(line);
}

std::string IdentifyJsonImage(std::string_view path,
                              const std::optional<records::FormatFacts> &facts,
                              std::string_view fileSystems)
{
    json line = Start(path);
    line["pfs"] = false;
    line["formatId"] = nullptr;
    line["format"] = facts ? json(facts->name) : json(nullptr);
    line["pronom"] = facts && facts->puid ? json(*facts->puid) : json(nullptr);
    line["mime"] = nullptr;
    line["container"] = true;
    line["file_systems"] = fileSystems;
    return Line(line);
}

std::string IdentifyJsonError(std::string_view path, std::string_view reason)
{
    json line = Start(path);
    line["error"] = reason;
    return Line(line);
}

} // namespace pfs::cli
