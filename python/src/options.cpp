/*
 * Translates between Python keyword arguments and the converter's job options, driven by the
 * core's table of rows, so an option is found, typed and listed by its row and is not named here,
 * dfxml aside. Checking has two stages: TakeOptions tests the Python type of each value, then
 * CheckJobOptions tests the values together. ParseOptions runs before the output type is known and
 * lets problems that depend on it pass; MakeJob, which has the type, refuses them.
 * CommandLineProblem uses the same stages but returns the second one's finding as text.
 */
#include "python/src/options.h"

#include "convert/byte_size.h"

#include <pybind11/stl.h>
#include <string_view>

namespace py = pybind11;

namespace pfs::python {

namespace {

std::string Repr(py::handle value)
{
    return py::repr(value).cast<std::string>();
}

// PyBool_Check accepts only the two bool singletons, so comparing the pointer with Py_True is
// enough to read the value.
bool TakeBool(const std::string &name, py::handle value)
{
    // Exactly True or False: 0, 1 or "no" are likelier mistakes than intent.
    if (!PyBool_Check(value.ptr())) {
        throw py::value_error(name + " must be True or False, not " + Repr(value));
    }
    return value.ptr() == Py_True;
}

// Reads a Python int of any size into 64 unsigned bits in two steps: first as a signed number,
// which settles the sign, then as an unsigned one for the upper half of the range. what is the
// phrase for the message, such as "a number of bytes".
uint64_t TakeNumber(const std::string &name, py::handle value, const char *what)
{
    // bool is a subclass of int in Python, so without the second test True would be taken as 1.
    if (!PyLong_Check(value.ptr()) || PyBool_Check(value.ptr())) {
        throw py::value_error(name + " must be " + what + " (int), not " + Repr(value));
    }
    int overflow = 0;
    // On overflow this sets no exception but gives the direction: -1 for a number too low, 1 for
    // one too high. 5 returns at once below, -5 and -2**70 are refused as negative, and 2**63 goes
    // on to the unsigned read.
    const long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow < 0 || (overflow == 0 && n < 0)) {
        throw py::value_error(name + " must be at least 0, not " + Repr(value));
    }
    if (overflow == 0) {
        return uint64_t(n);
    }
    const unsigned long long big = PyLong_AsUnsignedLongLong(value.ptr());
    // The error value has the same bits as UINT64_MAX, which is a valid input, so only a pending
    // exception tells them apart: 2**64-1 passes and 2**64 is refused.
    if (big == (unsigned long long)-1 && PyErr_Occurred() != nullptr) {
        // Python's OverflowError is dropped so that the ValueError naming the option is the only
        // one raised.
        PyErr_Clear();
        throw py::value_error(std::string(name) + " must be at most " + std::to_string(UINT64_MAX) +
                              ", not " + Repr(value));
    }
    return uint64_t(big);
}

// A path as str, bytes or os.PathLike, None for none.
std::string TakeFileName(const std::string &name, py::handle value)
{
    if (value.is_none()) {
        return {};
    }
    py::object path;
    try {
        // os.fsencode gives the bytes the file system uses, also for names that are not valid
        // UTF-8 and that Python holds as str with surrogate escapes.
        path = py::module_::import("os").attr("fsencode")(value);
    } catch (py::error_already_set &) {
        throw py::value_error(name + " must be a path (str, bytes or os.PathLike), not " +
                              Repr(value));
    }
    std::string bytes = path.cast<std::string>();
    // An empty string already stands for "no file" in the options, as the dfxml test in
    // ParseOptions shows, so an empty path must not pass as one.
    if (bytes.empty()) {
        throw py::value_error(name + " must name a file, not " + Repr(value));
    }
    return bytes;
}

// How problems are worded for Python callers: options by keyword and the type in a phrase.
// CommandLineProblem passes the command line's spelling to the same Describe.
convert::OptionSpelling KeywordSpelling()
{
    return {[](const convert::JobOptionRow &row) { return convert::KeywordOf(row); },
            [](std::string_view type) { return "the output type '" + std::string(type) + "'"; }};
}

// The values of kwargs by their rows' kinds, not yet checked together.
convert::JobOptions TakeOptions(const py::dict &kwargs, const char *function)
{
    convert::JobOptions options;
    for (auto [key, value] : kwargs) {
        const std::string name = py::str(key).cast<std::string>();
        const convert::JobOptionRow *row = convert::FindJobOptionByKeyword(name);
        if (row == nullptr) {
            std::string known;
            for (const std::string &n : OptionNames()) {
                known += (known.empty() ? "" : ", ") + n;
            }
            // A TypeError in the form Python itself uses for unexpected keywords, with the known
            // names added.
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" +
                                 name + "' (the options are: " + known + ")");
        }
        switch (row->kind) {
        case convert::OptionKind::Switch:
            row->setSwitch(options, TakeBool(name, value));
            break;
        case convert::OptionKind::Number:
            row->setNumber(options, TakeNumber(name, value, "a whole number"));
            break;
        case convert::OptionKind::Size:
            // Same setter and same range as a Number; only the phrase in the message differs.
            row->setNumber(options, TakeNumber(name, value, "a number of bytes"));
            break;
        case convert::OptionKind::File:
            row->setFile(options, TakeFileName(name, value));
            break;
        }
    }
    return options;
}

} // namespace

convert::JobOptions ParseOptions(const py::dict &kwargs, const char *function)
{
    convert::JobOptions options = TakeOptions(kwargs, function);
    const std::string_view caller(function);
    if (!options.dfxml.empty() && caller != "convert_tree" && caller != "convert_files") {
        throw py::value_error("dfxml lists a batch's files; it goes with convert_tree or "
                              "convert_files, not " +
                              std::string(caller) + "()");
    }
    // A value outside its choices or its range is wrong whatever the type.
    if (std::optional<convert::OptionProblem> problem = convert::CheckJobOptions(options, "text");
        problem && problem->kind != convert::OptionProblem::Kind::NeedsType) {
        // The check above runs against "text" because the real type is not known yet. NeedsType is
        // let through for that reason and comes up again in MakeJob.
        throw py::value_error(convert::Describe(*problem, KeywordSpelling()));
    }
    return options;
}

convert::Job
MakeJob(const render::OutputType &type, const convert::JobOptions &options, bool asText)
{
    // With asText the options are checked as for "text", while the job below is still made with
    // the type itself.
    const std::string_view name = asText ? std::string_view("text") : type.name;
    if (std::optional<convert::OptionProblem> problem = convert::CheckJobOptions(options, name)) {
        throw py::value_error(convert::Describe(*problem, KeywordSpelling()) + ", not '" +
                              std::string(name) + "'");
    }
    return convert::JobOf(options, type);
}

// Only what CheckJobOptions finds is returned. An unknown keyword or a value of the wrong Python
// type is still raised by TakeOptions, with "check" as the function's name.
py::object CommandLineProblem(const std::string &type, const py::dict &kwargs)
{
    const convert::JobOptions options = TakeOptions(kwargs, "check");
    if (std::optional<convert::OptionProblem> problem = convert::CheckJobOptions(options, type)) {
        return py::str(convert::Describe(*problem, convert::CommandLineSpelling()));
    }
    return py::none();
}

uint64_t InputBound(const convert::JobOptions &options)
{
    return convert::InputLimitsOf(options).maxBytes;
}

std::vector<std::string> OptionNames()
{
    std::vector<std::string> names;
    for (const convert::JobOptionRow &row : convert::JobOptionRows()) {
        names.push_back(convert::KeywordOf(row));
    }
    return names;
}

uint64_t ParseSize(const std::string &text)
{
    auto size = convert::ParseByteSize(text);
    // The parser gives either the number or the reason for refusing the text; the std::get below
    // is reached only when it is the number.
    if (const auto *why = std::get_if<std::string>(&size)) {
        throw py::value_error(*why);
    }
    return std::get<uint64_t>(size);
}

py::list OptionTable()
{
    py::list table;
    for (const convert::JobOptionRow &row : convert::JobOptionRows()) {
        py::dict entry;
        entry["keyword"] = convert::KeywordOf(row);
        entry["flag"] = convert::FlagOf(row);
        entry["help"] = std::string(row.help);
        // Set for each row first, so the key is there for switches, files and numbers without a
        // fixed list; only the last branch may replace it.
        entry["choices"] = py::none();
        if (row.kind == convert::OptionKind::Switch) {
            entry["kind"] = "switch";
            entry["default"] = convert::SwitchDefault(row);
        } else if (row.kind == convert::OptionKind::File) {
            entry["kind"] = "file";
            entry["default"] = py::none();
        } else {
            entry["kind"] = row.kind == convert::OptionKind::Number ? "number" : "size";
            const std::optional<uint64_t> initial = convert::NumberDefault(row);
            // Both arms are made py::object because an int and a None have no common type for the
            // conditional. A default of 0 stays 0 and is not confused with None.
            entry["default"] = initial ? py::object(py::int_(*initial)) : py::object(py::none());
            if (row.choices != nullptr) {
                entry["choices"] = py::cast(row.choices());
            }
        }
        table.append(entry);
    }
    return table;
}

} // namespace pfs::python
