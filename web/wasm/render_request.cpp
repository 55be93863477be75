/*
 * Turns a JSON request into an output type and job options, and lists the options a request may
 * set. Both directions walk the same option table and skip rows not marked for the web, so what is
 * listed and what is accepted stay in step. Parsing stops at the first problem, leaving its text
 * in why and any fields already stored in the target.
 */
#include "render_request.h"

#include "convert/job_options.h"

#include <string_view>

namespace pfs::web {

namespace {

// The request's field of a row takes a value of the row's kind.
bool Apply(const convert::JobOptionRow &row,
           const nlohmann::json &value,
           convert::JobOptions &options)
{
    if (row.kind == convert::OptionKind::Switch) {
        if (!value.is_boolean()) {
            return false;
        }
        row.setSwitch(options, value.get<bool>());
        return true;
    }
    // Only a non-negative integer literal passes: 5 is taken, while 5.0 parses as a float and "5"
    // as a string, and both are refused.
    if (!value.is_number_unsigned()) {
        // A negative number is of no row's kind either.
        return false;
    }
    row.setNumber(options, value.get<uint64_t>());
    return true;
}

// Words problems in the request's own terms: an option by its field name, the type "text" as "the
// text type".
convert::OptionSpelling FieldSpelling()
{
    return {[](const convert::JobOptionRow &row) { return convert::FieldOf(row); },
            [](std::string_view type) { return "the " + std::string(type) + " type"; }};
}

} // namespace

bool ParseRenderRequest(const nlohmann::json &request, RenderRequest &into, std::string &why)
{
    return ParseRenderRequest(request, into, why, FieldSpelling());
}

bool ParseRenderRequest(const nlohmann::json &request,
                        RenderRequest &into,
                        std::string &why,
                        const convert::OptionSpelling &spelling)
{
    // Text that failed to parse without exceptions arrives as a discarded value, which is no
    // object, so it ends here too.
    if (!request.is_object()) {
        why = "the request is not a JSON object";
        return false;
    }
    if (auto type = request.find("type"); type != request.end()) {
        if (!type->is_string()) {
            why = "type is not a string";
            return false;
        }
        into.type = type->get<std::string>();
    }
    convert::JobOptions &options = into.options;
    if (auto title = request.find("title"); title != request.end()) {
        if (!title->is_string()) {
            why = "title is not a string";
            return false;
        }
        options.render.title = title->get<std::string>();
    }
    for (const convert::JobOptionRow &row : convert::JobOptionRows()) {
        const std::string field = convert::FieldOf(row);
        auto value = request.find(field);
        // A field whose row is not for the web is passed over like an unknown one, whatever its
        // value.
        if (row.web && value != request.end() && !Apply(row, *value, options)) {
            why = field + " has the wrong kind of value";
            return false;
        }
    }
    // What the converter refuses on its command line, refused here alike.
    if (std::optional<convert::OptionProblem> problem =
            convert::CheckJobOptions(options, into.type)) {
        why = convert::Describe(*problem, spelling);
        return false;
    }
    return true;
}

nlohmann::json RenderOptionsOffered()
{
    nlohmann::json list = nlohmann::json::array();
    for (const convert::JobOptionRow &row : convert::JobOptionRows()) {
        if (!row.web) {
            continue;
        }
        nlohmann::json option = {{"name", convert::FieldOf(row)}, {"label", row.label}};
        if (row.kind == convert::OptionKind::Switch) {
            option["kind"] = "bool";
            option["default"] = convert::SwitchDefault(row);
        } else {
            option["kind"] = "number";
            // The default is dereferenced unchecked, so a number row offered to the web must have
            // one.
            option["default"] = *convert::NumberDefault(row);
        }
        if (row.choices != nullptr) {
            option["choices"] = row.choices();
        }
        list.push_back(option);
    }
    return list;
}

} // namespace pfs::web
