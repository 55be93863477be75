#include "render_request.h"

#include <array>
#include <string_view>

namespace pfs::web {

namespace {

struct OptionRow {
    std::string_view name;  // the request's field, as the page sends it
    std::string_view label; // the page's switch
    bool (*apply)(const nlohmann::json &value, render::RenderOptions &options);
    nlohmann::json (*initial)();
};

template <bool render::RenderOptions::*Field>
bool ApplyBool(const nlohmann::json &value, render::RenderOptions &options)
{
    if (!value.is_boolean()) {
        return false;
    }
    options.*Field = value.get<bool>();
    return true;
}

template <bool render::RenderOptions::*Field> nlohmann::json InitialBool()
{
    return render::RenderOptions{}.*Field;
}

const std::array kOptions = {
    OptionRow{"headerFooter", "Running header and footer lines",
              &ApplyBool<&render::RenderOptions::headerFooter>,
              &InitialBool<&render::RenderOptions::headerFooter>},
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
        list.push_back({{"name", row.name},
                        {"label", row.label},
                        {"kind", initial.is_boolean() ? "bool" : "string"},
                        {"default", initial}});
    }
    return list;
}

} // namespace pfs::web
