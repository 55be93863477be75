// Fuzz target pieces: reading a document in pieces gives what reading it
// whole gives. The document is read once in one piece; then again, stopping
// at the paragraph ends the control bytes choose, each time saving the state
// block and the input position and resuming in a brand-new instance (with
// another input buffer size). The body's characters, attribute changes, page
// breaks, tab announcements after ruler lines, data errors and paragraph
// ends (with their indentation) must be the same, and the header and footer
// sub-documents delivered once, the same. Any difference aborts.
#include "harness/fuzz_host.h"
#include "harness/normalize.h"
#include "harness/session.h"

using namespace pfs::fuzz;

namespace {

constexpr const char *kTarget = "pieces";
// Enough pieces to cross the header/footer phase and many paragraphs, few
// enough that every input runs in milliseconds.
constexpr uint32_t kMaxStops = 48;

void Prepare(Recorder &rec, const FuzzInput &in)
{
    rec.target = kTarget;
    rec.controls = in.controls;
    rec.limit = 1024 * uint64_t(in.document.size()) + (1u << 20);
    rec.limitWhy = "output without end";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in = ParseInput(data, size);
    const int16_t id = in.controls.formatId;

    Recorder whole;
    Prepare(whole, in);
    whole.controls.stopMask = 0;
    {
        Instance inst(in.document, in.controls, &whole);
        if (inst.Open(id) != 0) {
            return 0;
        }
        if (inst.Read()) {
            Fail(kTarget, "a read stopped although the host never asked it to");
        }
    }

    Recorder pieces;
    Prepare(pieces, in);
    pieces.stopsLeft = kMaxStops;
    Bookmark mark;
    for (uint32_t piece = 0;; ++piece) {
        HostControls host = in.controls;
        if (piece > 0) {
            host.bufferUnits = (in.controls.bufferUnits.value_or(2) + piece) % 4 + 1;
        }
        Instance inst(in.document, host, &pieces);
        if (inst.Open(id) != 0) {
            Fail(kTarget, "the document opened once and not a second time");
        }
        if (piece > 0) {
            inst.Restore(mark);
        }
        if (!inst.Read()) {
            break;
        }
        if (piece > kMaxStops) {
            Fail(kTarget, "a read stopped without being asked to");
        }
        mark = inst.Save();
    }

    Normalized a = Normalize(whole.events, whole.readStarts);
    Normalized b = Normalize(pieces.events, pieces.readStarts);
    std::string diff = FirstDifference(a.headerFooter, b.headerFooter);
    if (!diff.empty()) {
        Fail(kTarget, "the header and footer differ when read in pieces: " + diff);
    }
    diff = FirstDifference(a.body, b.body);
    if (!diff.empty()) {
        Fail(kTarget, "the body differs when read in pieces: " + diff);
    }
    return 0;
}
