#include "convert/carving.h"

#include "convert/image_source.h"
#include "host/callback_sink.h"
#include "host/document.h"
#include "host/stream.h"

#include <algorithm>
#include <cstdio>

namespace pfs::convert {

namespace {

// Counts the characters of the body; nothing else of it matters here.
class CharacterCount final : public host::CallbackSink {
  public:
    void Char(uint16_t) override { ++count_; }
    uint64_t Count() const { return count_; }

  private:
    uint64_t count_ = 0;
};

// The first sector start of the run (from) at or after offset that no
// range of skip holds.
uint64_t NextStart(uint64_t offset, uint64_t from, const std::vector<host::ByteRange> &skip)
{
    for (bool moved = true; moved;) {
        moved = false;
        const uint64_t into = (offset - from) % kCarveSector;
        if (into != 0) {
            offset += kCarveSector - into;
        }
        for (const host::ByteRange &range : skip) {
            if (offset >= range.offset && offset < range.End()) {
                offset = range.End();
                moved = true;
            }
        }
    }
    return offset;
}

} // namespace

BodyCheck ModuleBodyCheck(const host::Module &module)
{
    return
        [&module](std::span<const uint8_t> bytes, host::Format format) -> std::optional<uint64_t> {
            host::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
            CharacterCount sink;
            host::Document doc(module);
            host::Result result = doc.Open(stream, sink, format);
            if (result) {
                result = doc.ReadToEnd();
            }
            // Where the module's document ended (its end mark, or where its
            // data ran out); the module reads ahead, so the stream's own
            // position says nothing of it.
            std::optional<uint64_t> end;
            if (result.status == host::Status::Ok) {
                end = doc.EndOffset();
            } else if (result.status == host::Status::DataEnded) {
                end = doc.DamageOffset();
            }
            doc.Close();
            if (!end || sink.Count() == 0) {
                return std::nullopt;
            }
            return std::clamp<uint64_t>(*end, 1, bytes.size());
        };
}

std::string CarvedPath(uint64_t offset)
{
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%08llX", static_cast<unsigned long long>(offset));
    return std::string("[unallocated]/") + hex;
}

CarveResult CarveFreeSpace(ImageSource &source,
                           std::vector<images::FreeRun> free,
                           const std::vector<host::ByteRange> &skip,
                           const BodyCheck &check,
                           const host::BadSectorMap *unreadable,
                           const std::function<bool()> &stop)
{
    CarveResult out;
    std::sort(free.begin(), free.end(), [](const images::FreeRun &a, const images::FreeRun &b) {
        return a.imageOffset < b.imageOffset;
    });
    size_t tried = 0;
    // Bytes of a run are read a window at a time: every candidate that
    // begins in the first half of the window lies wholly in it.
    const uint64_t window = 2 * kMaxCarvedBytes;
    std::vector<uint8_t> bytes;
    uint64_t scanned = 0; // nothing before it is scanned again (runs that overlap)
    for (const images::FreeRun &run : free) {
        uint64_t runEnd = run.imageOffset + run.length;
        uint64_t at = std::max(run.imageOffset, scanned);
        uint64_t windowAt = 0;
        bytes.clear();
        while (at < runEnd) {
            if (stop && stop()) {
                out.error = "interrupted";
                return out;
            }
            at = NextStart(at, run.imageOffset, skip);
            if (at >= runEnd) {
                break;
            }
            // A candidate ends at the first unreadable byte after it; one
            // that begins on an unreadable byte is none.
            uint64_t end = std::min(runEnd, at + kMaxCarvedBytes);
            if (unreadable != nullptr) {
                const auto bad =
                    std::find_if(unreadable->unread.begin(), unreadable->unread.end(),
                                 [&](const host::ByteRange &r) { return r.End() > at; });
                if (bad != unreadable->unread.end() && bad->offset <= at) {
                    at = bad->End();
                    continue;
                }
                if (bad != unreadable->unread.end() && bad->offset < end) {
                    end = bad->offset;
                }
            }
            if (bytes.empty() || at < windowAt || end > windowAt + bytes.size()) {
                windowAt = at;
                const uint64_t asked = std::min(window, runEnd - at);
                std::string error;
                if (!source.ReadImage(at, asked, bytes, error, stop)) {
                    out.error = "the free space could not be read: " + error;
                    return out;
                }
                if (bytes.size() < asked) {
                    runEnd = windowAt + bytes.size(); // the image ends before the run
                }
                if (bytes.empty()) {
                    break;
                }
                end = std::min(end, runEnd);
            }
            const std::span<const uint8_t> candidate(bytes.data() + (at - windowAt),
                                                     size_t(end - at));
            const std::optional<host::Format> format = host::Identify(
                candidate.first(std::min<size_t>(candidate.size(), host::kIdentifyBytes)));
            std::optional<uint64_t> used;
            if (format) {
                if (++tried > kMaxCarveCandidates) {
                    out.error = "the free space holds more than " +
                                std::to_string(kMaxCarveCandidates) +
                                " candidates; the rest was not carved";
                    return out;
                }
                used = check(candidate, *format);
            }
            if (!used) {
                at += kCarveSector;
                continue;
            }
            images::FileInfo file;
            file.volume = run.volume;
            file.inode = 0;
            file.size = *used;
            file.allocated = false;
            file.carved = true;
            file.path = CarvedPath(at);
            file.runs.push_back(images::ByteRun{0, at, *used});
            out.documents.push_back(CarvedDocument{std::move(file), *format});
            at += *used;
        }
        scanned = std::max(scanned, runEnd);
    }
    return out;
}

} // namespace pfs::convert
