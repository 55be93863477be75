// The counts of a document's body that its descriptions carry (the JSON
// output, the ODT's meta.xml, the characterisation): paragraphs, words,
// characters and pages. The running header and footer lines are not part of
// the body and are not counted.
#ifndef PFS_RENDER_DOCUMENT_COUNTS_H
#define PFS_RENDER_DOCUMENT_COUNTS_H

#include <cstdint>
#include <string_view>

namespace pfs::render {

struct DocumentCounts {
    uint64_t paragraphs = 0; // paragraph ends, empty paragraphs included
    uint64_t words = 0;      // runs of characters between spaces, tabs and paragraph ends
    uint64_t characters = 0; // code points of the text, a tab counting one
    // The pages the document lays out to (page/page_counter.h), page breaks
    // and full pages alike; a document has at least one.
    uint64_t pages = 1;
};

// Fed the body's events as they come.
class DocumentCounter {
  public:
    void Text(std::string_view utf8);
    void Tab();
    void ParagraphEnd();
    // Ends a word; the pages are counted by laying them out (SetPages).
    void PageBreak();
    void SetPages(uint64_t pages) { counts_.pages = pages; }
    // Between these the events belong to a running line and are not
    // counted. Running lines do not nest: a begin without an end is ended
    // by the next begin.
    void SubdocBegin() { inSubdoc_ = true; }
    void SubdocEnd() { inSubdoc_ = false; }

    const DocumentCounts &Counts() const { return counts_; }

  private:
    DocumentCounts counts_;
    bool inSubdoc_ = false;
    bool inWord_ = false;
};

} // namespace pfs::render

#endif
