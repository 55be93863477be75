/*
 * Writes documents to one stream, either as one JSON line each or with a separator line between
 * them.
 */
#include "convert/stdout_documents.h"

namespace pfs::convert {

std::string CompactJson(std::string_view document)
{
    std::string line;
    line.reserve(document.size());
    for (char c : document) {
        if (c != '\n' && c != '\r') {
            line += c;
        }
    }
    return line;
}

void StdoutDocuments::Write(std::string_view document)
{
    if (jsonLines_) {
        out_ << CompactJson(document) << '\n';
        return;
    }
    if (!first_) {
        // The separator must stand on a line of its own, so a document that ended without a line
        // feed gets one first.
        out_ << (endedLine_ ? "" : "\n") << kFileSeparator << '\n';
    }
    out_ << document;
    first_ = false;
    endedLine_ = document.empty() || document.back() == '\n';
}

} // namespace pfs::convert
