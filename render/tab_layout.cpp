/*
 * Walks the pieces of a paragraph once from left to right, carrying the position in twips that the
 * text has reached. Text moves it on by its code points, a tab by the width just worked out for
 * it. Only a tab at a decimal stop also looks ahead, at the text up to the next tab.
 */
#include "tab_layout.h"

#include "text/utf8.h"

#include <algorithm>
#include <climits>

namespace pfs::render {
namespace {

// The columns that the text after pieces[index] takes up to the next tab,
// and how many of them stand before the first alignChar (all of them when
// there is none).
int64_t ColumnsBeforeAlignChar(const std::vector<Piece> &pieces, size_t index, char32_t alignChar)
{
    int64_t columns = 0;
    for (size_t i = index + 1; i < pieces.size() && !pieces[i].isTab; ++i) {
        bool found = false;
        text::ForEachCodePoint(pieces[i].text, [&](char32_t c) {
            if (found) {
                return;
            }
            if (c == alignChar) {
                found = true;
            } else {
                ++columns;
            }
        });
        if (found) {
            break;
        }
    }
    return columns;
}

int64_t NextDefaultStop(int64_t position)
{
    // The division rounds down and the added one puts the stop beyond a non-negative position: 700
    // gives 720, and 720 gives 1440.
    return (position / kDefaultTabTwips + 1) * kDefaultTabTwips;
}

} // namespace

std::vector<int32_t> LayOutTabs(const std::vector<Piece> &pieces,
                                const std::vector<host::TabStop> &stops,
                                int32_t startTwips)
{
    // The binary search below needs the stops in order of position.
    std::vector<host::TabStop> sorted = stops;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const host::TabStop &a, const host::TabStop &b) {
                         return a.positionTwips < b.positionTwips;
                     });
    std::vector<int32_t> widths;
    // 64-bit, so that no paragraph of any length can overflow the position.
    int64_t position = startTwips;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        if (!piece.isTab) {
            position += static_cast<int64_t>(text::CodePointCount(piece.text)) * kTwipsPerColumn;
            continue;
        }
        const auto stop = std::upper_bound(
            sorted.begin(), sorted.end(), position,
            [](int64_t pos, const host::TabStop &s) { return pos < s.positionTwips; });
        int64_t target = 0;
        if (stop == sorted.end()) {
            target = NextDefaultStop(position);
        } else if (stop->decimal) {
            const char32_t alignChar = stop->alignChar != 0 ? stop->alignChar : U'.';
            // With a stop at 2880 and "12.50" to come, two columns stand before the point, so the
            // text starts at 2880 - 288 = 2592. From 2700 the tab gets width 0 instead of a
            // negative one.
            target = stop->positionTwips -
                     ColumnsBeforeAlignChar(pieces, i, alignChar) * kTwipsPerColumn;
            target = std::max(target, position);
        } else {
            target = stop->positionTwips;
        }
        // The position moves by the capped width, so it stays in step with the widths returned.
        const int64_t width = std::min<int64_t>(target - position, INT32_MAX);
        widths.push_back(static_cast<int32_t>(width));
        position += width;
    }
    return widths;
}

} // namespace pfs::render
