/*
 * Turns a ratio of two integers into short decimal text using integer arithmetic only, so no
 * floating-point error reaches the output.
 */
#include "html_text.h"

#include <cstdlib>

namespace pfs::render {

std::string FormatDecimal(int64_t value, int64_t divisor, int decimals)
{
    int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const bool negative = (value < 0) != (divisor < 0) && value != 0;
    const uint64_t v = static_cast<uint64_t>(std::llabs(value));
    const uint64_t d = static_cast<uint64_t>(std::llabs(divisor));
    // Rounded to the nearest unit of the last place.
    const uint64_t scaled = (v * static_cast<uint64_t>(scale) * 2 + d) / (2 * d);
    const uint64_t whole = scaled / static_cast<uint64_t>(scale);
    uint64_t fraction = scaled % static_cast<uint64_t>(scale);
    // A value that rounds to zero loses its sign: -1 over 1000 at two places gives "0".
    std::string s = negative && scaled != 0 ? "-" : "";
    s += std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Leading zeros lost by to_string are put back: 1 over 20 at two places leaves fraction 5,
        // padded to "05", giving "0.05".
        digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        s += '.';
        s += digits;
    }
    return s;
}

} // namespace pfs::render
