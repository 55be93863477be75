// Number formatting for the HTML renderer (its text is escaped by the text
// leaf's escaper, text/xml_escape.h).
#ifndef PFS_RENDER_HTML_TEXT_H
#define PFS_RENDER_HTML_TEXT_H

#include <cstdint>
#include <string>

namespace pfs::render {

// value / divisor as a decimal number with at most `decimals` places,
// trailing zeros dropped: (144, 20, 2) gives "7.2".
std::string FormatDecimal(int64_t value, int64_t divisor, int decimals);

} // namespace pfs::render

#endif
