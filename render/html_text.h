// Escaping and number formatting for the HTML renderer.
#ifndef PFS_RENDER_HTML_TEXT_H
#define PFS_RENDER_HTML_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace pfs::render {

// Appends text with '&', '<', '>' and '"' escaped. Characters that an HTML
// document may not hold (control characters other than tab and line breaks,
// noncharacters) and ill-formed UTF-8 become U+FFFD.
void AppendHtmlEscaped(std::string &out, std::string_view text);

// value / divisor as a decimal number with at most `decimals` places,
// trailing zeros dropped: (144, 20, 2) gives "7.2".
std::string FormatDecimal(int64_t value, int64_t divisor, int decimals);

} // namespace pfs::render

#endif
