/*
 * Rebuilds a laid-out line as plain text by column arithmetic, and words the note for a damaged
 * document.
 */
#include "page/page_model.h"

#include "text/utf8.h"

namespace pfs::render::page {

int32_t Line::EndColumn() const
{
    if (runs.empty()) {
        return 0;
    }
    // Runs stand in column order, so the last one reaches furthest.
    const Run &last = runs.back();
    return last.column +
           (last.tab ? last.tabWidth : static_cast<int32_t>(text::CodePointCount(last.text)));
}

bool AppendTextOfLine(std::string &s, const Line &line)
{
    const size_t start = s.size();
    int32_t column = 0;
    for (const Run &r : line.runs) {
        if (r.tab) {
            continue;
        }
        // "ab" at column 0 and "c" at 5 give three spaces between them; a skipped tab's width is
        // filled here too.
        if (r.column > column) {
            s.append(size_t(r.column - column), ' ');
            column = r.column;
        }
        s += r.text;
        column += static_cast<int32_t>(text::CodePointCount(r.text));
    }
    // Stops at start, so spaces the caller's string already ended with survive.
    while (s.size() > start && s.back() == ' ') {
        s.pop_back();
    }
    return s.size() > start;
}

std::string DamageNote(std::optional<uint64_t> endOffset)
{
    if (endOffset) {
        return "[The rest of this document is missing: the file ends at byte " +
               std::to_string(*endOffset) + ".]";
    }
    return "[The rest of this document is missing: the file ends before the document does.]";
}

} // namespace pfs::render::page
