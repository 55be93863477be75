#include "render_request.h"

#include "host/code_page.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace pfs::web {

namespace {

struct OptionRow {
    std::string_view name;  // the request's field, as the page sends it
    std::string_view label; // the page's switch
    bool (*apply)(const nlohmann::json &value, render::RenderOptions &options);
    nlohmann::json (*initial)();
    // The values an option takes (a menu on the page); empty: any value of
    // its kind.
    nlohmann::json (*choices)() = nullptr;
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
    } else if constexpr (std::is_same_v<T, int>) {
        if (!value.is_number_integer()) {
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

nlohmann::json CodePages()
{
    nlohmann::json list = nlohmann::json::array();
    for (int number : host::CodePageNumbers()) {
        list.push_back(number);
    }
    return list;
}

using render::RenderOptions;

// A render option the renderers gain is offered by one more row here.
const std::array kOptions = {
    OptionRow{"headerFooter", "Running header and footer lines",
              &Apply<bool, &RenderOptions::headerFooter>,
              &Initial<bool, &RenderOptions::headerFooter>},
    OptionRow{"dropCommands", "Leave out embedded commands",
              &Apply<bool, &RenderOptions::dropCommands>,
              &Initial<bool, &RenderOptions::dropCommands>},
    OptionRow{"codepage", "Code page of the text", &Apply<int, &RenderOptions::codepage>,
              &Initial<int, &RenderOptions::codepage>, &CodePages},
    OptionRow{"layout", "Text laid out as the page (text only)",
              &Apply<bool, &RenderOptions::layout>, &Initial<bool, &RenderOptions::layout>},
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
    // What the converter refuses on its command line, refused here alike.
    if (host::FindCodePage(into.options.codepage) == nullptr) {
        why = "code page " + std::to_string(into.options.codepage) + " has no table; there are " +
              host::CodePageList();
        return false;
    }
    if (into.options.layout && into.type != "text") {
        why = "the page layout goes with the text type";
        return false;
    }
    return true;
}

nlohmann::json RenderOptionsOffered()
{
    nlohmann::json list = nlohmann::json::array();
    for (const OptionRow &row : kOptions) {
        nlohmann::json initial = row.initial();
        const char *kind = initial.is_boolean()          ? "bool"
                           : initial.is_number_integer() ? "number"
                                                         : "string";
        nlohmann::json option = {
            {"name", row.name}, {"label", row.label}, {"kind", kind}, {"default", initial}};
        if (row.choices != nullptr) {
            option["choices"] = row.choices();
        }
        list.push_back(option);
    }
    return list;
}

} // namespace pfs::web
