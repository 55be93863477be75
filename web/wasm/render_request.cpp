#include "render_request.h"

#include <array>
#include <span>
#include <string_view>
#include <type_traits>

namespace pfs::web {

namespace {

struct OptionRow {
    std::string_view name;  // the request's field, as the page sends it
    std::string_view label; // the page's switch
    bool (*apply)(const nlohmann::json &value, render::RenderOptions &options);
    nlohmann::json (*initial)();
    // The values a text option takes (a menu on the page); empty: any text,
    // or a switch.
    std::span<const std::string_view> choices = {};
};

// A switch or a text option is a field of RenderOptions: the request's
// value must be of the field's kind, and the default is the field's own.
template <typename T, T render::RenderOptions::*Field>
bool Apply(const nlohmann::json &value, render::RenderOptions &options)
{
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) {
            return false;
        }
    } else if (!value.is_string()) {
        return false;
    }
    options.*Field = value.get<T>();
    return true;
}

template <typename T, T render::RenderOptions::*Field> nlohmann::json Initial()
{
    return render::RenderOptions{}.*Field;
}

// A render option gained by the renderers (the embedded commands, the code
// page, the text layout) is offered by a row here, e.g.
//   OptionRow{"codepage", "Code page", &Apply<std::string, &RenderOptions::codepage>,
//             &Initial<std::string, &RenderOptions::codepage>, kCodepages},
const std::array kOptions = {
    OptionRow{"headerFooter", "Running header and footer lines",
              &Apply<bool, &render::RenderOptions::headerFooter>,
              &Initial<bool, &render::RenderOptions::headerFooter>},
};

} // namespace

bool ParseRenderRequest(const nlohmann::json &request, RenderRequest &into, std::string &why)
{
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
    if (auto title = request.find("title"); title != request.end()) {
        if (!title->is_string()) {
            why = "title is not a string";
            return false;
        }
        into.options.title = title->get<std::string>();
    }
    for (const OptionRow &row : kOptions) {
        auto value = request.find(std::string(row.name));
        if (value != request.end() && !row.apply(*value, into.options)) {
            why = std::string(row.name) + " has the wrong kind of value";
            return false;
        }
    }
    return true;
}

nlohmann::json RenderOptionsOffered()
{
    nlohmann::json list = nlohmann::json::array();
    for (const OptionRow &row : kOptions) {
        nlohmann::json initial = row.initial();
        nlohmann::json option = {{"name", row.name},
                                 {"label", row.label},
                                 {"kind", initial.is_boolean() ? "bool" : "string"},
                                 {"default", initial}};
        if (!row.choices.empty()) {
            option["choices"] = row.choices;
        }
        list.push_back(option);
    }
    return list;
}

} // namespace pfs::web
