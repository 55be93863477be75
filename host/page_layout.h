// The layout of the page as the document set it: the margins and which
// running sub-document is the header and which the footer. No callback
// reports them; the filter's save block holds them at fixed offsets
// (VW_SAVE_* of pfsfilter.h), and a copy taken right after VwStreamOpen
// gives the layout in force at the start of the document. A document that
// changes its margins later (a margins record inside a Professional Write
// body, a First Choice 3.0 ruler line) says so through no callback: the page
// keeps the opening layout.
#ifndef PFS_HOST_PAGE_LAYOUT_H
#define PFS_HOST_PAGE_LAYOUT_H

#include <cstdint>
#include <optional>
#include <span>

namespace pfs::host {

struct PageLayout {
    // Columns of the document's ruler, counted from 0 at the paper's left
    // edge; the text column runs from leftMargin to rightMargin inclusive.
    int leftMargin = 0;
    int rightMargin = 0;
    // The header and footer lines with text (VW_HF_* flags) at opening.
    uint16_t hfPending = 0;

    int TextColumns() const { return rightMargin - leftMargin + 1; }
    bool HasHeader() const;
    bool HasFooter() const;
    bool operator==(const PageLayout &) const = default;
};

// The layout in a save block copied right after opening, or nothing when the
// block cannot be it: another size than the module's, a margin outside 0 to
// 255, a left margin at or past the right one, or header/footer flags outside
// VW_HF_ALL. A renderer then falls back to its own page.
std::optional<PageLayout> DecodeSaveBlock(std::span<const uint8_t> block);

enum class RunningKind : uint8_t { Header, Footer };

// Which running line group the sub-document with this index (0 for the first
// one the document delivers) is. The header lines are delivered before the
// footer lines, each group in a sub-document of its own (a lone line 2 in one
// of its own), so the first sub-document is the header exactly when a header
// line had text at opening, and every later one is the footer.
RunningKind KindOfRunning(const PageLayout &layout, uint32_t index);

} // namespace pfs::host

#endif
