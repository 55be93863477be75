// Reads a document with gaps so that the module never sees an unreadable
// byte as content. The body is read in parts: each part is a new instance
// of the module over the header followed by the bytes between two gaps
// (spliced_stream.h), and its data ends where the next gap begins. After a
// gap a part starts at the first byte the format can go on from: the next
// byte for the Write family and First Choice 2.0, the byte after the next
// line end 0x0D for First Choice 3.0. Between the parts the sink hears of
// the gap (CallbackSink::Gap).
//
// What the later parts deliver again is left out: the section announcement,
// the running header and footer lines (the module delivers them at the
// start of every instance). The end of data of a part that ends at a gap is
// that gap, not damage; only the last part's end of data, or its end byte,
// ends the document. A gap before the body's start is listed before the
// body, and the header is read as it stands. Character attributes,
// indentation and alignment start fresh in every part, as the module's
// opening sets them.
#ifndef PFS_HOST_GAPS_GAP_READER_H
#define PFS_HOST_GAPS_GAP_READER_H

#include "host/callback_sink.h"
#include "host/gaps/gap.h"
#include "host/identify.h"
#include "host/module.h"
#include "host/status.h"
#include "host/stream.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace pfs::host {

class GapReader {
  public:
    explicit GapReader(const Module &module) : module_(module) {}

    // Asked at every paragraph end of every part; true stops (Cancelled).
    void SetCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }

    // Reads the document of format (identified already) across its gaps,
    // sorted and not overlapping (unreadable_ranges.h), into sink. The
    // result is that of Document::ReadToEnd (Open's when the first part
    // cannot be opened): Ok, DataEnded when the last part's data ended
    // before the end byte, or an error.
    Result Read(Stream &input, CallbackSink &sink, const Format &format, const Gaps &gaps);

    // After DataEnded: the document's offset where the data ended.
    std::optional<uint64_t> DamageOffset() const { return damageOffset_; }

  private:
    const Module &module_;
    std::function<bool()> cancelCheck_;
    std::optional<uint64_t> damageOffset_;
};

} // namespace pfs::host

#endif
