/*
 * Derives the page from the document's margins, or returns the default page when there is no
 * layout.
 */
#include "page/page_geometry.h"

#include <algorithm>

namespace pfs::render::page {

PageGeometry GeometryOf(const std::optional<host::PageLayout> &layout)
{
    PageGeometry g;
    if (!layout) {
        return g;
    }
    g.fromDocument = true;
    g.leftColumns = layout->leftMargin;
    g.textColumns = layout->TextColumns();
    const int32_t rightEdge = (g.leftColumns + g.textColumns) * kTwipsPerColumn;
    // Margin 10 and 80 text columns end at 12960 twips, past Letter's 12240, so the paper becomes
    // 14400 wide.
    if (rightEdge > kLetterWidthTwips) {
        g.paperWidthTwips = rightEdge + g.LeftMarginTwips();
    }
    g.bodyLines =
        std::max(1, (g.paperHeightTwips - g.topMarginTwips - g.bottomMarginTwips) / kTwipsPerLine);
    return g;
}

} // namespace pfs::render::page
