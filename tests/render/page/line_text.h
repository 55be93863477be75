// A laid-out line as the text a line printer shows of it (columns from the
// text column's left edge, gaps as spaces), for comparing lines in tests.
#ifndef PFS_TESTS_RENDER_PAGE_LINE_TEXT_H
#define PFS_TESTS_RENDER_PAGE_LINE_TEXT_H

#include "page/page_model.h"
#include "text/utf8.h"

#include <string>
#include <vector>

namespace pfs::render::page::test {

inline std::string LineText(const Line &line)
{
    std::string s;
    int32_t column = 0;
    for (const Run &r : line.runs) {
        if (r.tab) {
            continue;
        }
        if (r.column > column) {
            s.append(size_t(r.column - column), ' ');
            column = r.column;
        }
        s += r.text;
        column += int32_t(text::CodePointCount(r.text));
    }
    return s;
}

inline std::vector<std::string> LinesText(const std::vector<Line> &lines)
{
    std::vector<std::string> out;
    for (const Line &l : lines) {
        out.push_back(LineText(l));
    }
    return out;
}

} // namespace pfs::render::page::test

#endif
