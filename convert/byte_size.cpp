#include "convert/byte_size.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>

namespace pfs::convert {
namespace {

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Each unit and its factor: k, kb, ki and kib all 1024, and so on up to e.
const std::map<std::string, uint64_t> &Units()
{
    static const std::map<std::string, uint64_t> units = [] {
        std::map<std::string, uint64_t> m{{"b", 1}};
        uint64_t factor = 1;
        for (const char *p : {"k", "m", "g", "t", "p", "e"}) {
            factor *= 1024;
            const std::string prefix = p;
            for (const char *suffix : {"", "b", "i", "ib"}) {
                m[prefix + suffix] = factor;
            }
        }
        return m;
    }();
    return units;
}

std::string UnitList()
{
    std::string list = "{";
    for (const auto &entry : Units()) {
        list += (list.size() > 1 ? "," : "") + entry.first;
    }
    return list + "}";
}

// The whole of text as a number, in the C library's reading of base 0 (0x,
// a leading 0); false when any of it is left over, when it is negative
// (strtoull would wrap it round to a huge size) or when it is too large
// (strtoull would clamp it to the largest).
bool WholeNumber(const std::string &text, uint64_t &value)
{
    if (text.empty() || text.find('-') != std::string::npos) {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long long read = std::strtoull(text.c_str(), &end, 0);
    value = read;
    return end == text.c_str() + text.size() && errno != ERANGE &&
           read <= std::numeric_limits<uint64_t>::max();
}

std::string NotANumber(const std::string &digits)
{
    return "Value " + digits + " could not be converted to UINT";
}

} // namespace

std::variant<uint64_t, std::string> ParseByteSize(std::string_view text)
{
    std::string input(text);
    while (!input.empty() && IsBlank(input.back())) {
        input.pop_back();
    }
    if (input.empty()) {
        return std::string("Input is empty");
    }
    size_t unitBegin = input.size();
    while (unitBegin > 0 && IsLetter(input[unitBegin - 1])) {
        --unitBegin;
    }
    std::string unit = input.substr(unitBegin);
    for (char &c : unit) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::string digits = input.substr(0, unitBegin);
    size_t first = 0;
    while (first < digits.size() && IsBlank(digits[first])) {
        ++first;
    }
    size_t last = digits.size();
    while (last > first && IsBlank(digits[last - 1])) {
        --last;
    }
    digits = digits.substr(first, last - first);

    uint64_t number = 0;
    if (unit.empty()) {
        if (!WholeNumber(digits, number)) {
            return NotANumber(digits);
        }
        return number;
    }
    const auto found = Units().find(unit);
    if (found == Units().end()) {
        return unit + " unit not recognized. Allowed values: " + UnitList();
    }
    if (digits.empty()) {
        return found->second;
    }
    if (!WholeNumber(digits, number)) {
        return NotANumber(digits);
    }
    if (number > 1 && found->second > 1 &&
        number > std::numeric_limits<uint64_t>::max() / found->second) {
        return std::to_string(number) + " multiplied by " + unit +
               " factor would cause number overflow. Use smaller value.";
    }
    return number * found->second;
}

} // namespace pfs::convert
