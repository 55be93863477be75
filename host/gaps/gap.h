// An unreadable range of a document: bytes the imaging tool could not read
// from the medium, which the host never hands to the module as content.
#ifndef PFS_HOST_GAPS_GAP_H
#define PFS_HOST_GAPS_GAP_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::host {

// How the range was known to be unreadable.
enum class GapReason : uint8_t {
    Filler,  // a 512-byte sector of 32 times "-=[BAD SECTOR]=-" (Greaseweazle, HxC)
    Zeros,   // an aligned sector of zeros inside the body (a guess)
    F6,      // an aligned sector of 0xF6, FORMAT's fill of unwritten sectors (a guess)
    Mapfile, // a range that the ddrescue mapfile marks as not read
};

// "filler", "zeros", "f6", "mapfile": as the JSON body and the records name them.
constexpr std::string_view GapReasonName(GapReason r)
{
    switch (r) {
    case GapReason::Filler:
        return "filler";
    case GapReason::Zeros:
        return "zeros";
    case GapReason::F6:
        return "f6";
    case GapReason::Mapfile:
        return "mapfile";
    }
    return "filler";
}

struct Gap {
    uint64_t offset = 0; // in the document
    uint64_t length = 0;
    GapReason reason = GapReason::Filler;
    // Where the range lies in the disk image the document was read from;
    // nothing for a plain file.
    std::optional<uint64_t> imageOffset;
    uint64_t End() const { return offset + length; }
    bool operator==(const Gap &) const = default;
};

using Gaps = std::vector<Gap>;

// The bracketed line that every text output shows in the gap's place:
// "[unreadable: 512 bytes at byte 4096]".
std::string GapNote(const Gap &gap);

// The document's bytes outside the gaps.
uint64_t RecoveredBytes(uint64_t documentSize, const Gaps &gaps);

} // namespace pfs::host

#endif
