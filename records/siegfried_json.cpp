/*
 * Builds the identification result as one JSON document in memory and dumps it to a string.
 * SiegfriedJson fills the run's head fields, then adds an entry per file, whose matches come from
 * Matches. That picks Match for a format with an identifier in the namespace and Unknown
 * otherwise, so an entry has two matches in a fixed order. The signature name is hashed from the
 * family table on each call and so follows the table.
 */
#include "records/siegfried_json.h"

#include "family/format_family.h"
#include "records/name_encoding.h"
#include "records/pronom_registry.h"
#include "records/utc_time.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace pfs::records {

namespace {

using json = nlohmann::ordered_json;

json Unknown(std::string_view ns, std::string_view warning)
{
    // nlohmann turns a brace list of pairs that start with strings into an object, and
    // ordered_json keeps the keys in this order; Match writes the same eight.
    return {{"ns", ns},   {"id", "UNKNOWN"}, {"format", ""}, {"version", ""},
            {"mime", ""}, {"class", ""},     {"basis", ""},  {"warning", warning}};
}

// Siegfried's basis and warning for a match made by bytes: "extension match
// EXT; " before the byte match when the name's extension is one the
// namespace lists for the format, else the warning "extension mismatch" (a
// name without an extension has nothing to mismatch).
json Match(std::string_view ns,
           std::string_view id,
           std::string_view name,
           std::string_view version,
           const FormatFacts &f,
           std::string_view extensions,
           const std::string &ext,
           std::string_view formatClass)
{
    const bool listed = ListsExtension(extensions, ext);
    // With ext "doc" and the basis "byte match at 0, 4", a listed extension gives "extension match
    // doc; byte match at 0, 4", an unlisted one the byte match alone.
    const std::string basis = listed ? "extension match " + ext + "; " + f.basis : f.basis;
    const std::string warning = !listed && !ext.empty() ? "extension mismatch" : "";
    return {{"ns", ns},           {"id", id},          {"format", name},
            {"version", version}, {"mime", f.mime},    {"class", formatClass},
            {"basis", basis},     {"warning", warning}};
}

json Matches(const IdentificationRecord &file)
{
    if (!file.format) {
        return json::array({Unknown("pronom", "no match"), Unknown("pfsfilter", "no match")});
    }
    const FormatFacts &f = *file.format;
    // For a file inside an image the inner path decides, not the image's own extension.
    const std::string ext = FileExtension(file.innerPath ? *file.innerPath : file.path);
    // Id 0 must come with a PUID, which is dereferenced here without a test; other formats may
    // lack one.
    if (f.id == 0) {
        // A disk image: PRONOM names it; the module's formats do not.
        return json::array({Match("pronom", *f.puid, f.pronomName, f.pronomVersion, f,
                                  f.pronomExtensions, ext, ""),
                            Unknown("pfsfilter", "no match; a disk image, walked")});
    }
    // PRONOM has no entry for the format: an UNKNOWN match, empty as sf
    // writes one, that says why.
    json pronom = f.puid ? Match("pronom", *f.puid, f.pronomName, f.pronomVersion, f,
                                 f.pronomExtensions, ext, kFormatClass)
                         : Unknown("pronom", "no match; no PRONOM entry for " + f.name);
    return json::array({pronom, Match("pfsfilter", std::to_string(f.id), f.name, f.version, f,
                                      f.extensions, ext, kFormatClass)});
}

void Mix(uint32_t &hash, uint8_t byte)
{
    hash = (hash ^ byte) * 16777619u;
}

} // namespace

std::string FamilySignatureName()
{
    uint32_t hash = 2166136261u;
    for (const family::Format &f : family::kFormats) {
        // Shifting feeds the high byte first whatever the machine's byte order. The hash depends
        // on sequence, so moving a table row changes the name too.
        Mix(hash, uint8_t(f.id >> 8));
        Mix(hash, uint8_t(f.id));
        for (const family::Signature &s : f.signatures) {
            Mix(hash, uint8_t(s.offset >> 8));
            Mix(hash, uint8_t(s.offset));
            for (int i = 0; i < s.length; ++i) {
                Mix(hash, uint8_t(s.bytes[i]));
            }
            // The length closes each signature, so that where one ends and the next begins counts
            // as well.
            Mix(hash, s.length);
        }
        Mix(hash, uint8_t(f.versionAt >> 8));
        Mix(hash, uint8_t(f.versionAt));
        Mix(hash, uint8_t(f.versionByte));
    }
    char name[32];
    std::snprintf(name, sizeof name, "pfsfamily-%08x.sig", unsigned(hash));
    return name;
}

std::string SiegfriedJson(const SiegfriedRun &run, std::span<const IdentificationRecord> files)
{
    const std::string signature = FamilySignatureName();
    json doc = {
        {"siegfried", run.version},
        {"scandate", Rfc3339(run.scandate)},
        {"signature", signature},
        {"created", run.created},
        {"identifiers",
         json::array(
             {{{"name", "pronom"}, {"details", signature + "; PRONOM v97 names; " + run.tool}},
              {{"name", "pfsfilter"},
               {"details", signature + "; format ids of the module; " + run.tool}}})}};
    json list = json::array();
    for (const IdentificationRecord &file : files) {
        // An unknown size is written as 0 and an unknown time as empty text, so these keys are
        // present for every file.
        json entry = {{"filename", ShownPath(file)},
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
    // The replace handler writes U+FFFD for invalid UTF-8, where the default would throw and lose
    // the whole document.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace pfs::records
