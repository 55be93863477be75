#include "records/siegfried_json.h"

#include "records/name_encoding.h"
#include "records/utc_time.h"

#include <nlohmann/json.hpp>

namespace pfs::records {

namespace {

using json = nlohmann::ordered_json;

json Unknown(std::string_view ns, std::string_view warning)
{
    return {{"ns", ns},   {"id", "UNKNOWN"}, {"format", ""}, {"version", ""},
            {"mime", ""}, {"class", ""},     {"basis", ""},  {"warning", warning}};
}

json Match(std::string_view ns, std::string_view id, const FormatFacts &f)
{
    return {{"ns", ns},         {"id", id},
            {"format", f.name}, {"version", f.version},
            {"mime", f.mime},   {"class", kFormatClass},
            {"basis", f.basis}, {"warning", ""}};
}

json Matches(const Identification &file)
{
    if (!file.format) {
        return json::array({Unknown("pronom", "no match"), Unknown("pfsfilter", "no match")});
    }
    const FormatFacts &f = *file.format;
    json pronom;
    if (f.puid) {
        pronom = Match("pronom", *f.puid, f);
    } else {
        // PRONOM has no entry: the match says so, and the basis stays, for
        // the bytes did match a signature of the family.
        pronom = Match("pronom", "UNKNOWN", f);
        pronom["format"] = "";
        pronom["version"] = "";
        pronom["mime"] = "";
        pronom["warning"] = "no PRONOM entry for " + f.name;
    }
    return json::array({pronom, Match("pfsfilter", std::to_string(f.id), f)});
}

} // namespace

std::string SiegfriedJson(const SiegfriedRun &run, std::span<const Identification> files)
{
    json doc = {{"siegfried", run.tool},
                {"scandate", Rfc3339(run.scandate)},
                {"signature", ""},
                {"created", run.created},
                {"identifiers",
                 json::array({{{"name", "pronom"}, {"details", "built-in PFS family signatures"}},
                              {{"name", "pfsfilter"}, {"details", "format ids of the module"}}})}};
    json list = json::array();
    for (const Identification &file : files) {
        json entry = {{"filename", EscapedName(file.path)},
                      {"filesize", file.size.value_or(0)},
                      {"modified", file.modified ? Rfc3339(*file.modified) : ""},
                      {"errors", file.error}};
        if (run.hash) {
            entry["sha256"] = file.sha256.value_or("");
        }
        entry["matches"] = Matches(file);
        list.push_back(std::move(entry));
    }
    doc["files"] = std::move(list);
    return doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace pfs::records
