/*
 * Rebuilds from a report the last known result for each pair of input and output, and wraps the
 * results in a lookup function. Each line is parsed, as CSV or JSON by the report's kind, into one
 * common record, and a line that gives none is skipped. Records are applied in file order, so a
 * later one overrides or removes what an earlier one left. The finished map then moves into the
 * returned function.
 */
#include "convert/earlier_outcomes.h"

#include "records/name_encoding.h"
#include "records/report_format.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace pfs::convert {

namespace {

using json = nlohmann::json;

// The fields of one record that say what became of its document.
struct Recorded {
    std::string path, output, outcome, reason;
    std::optional<uint64_t> damageOffset;
};

// Names are decoded only when the record flags them as encoded; a plain name that merely looks
// encoded stays as it is.
std::string Bytes(const std::string &text, bool encoded)
{
    return encoded ? records::DecodeName(text) : text;
}

// Must be called in report order. An outcome name that is not recognised changes nothing, so an
// earlier result for the pair survives it.
void Keep(const Recorded &r, EarlierOutcomes &outcomes)
{
    const std::optional<Outcome> outcome = OutcomeOfName(r.outcome);
    if (!outcome) {
        return;
    }
    // Keys sort by path first, and an empty output sorts before any other, so lower_bound lands on
    // the path's first entry and the loop removes them all.
    if (*outcome == Outcome::Unknown) {
        // Its fate is not known, whatever output it had: read again.
        for (auto it = outcomes.lower_bound({r.path, std::string()});
             it != outcomes.end() && it->first.first == r.path;) {
            it = outcomes.erase(it);
        }
        return;
    }
    const auto key = std::make_pair(r.path, r.output);
    if (*outcome == Outcome::Converted || *outcome == Outcome::Damaged) {
        outcomes[key] = ConversionResult{*outcome, r.reason, r.damageOffset};
    } else {
        outcomes.erase(key); // the last record says it is not that output's
    }
}

std::optional<Recorded> FromJson(const std::string &line)
{
    // With exceptions off, a line cut short parses to a discarded value, which fails is_object()
    // below instead of throwing.
    const json j = json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("path") || !j["path"].is_string() || !j.contains("output") ||
        !j.contains("outcome") || !j["outcome"].is_string()) {
        return std::nullopt;
    }
    // Only a JSON true counts; a missing flag or the string "true" reads as not set.
    auto flag = [&](const char *name) { return j.value(name, json(false)) == json(true); };
    Recorded r;
    r.outcome = j["outcome"];
    // A null output is accepted only with the unknown outcome, for which Keep uses the path alone.
    if (!j["output"].is_string() &&
        !(j["output"].is_null() && r.outcome == OutcomeName(Outcome::Unknown))) {
        return std::nullopt;
    }
    r.path = Bytes(j["path"], flag("path_encoded"));
    if (j["output"].is_string()) {
        r.output = Bytes(j["output"], flag("output_encoded"));
    }
    if (j.contains("reason") && j["reason"].is_string()) {
        r.reason = j["reason"];
    }
    // A negative or fractional offset is ignored, but the rest of the record is still used.
    if (j.contains("damage_offset") && j["damage_offset"].is_number_unsigned()) {
        r.damageOffset = j["damage_offset"].get<uint64_t>();
    }
    return r;
}

// The fields of a CSV line as the report writes them (a field with a comma
// or a quote is quoted, its quotes doubled); none when the line is torn.
std::optional<std::vector<std::string>> CsvFields(const std::string &line)
{
    // Starts with one field, as each comma opens the next: a,"b ""c"", d" gives two, a and b "c",
    // d.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // The pair must be tested before the single quote, or the first of the two would end
            // the field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    return fields;
}

// Finds fields by the header's names, so column order does not matter and a missing column reads
// as empty.
class CsvColumns {
  public:
    explicit CsvColumns(const std::vector<std::string> &header) : header_(header) {}

    std::optional<Recorded> Of(const std::vector<std::string> &row) const
    {
        // Also keeps row[i] in Field within range, since its index runs over the header.
        if (row.size() != header_.size()) {
            return std::nullopt;
        }
        Recorded r;
        r.path = Bytes(Field(row, "path"), Field(row, "path_encoded") == "true");
        r.output = Bytes(Field(row, "output"), Field(row, "output_encoded") == "true");
        r.outcome = Field(row, "outcome");
        r.reason = Field(row, "reason");
        const std::string offset = Field(row, "damage_offset");
        if (!offset.empty() && offset.find_first_not_of("0123456789") == std::string::npos) {
            r.damageOffset = std::stoull(offset);
        }
        // The same rule as for JSON: only an unknown outcome may lack an output.
        if (r.path.empty() || (r.output.empty() && r.outcome != OutcomeName(Outcome::Unknown))) {
            return std::nullopt;
        }
        return r;
    }

  private:
    std::string Field(const std::vector<std::string> &row, std::string_view name) const
    {
        for (size_t i = 0; i < header_.size(); ++i) {
            if (header_[i] == name) {
                return row[i];
            }
        }
        return {};
    }

    std::vector<std::string> header_;
};

} // namespace

EarlierOutcomes ReadEarlierOutcomes(const std::string &reportPath)
{
    EarlierOutcomes outcomes;
    std::ifstream in(reportPath, std::ios::binary);
    const bool csv = records::ReportKindOf(reportPath) == records::ReportKind::Csv;
    std::optional<CsvColumns> columns;
    for (std::string line; std::getline(in, line);) {
        std::optional<Recorded> r;
        if (!csv) {
            r = FromJson(line);
        } else if (const auto fields = CsvFields(line); fields && !columns) {
            // The first line that splits into fields is taken as the header and yields no record
            // itself.
            columns.emplace(*fields); // the header, written once at the top
        } else if (fields) {
            r = columns->Of(*fields);
        }
        if (r) {
            Keep(*r, outcomes);
        }
    }
    return outcomes;
}

// The function owns the map. Names are matched as exact strings, so "./a" does not find a record
// for "a".
std::function<std::optional<ConversionResult>(const BatchItem &)>
EarlierOutcomeOf(EarlierOutcomes outcomes)
{
    return
        [outcomes = std::move(outcomes)](const BatchItem &item) -> std::optional<ConversionResult> {
            if (item.image) {
                return std::nullopt;
            }
            const auto found = outcomes.find({item.input.string(), item.output.string()});
            if (found == outcomes.end()) {
                return std::nullopt;
            }
            return found->second;
        };
}

} // namespace pfs::convert
