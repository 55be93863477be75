// The document information of a converted document's PDF: the title is its
// first body line with text (else the name the caller gives, the file's),
// the subject names the source format, the keywords hold the format and its
// PRONOM identifier, the creator is the converter with its version.
#ifndef PFS_RENDER_PDF_PDF_DOCUMENT_INFO_H
#define PFS_RENDER_PDF_PDF_DOCUMENT_INFO_H

#include "pdf_pages.h"

#include <optional>
#include <string>
#include <string_view>

namespace pfs::render::pdf {

struct SourceFacts {
    std::string firstBodyLine;         // UTF-8, as laid out (leading spaces too)
    std::string fallbackTitle;         // the file name; empty for standard input
    std::string formatName;            // "Professional Write 2"
    std::optional<std::string> pronom; // "x-fmt/353"; none for a format without one
    std::optional<int64_t> date;       // SOURCE_DATE_EPOCH
};

// "pfsconv 0.1.0".
std::string PdfCreator();

PdfInfo DocumentInfoFor(const SourceFacts &facts);

} // namespace pfs::render::pdf

#endif
