// Text made safe for XML and HTML: the characters that would end or alter
// markup become references, and what neither may hold (ill-formed UTF-8,
// control characters other than tab and line breaks, noncharacters) becomes
// U+FFFD, so that whatever a writer is handed, its output parses.
#ifndef PFS_TEXT_XML_ESCAPE_H
#define PFS_TEXT_XML_ESCAPE_H

#include <string>
#include <string_view>

namespace pfs::text {

// Which characters become references.
enum class XmlMarkup {
    kNone,       // none: the text is only made valid, for a writer that escapes it later
    kText,       // &, < and >: character data
    kQuotedText, // &, <, > and ": character data, or a value whose whitespace may be normalised
    kAttribute,  // &, <, >, " and tab, LF, CR: a double-quoted value that reads back exactly
};

void AppendXmlEscaped(std::string &out, std::string_view text, XmlMarkup markup);

std::string XmlEscaped(std::string_view text, XmlMarkup markup);

} // namespace pfs::text

#endif
