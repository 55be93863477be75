// Where a document's unreadable ranges are, from what the bytes show and
// what a ddrescue mapfile says:
// - every 512-byte sector, aligned to the start of the document (of the
//   disk image, for a file read from one), that holds
//   exactly 32 copies of the 16 bytes "-=[BAD SECTOR]=-" (the fill of
//   Greaseweazle and HxC); runs of the filler that are not aligned or not
//   whole sectors are text;
// - a guess: every aligned sector inside the body (from its start to its
//   last end byte 0x0E) that is all zeros or all 0xF6, the fills that
//   ddrescue and DOS's FORMAT leave; zero padding after the end byte is not
//   a gap;
// - the mapfile's not-read ranges. Where a map is given, it alone decides
//   for the ranges it covers: a sector it marks read is read, whatever it
//   holds.
// Neighbouring and overlapping ranges make one gap.
#ifndef PFS_HOST_GAPS_UNREADABLE_RANGES_H
#define PFS_HOST_GAPS_UNREADABLE_RANGES_H

#include "host/gaps/bad_sector_map.h"
#include "host/gaps/gap.h"
#include "host/gaps/image_runs.h"
#include "host/identify.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace pfs::host {

class Stream;

inline constexpr uint32_t kSectorBytes = 512;
inline constexpr std::string_view kBadSectorFiller = "-=[BAD SECTOR]=-";

// The offset of the first byte of the body, as the module's opening finds
// it: 512 for First Choice; for the Write family the byte after the first
// byte 12 at or after 1024 and the records introduced by byte 7 that follow
// it. The document's size when there is no body.
uint64_t BodyStart(Stream &stream, const Format &format);

// The gaps of the document that stream reads, sorted; map may be null.
// runs: where the document lies in the disk image it was read from, or
// null for a plain file. Inside an image the sectors are the image's and
// the map is of the image; each gap gets the image offset of its first
// byte.
Gaps FindGaps(Stream &stream,
              const Format &format,
              const BadSectorMap *map,
              const ImageRuns *runs = nullptr);

// The sector's fill, if it is one of the fills above (the zeros and 0xF6
// counted only where the caller asks).
std::optional<GapReason> SectorFill(std::span<const uint8_t> sector);

} // namespace pfs::host

#endif
