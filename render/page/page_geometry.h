// The page of every paged output (HTML, RTF, ODT, laid-out text, PDF), in
// the documents' own units: a column is 0.1 inch (144 twips), a line 1/6
// inch (240 twips).
//
// The rule, from the layout the filter's state block gives at opening
// (host/page_layout.h):
// - the text column starts at the left margin's column and is
//   rightMargin - leftMargin + 1 columns wide;
// - the paper is US Letter, 8.5 by 11 inches; when the text column's right
//   edge passes 8.5 inches, the paper is widened to that edge plus as much
//   again as the left margin, so that nothing is cut;
// - the formats carry no top or bottom margin: both are one inch, the header
//   lines stand in the top margin, the footer lines in the bottom margin;
// - a page holds the lines that fit between the two margins, 54
//   single-spaced lines (a double-spaced line takes two), then a new page
//   begins; a page break begins one too.
// Without a plausible layout the page is the fallback: one-inch margins all
// round (65 columns), and every running line group at the head, as
// delivered, since nothing says which one is the footer.
#ifndef PFS_RENDER_PAGE_PAGE_GEOMETRY_H
#define PFS_RENDER_PAGE_PAGE_GEOMETRY_H

#include "host/page_layout.h"

#include <cstdint>
#include <optional>

namespace pfs::render::page {

inline constexpr int32_t kTwipsPerColumn = 144; // 0.1 inch
inline constexpr int32_t kTwipsPerLine = 240;   // 1/6 inch
inline constexpr int32_t kTwipsPerInch = 1440;
inline constexpr int32_t kLetterWidthTwips = 12240;   // 8.5 inches
inline constexpr int32_t kLetterHeightTwips = 15840;  // 11 inches
inline constexpr int32_t kFallbackMarginColumns = 10; // one inch

struct PageGeometry {
    int32_t paperWidthTwips = kLetterWidthTwips;
    int32_t paperHeightTwips = kLetterHeightTwips;
    // The text column: its left edge in columns from the paper's left edge,
    // and its width in columns.
    int32_t leftColumns = kFallbackMarginColumns;
    int32_t textColumns = 65;
    int32_t topMarginTwips = kTwipsPerInch;
    int32_t bottomMarginTwips = kTwipsPerInch;
    // Single-spaced lines that fit between the top and bottom margins.
    int32_t bodyLines = 54;
    // False for the fallback page: the running lines then all stand at the
    // head, as delivered.
    bool fromDocument = false;

    int32_t LeftMarginTwips() const { return leftColumns * kTwipsPerColumn; }
    int32_t TextWidthTwips() const { return textColumns * kTwipsPerColumn; }
    int32_t RightMarginTwips() const
    {
        return paperWidthTwips - LeftMarginTwips() - TextWidthTwips();
    }
    bool operator==(const PageGeometry &) const = default;
};

// The page for a document's layout; the fallback page for none.
PageGeometry GeometryOf(const std::optional<host::PageLayout> &layout);

} // namespace pfs::render::page

#endif
