/*
 * Flattens the paragraph into one string of code points, so that a command running across several
 * pieces is found whole, then rebuilds the pieces from what no command covers. The piece index
 * kept beside each code point gives the rebuilt text its attributes back.
 */
#include "page/command_filter.h"

#include "host/command_text.h"
#include "text/utf8.h"

namespace pfs::render::page {

bool DropCommandText(Paragraph &paragraph, bool afterPageBreak)
{
    // Every code point with the piece it came from; a tab as '\t'.
    std::u32string text;
    std::vector<size_t> owner;
    for (size_t i = 0; i < paragraph.pieces.size(); ++i) {
        const Piece &piece = paragraph.pieces[i];
        if (piece.isTab) {
            text += U'\t';
            owner.push_back(i);
            continue;
        }
        text::ForEachCodePoint(piece.text, [&](char32_t c) {
            text += c;
            owner.push_back(i);
        });
    }
    const std::vector<host::CommandSpan> spans = host::FindCommands(text, afterPageBreak);
    if (spans.empty()) {
        // True even for a blank paragraph: only one emptied by dropping commands is to go.
        return true;
    }
    std::vector<bool> dropped(text.size(), false);
    for (const host::CommandSpan &s : spans) {
        for (size_t k = s.begin; k < s.end; ++k) {
            dropped[k] = true;
        }
    }
    std::vector<Piece> kept;
    bool visible = false;
    for (size_t k = 0; k < text.size(); ++k) {
        if (dropped[k]) {
            continue;
        }
        const Piece &from = paragraph.pieces[owner[k]];
        // A tab counts as visible, since only the space is excluded.
        visible = visible || text[k] != U' ';
        if (from.isTab) {
            kept.push_back(Piece{true, from.attributes, {}});
            continue;
        }
        // Neighbours with equal attributes merge: "a" and "b" left on either side of a command
        // become one piece "ab".
        if (kept.empty() || kept.back().isTab || kept.back().attributes != from.attributes) {
            kept.push_back(Piece{false, from.attributes, {}});
        }
        text::AppendUtf8(kept.back().text, text[k]);
    }
    paragraph.pieces = std::move(kept);
    return visible;
}

} // namespace pfs::render::page
