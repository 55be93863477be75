/*
 * Builds the PDF's information fields from facts about the source, with a substitute for a blank
 * title or format name.
 */
#include "pdf_document_info.h"

#ifndef PFS_VERSION
#    define PFS_VERSION "unknown"
#endif

namespace pfs::render::pdf {
namespace {

std::string Trimmed(std::string_view s)
{
    // Only spaces are trimmed; a line of nothing else gives an empty string, which makes
    // DocumentInfoFor take the fallback title.
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

} // namespace

std::string PdfCreator()
{
    return std::string("pfsconv ") + PFS_VERSION;
}

PdfInfo DocumentInfoFor(const SourceFacts &facts)
{
    PdfInfo info;
    info.title = Trimmed(facts.firstBodyLine);
    if (info.title.empty()) {
        info.title = facts.fallbackTitle;
    }
    const std::string format = facts.formatName.empty() ? "PFS" : facts.formatName;
    info.subject = format + " document";
    info.keywords = format;
    // "Professional Write 2" with "x-fmt/353" gives "Professional Write 2, PRONOM x-fmt/353".
    if (facts.pronom) {
        info.keywords += ", PRONOM " + *facts.pronom;
    }
    info.creator = PdfCreator();
    info.date = facts.date;
    return info;
}

} // namespace pfs::render::pdf
