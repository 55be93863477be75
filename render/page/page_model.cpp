#include "page/page_model.h"

#include "text/utf8.h"

namespace pfs::render::page {

int32_t Line::EndColumn() const
{
    if (runs.empty()) {
        return 0;
    }
    const Run &last = runs.back();
    return last.column +
           (last.tab ? last.tabWidth : static_cast<int32_t>(text::CodePointCount(last.text)));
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
