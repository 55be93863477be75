// Fuzz target output_bound: no document makes the filter call back more than
// a small multiple of its size, plus its header and footer texts, plus what
// every read announces at its start. More aborts at the first call past the
// bound, which catches output without end at the end of the data long
// before a timeout would. The reads stop where the control bytes choose.
//
// The bound, by what one byte of a body can produce at most:
//   - a character: the character and up to five attribute changes; a
//     character that changes all five attributes costs at least one byte
//     more to encode them (an attribute byte), but the harness does not rely
//     on it and counts 6 per byte;
//   - an embedded command passes its own bytes through once, as characters,
//     and a page-break command adds one call for its three bytes or more;
//     a word that is no command is read again as text, but the look-ahead
//     emits nothing, so every byte is emitted once;
//   - a line end: the indentation, the break and the indentation reset;
//   - a First Choice 3.0 ruler line (at least five bytes) announces at most
//     32 tab calls, a page-break line one call.
//   Hence kPerByte = 8 covers every body byte.
// Header and footer: each of the four texts (up to 255 bytes each by its
// length byte) is delivered once, one call per byte, plus about a dozen
// framing calls per line (sub-document, attributes on and off, alignment,
// break, indentation). Per read: the tab table (at most 32 calls), the five
// attributes, alignment, indentation, start value and line spacing.
#include "harness/fuzz_host.h"
#include "harness/session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace pfs::fuzz;

namespace {

constexpr const char *kTarget = "output_bound";
constexpr uint64_t kPerByte = 8;
constexpr uint64_t kPerHeaderFooterLine = 16;
constexpr uint64_t kPerRead = 48;
constexpr uint64_t kFixed = 8;

uint64_t Bound(size_t documentBytes, uint32_t headerFooterBytes, uint64_t reads)
{
    return kPerByte * documentBytes + headerFooterBytes + 4 * kPerHeaderFooterLine +
           kPerRead * reads + kFixed;
}

// PFS_FUZZ_BOUND_REPORT set: one line per input with what the bound is made
// of, to see how close the inputs come to it.
bool g_report = false;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    g_report = std::getenv("PFS_FUZZ_BOUND_REPORT") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in = ParseInput(data, size);
    Recorder rec;
    rec.target = kTarget;
    rec.keep = false;
    rec.controls = in.controls;
    rec.limitWhy = "more callbacks than the output bound allows";
    Instance inst(in.document, in.controls, &rec);
    if (inst.Open(in.controls.formatId) != 0) {
        return 0;
    }
    const uint32_t hfBytes = HeaderFooterBytes(inst.State());
    inst.Section();
    uint64_t reads = 1;
    for (;; ++reads) {
        rec.limit = Bound(in.document.size(), hfBytes, reads);
        if (!inst.Read() || rec.documentEnded) {
            break;
        }
    }
    if (g_report) {
        uint64_t beyond =
            rec.calls - std::min<uint64_t>(rec.calls, hfBytes + 4 * kPerHeaderFooterLine +
                                                          kPerRead * reads + kFixed);
        std::fprintf(stderr, "bound: calls %llu bytes %zu hf %u reads %llu per-byte %.2f\n",
                     (unsigned long long)rec.calls, in.document.size(), hfBytes,
                     (unsigned long long)reads,
                     in.document.empty() ? 0.0 : double(beyond) / double(in.document.size()));
    }
    return 0;
}
