// Several documents on one standard output, each still to be told apart:
// JSON as JSON Lines (one compact document per line), every other text type
// with a line holding only U+001C (the file separator, which no text output
// otherwise contains) between documents. A single document is written as it
// is rendered. pfsconv's rule, and the WebAssembly module's for the Node
// command.
#ifndef PFS_CONVERT_STDOUT_DOCUMENTS_H
#define PFS_CONVERT_STDOUT_DOCUMENTS_H

#include <ostream>
#include <string>
#include <string_view>

namespace pfs::convert {

inline constexpr char kFileSeparator = '\x1C';

class StdoutDocuments {
  public:
    // jsonLines: the documents are JSON; several: more than one is to come.
    StdoutDocuments(std::ostream &out, bool jsonLines, bool several)
        : out_(out), jsonLines_(jsonLines), several_(several)
    {
    }

    // Whether each document must be rendered whole before it is written.
    bool Buffered() const { return several_; }
    // Writes one rendered document (Buffered() only).
    void Write(std::string_view document);

  private:
    std::ostream &out_;
    const bool jsonLines_;
    const bool several_;
    bool first_ = true;
    bool endedLine_ = true;
};

// The document without the line breaks between its tokens: JSON text holds
// a raw line feed or carriage return only as white space, never in a string.
std::string CompactJson(std::string_view document);

} // namespace pfs::convert

#endif
