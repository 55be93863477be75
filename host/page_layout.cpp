/*
 * Turns the raw bytes of a save block into a checked PageLayout, then answers from its header and
 * footer flags which running group a sub-document belongs to. DecodeSaveBlock comes first, since
 * KindOfRunning relies on the flags it stored.
 */
#include "host/page_layout.h"

#include "pfsfilter.h"

namespace pfs::host {

namespace {

int16_t Int16At(std::span<const uint8_t> block, size_t offset)
{
    // Joins low byte first, whatever the byte order of the machine: the bytes 0x48 0x01 give
    // 0x0148, which is 328. The bytes 0xFF 0xFF give -1, which the margin check then refuses.
    return int16_t(uint16_t(block[offset] | block[offset + 1] << 8));
}

constexpr uint16_t kHeaderLines = VW_HF_HEADER1 | VW_HF_HEADER2;
constexpr uint16_t kFooterLines = VW_HF_FOOTER1 | VW_HF_FOOTER2;
constexpr int kMaxMargin = 255;

} // namespace

bool PageLayout::HasHeader() const
{
    return (hfPending & kHeaderLines) != 0;
}

bool PageLayout::HasFooter() const
{
    return (hfPending & kFooterLines) != 0;
}

std::optional<PageLayout> DecodeSaveBlock(std::span<const uint8_t> block)
{
    if (block.size() != VW_SAVE_BLOCK_SIZE) {
        return std::nullopt;
    }
    PageLayout layout;
    layout.leftMargin = Int16At(block, VW_SAVE_LEFT_MARGIN);
    layout.rightMargin = Int16At(block, VW_SAVE_RIGHT_MARGIN);
    layout.hfPending = uint16_t(Int16At(block, VW_SAVE_HF_PENDING));
    const bool marginsInRange = layout.leftMargin >= 0 && layout.leftMargin <= kMaxMargin &&
                                layout.rightMargin >= 0 && layout.rightMargin <= kMaxMargin;
    if (!marginsInRange || layout.leftMargin >= layout.rightMargin ||
        (layout.hfPending & ~VW_HF_ALL) != 0) {
        return std::nullopt;
    }
    return layout;
}

RunningKind KindOfRunning(const PageLayout &layout, uint32_t index)
{
    return index == 0 && layout.HasHeader() ? RunningKind::Header : RunningKind::Footer;
}

} // namespace pfs::host
