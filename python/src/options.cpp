#include "python/src/options.h"

#include "host/code_page.h"

#include <array>
#include <string_view>

namespace py = pybind11;

namespace pfs::python {

namespace {

std::string Repr(py::handle value)
{
    return py::repr(value).cast<std::string>();
}

bool TakeBool(std::string_view name, py::handle value)
{
    // Exactly True or False: 0, 1 or "no" are likelier mistakes than intent.
    if (!PyBool_Check(value.ptr())) {
        throw py::value_error(std::string(name) + " must be True or False, not " + Repr(value));
    }
    return value.ptr() == Py_True;
}

uint64_t TakeSize(std::string_view name, py::handle value, uint64_t least)
{
    if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) {
        throw py::value_error(std::string(name) + " must be a number of bytes (int), not " +
                              Repr(value));
    }
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow < 0 || (overflow == 0 && n < (long long)least)) {
        throw py::value_error(std::string(name) + " must be at least " + std::to_string(least) +
                              ", not " + Repr(value));
    }
    if (overflow == 0) {
        return uint64_t(n);
    }
    const unsigned long long big = PyLong_AsUnsignedLongLong(value.ptr());
    if (big == (unsigned long long)-1 && PyErr_Occurred() != nullptr) {
        PyErr_Clear();
        throw py::value_error(std::string(name) + " must be at most " + std::to_string(UINT64_MAX) +
                              ", not " + Repr(value));
    }
    return uint64_t(big);
}

int TakeCodePage(std::string_view name, py::handle value)
{
    if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) {
        throw py::value_error(std::string(name) + " must be a code page number (int), not " +
                              Repr(value));
    }
    int overflow = 0;
    const long n = PyLong_AsLongAndOverflow(value.ptr(), &overflow);
    if (overflow != 0 || n < 0 || n > 65535 || host::FindCodePage(int(n)) == nullptr) {
        throw py::value_error(std::string(name) + " " + Repr(value) + " has no table; there are " +
                              host::CodePageList());
    }
    return int(n);
}

// An int from least to most.
int32_t TakeInt(std::string_view name, py::handle value, int32_t least, int32_t most)
{
    if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) {
        throw py::value_error(std::string(name) + " must be a number (int), not " + Repr(value));
    }
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow != 0 || n < least || n > most) {
        throw py::value_error(std::string(name) + " must be from " + std::to_string(least) +
                              " to " + std::to_string(most) + ", not " + Repr(value));
    }
    return int32_t(n);
}

struct OptionEntry {
    std::string_view name;
    void (*apply)(std::string_view name, py::handle value, Options &options);
};

// One entry per option of the converter.
constexpr std::array kOptions = {
    OptionEntry{"header_footer",
                [](std::string_view name, py::handle value, Options &o) {
                    o.render.headerFooter = TakeBool(name, value);
                }},
    OptionEntry{"codepage",
                [](std::string_view name, py::handle value, Options &o) {
                    o.render.codepage = TakeCodePage(name, value);
                }},
    OptionEntry{"drop_commands",
                [](std::string_view name, py::handle value, Options &o) {
                    o.render.dropCommands = TakeBool(name, value);
                }},
    OptionEntry{"layout",
                [](std::string_view name, py::handle value, Options &o) {
                    o.render.layout = TakeBool(name, value);
                }},
    OptionEntry{"page",
                [](std::string_view name, py::handle value, Options &o) {
                    o.render.page = TakeInt(name, value, 1, INT32_MAX);
                }},
    OptionEntry{"size",
                [](std::string_view name, py::handle value, Options &o) {
                    o.render.pictureSize = TakeInt(name, value, 1, render::kMaxPictureSide);
                }},
    OptionEntry{"max_input",
                [](std::string_view name, py::handle value, Options &o) {
                    // 0 is no limit, as pfsconv --max-input 0.
                    o.maxInput = TakeSize(name, value, 0);
                    if (o.maxInput == 0) {
                        o.maxInput = UINT64_MAX;
                    }
                }},
    OptionEntry{"max_memory",
                [](std::string_view name, py::handle value, Options &o) {
                    o.maxMemory = TakeSize(name, value, 0);
                }},
};

} // namespace

Options ParseOptions(const py::dict &kwargs, const char *function)
{
    Options options;
    for (auto [key, value] : kwargs) {
        std::string name = py::str(key).cast<std::string>();
        const OptionEntry *entry = nullptr;
        for (const OptionEntry &s : kOptions) {
            if (s.name == name) {
                entry = &s;
            }
        }
        if (entry == nullptr) {
            std::string known;
            for (const OptionEntry &s : kOptions) {
                known += known.empty() ? "" : ", ";
                known += s.name;
            }
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" +
                                 name + "' (the options are: " + known + ")");
        }
        entry->apply(entry->name, value, options);
    }
    return options;
}

std::vector<std::string> OptionNames()
{
    std::vector<std::string> names;
    for (const OptionEntry &s : kOptions) {
        names.emplace_back(s.name);
    }
    return names;
}

} // namespace pfs::python
