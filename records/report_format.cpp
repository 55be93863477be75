#include "records/report_format.h"

#include "records/name_encoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace pfs::records {

namespace {

using json = nlohmann::ordered_json;

constexpr std::array<std::string_view, 18> kFields = {
    "run",    "path",   "path_encoded",   "size",          "sha256",        "format_id",
    "format", "puid",   "outcome",        "damage_offset", "unreadable",    "recovered_bytes",
    "reason", "output", "output_encoded", "output_size",   "output_sha256", "seconds"};

// [[offset, length, reason, image_offset], ...]
json UnreadableJson(const std::vector<UnreadableRange> &ranges)
{
    json list = json::array();
    for (const UnreadableRange &u : ranges) {
        list.push_back(json::array(
            {u.offset, u.length, u.reason, u.imageOffset ? json(*u.imageOffset) : json(nullptr)}));
    }
    return list;
}

// Only text is lowered before comparing, so suffix must be given in lower case. A text shorter
// than the suffix is refused before the iterator arithmetic could leave the string.
bool EndsWith(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size()) {
        return false;
    }
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                      [](char s, char t) { return std::tolower(uint8_t(t)) == s; });
}

// Wall time with microseconds, the decimal point whatever the locale.
std::string Seconds(double seconds)
{
    char text[32];
    // A negative time, as from a clock set back, is written as 0.000000.
    std::snprintf(text, sizeof text, "%.6f", std::max(seconds, 0.0));
    std::string s(text);
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

// The record's fields but the last (seconds) as JSON values, in the
// report's order. A reason may name files (a collision's other input) and
// hold a system's message, so it is encoded as the names are: bytes that
// are not UTF-8 and control characters percent-encoded, nothing lost, no
// line broken. Other texts that are not names may hold bytes that are not
// UTF-8, which the JSON dump replaces. In CSV no name or reason starts a
// formula (EncodeCsvName).
std::array<json, 17> Values(const FileRecord &r, bool csv)
{
    auto text = [](const std::optional<std::string> &v) { return v ? json(*v) : json(nullptr); };
    auto number = [](const auto &v) { return v ? json(*v) : json(nullptr); };
    auto encode = [csv](std::string_view bytes) {
        return csv ? EncodeCsvName(bytes) : EncodeName(bytes);
    };
    EncodedName path = r.pathEscaped ? EncodedName{r.path, r.path.find('%') != std::string::npos}
                                     : EncodeName(r.path);
    if (csv) {
        path = CsvSafeName(std::move(path));
    }
    std::optional<EncodedName> output;
    if (r.output) {
        output = encode(*r.output);
    }
    return {json(r.run),
            json(path.text),
            json(path.encoded),
            number(r.size),
            text(r.sha256),
            number(r.formatId),
            text(r.format),
            text(r.puid),
            json(r.outcome),
            number(r.damageOffset),
            UnreadableJson(r.unreadable),
            number(r.recoveredBytes),
            r.reason ? json(encode(*r.reason).text) : json(nullptr),
            output ? json(output->text) : json(nullptr),
            json(output && output->encoded),
            number(r.outputSize),
            text(r.outputSha256)};
}

// Quotes a value only when it holds a comma, a quote or a line break, and doubles inner quotes:
// a"b becomes "a""b".
std::string CsvField(std::string_view value)
{
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(value);
    }
    std::string quoted = "\"";
    for (char c : value) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string CsvValue(const json &value)
{
    if (value.is_null()) {
        return {};
    }
    if (value.is_string()) {
        return CsvField(value.get<std::string>());
    }
    if (value.is_array()) {
        return CsvField(value.dump()); // the unreadable ranges as JSON text
    }
    return value.dump(); // numbers; booleans as true/false
}

} // namespace

std::optional<ReportKind> ReportKindOf(std::string_view path)
{
    if (EndsWith(path, ".jsonl")) {
        return ReportKind::JsonLines;
    }
    if (EndsWith(path, ".csv")) {
        return ReportKind::Csv;
    }
    return std::nullopt;
}

std::string ReportJsonLine(const FileRecord &record)
{
    std::array<json, 17> values = Values(record, false);
    std::string line = "{";
    for (size_t i = 0; i < kFields.size(); ++i) {
        line += i == 0 ? "\"" : ",\"";
        line += kFields[i];
        line += "\":";
        line += i + 1 == kFields.size()
                    ? Seconds(record.seconds)
                    : values[i].dump(-1, ' ', false, json::error_handler_t::replace);
    }
    return line + "}\n";
}

std::string ReportCsvHeader()
{
    std::string line;
    for (size_t i = 0; i < kFields.size(); ++i) {
        line += i == 0 ? "" : ",";
        line += kFields[i];
    }
    return line + "\n";
}

std::string ReportCsvRow(const FileRecord &record)
{
    std::array<json, 17> values = Values(record, true);
    std::string line;
    for (size_t i = 0; i < kFields.size(); ++i) {
        line += i == 0 ? "" : ",";
        line += i + 1 == kFields.size() ? Seconds(record.seconds) : CsvValue(values[i]);
    }
    return line + "\n";
}

} // namespace pfs::records
