// Fuzz target open_read: the input (after the control bytes) is a document.
// It is opened once with each format id a host may pass, which must not
// change whether it is accepted and must name the format by the id; then it
// is read to the end as a host reads it, with the break answers and the
// input buffer size the control bytes choose, and once more after the end.
// Sanitizers catch the faults; the harness catches callbacks out of the
// catalogue, wrong user words, reads that do not advance and output without
// end.
#include "harness/fuzz_host.h"
#include "harness/session.h"

#include <cstring>
#include <string_view>

using namespace pfs::fuzz;

namespace {

constexpr const char *kTarget = "open_read";

// Opens with every id; returns the status, which must be the same for all.
int16_t OpenWithEveryId(const FuzzInput &in)
{
    int16_t status = 0;
    for (size_t k = 0; k < std::size(kFormatIds); ++k) {
        Recorder rec;
        rec.target = kTarget;
        rec.keep = false;
        Instance inst(in.document, in.controls, &rec);
        FileInfo info;
        std::memset(&info, 0xA5, sizeof info);
        int16_t s = inst.Open(kFormatIds[k], &info);
        if (s != 0 && s != -1) {
            Fail(kTarget, "VwStreamOpen returned neither 0 nor -1");
        }
        if (k == 0) {
            status = s;
        } else if (s != status) {
            Fail(kTarget, "whether the document opens depends on the format id");
        }
        if (rec.calls != 0) {
            Fail(kTarget, "VwStreamOpen called an output callback");
        }
        std::string_view want = FormatName(kFormatIds[k]);
        if (info.size != VW_FILE_INFO_SIZE || info.version != VW_FILE_INFO_VERSION ||
            std::memcmp(info.formatName, want.data(), want.size()) != 0 ||
            info.formatName[want.size()] != '\0') {
            Fail(kTarget, "the file information does not name the format of the id");
        }
    }
    return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in = ParseInput(data, size);
    int16_t status = OpenWithEveryId(in);

    Recorder rec;
    rec.target = kTarget;
    rec.keep = false;
    rec.controls = in.controls;
    // A generous cap; output_bound holds the tight one. Past it the filter
    // is producing output without end.
    rec.limit = 1024 * uint64_t(in.document.size()) + (1u << 20);
    rec.limitWhy = "output without end";
    Instance inst(in.document, in.controls, &rec);
    if (inst.Open(in.controls.formatId) != status) {
        Fail(kTarget, "the same document opened differently the second time");
    }
    inst.Section();
    // A read that stops must have delivered at least one paragraph end; a
    // read in the header/footer phase consumes no byte, but there are at
    // most four lines.
    const size_t maxReads = in.document.size() + 8;
    for (size_t reads = 1;; ++reads) {
        bool stopped = inst.Read();
        if (!stopped || rec.documentEnded || status != 0) {
            break;
        }
        if (reads > maxReads) {
            Fail(kTarget, "reads stop again and again without reaching the end");
        }
    }
    // A careless host reads once more after the end: whatever that reads
    // (the bytes after the end byte, or the end of the data) must stay bounded.
    if (status == 0) {
        (void)inst.Read();
    }
    return 0;
}
