// Turns the filter's callbacks into the typed events of events.h, streaming:
// characters are gathered into text runs of bounded size, tab stops between
// the two announcement properties into one list, and every other callback
// becomes its event at once. The memory it holds does not grow with the
// document.
//
// What it adds to the raw callbacks, and nothing more:
// - the code page (437 unless told otherwise, code_page.h) to Unicode, 9 as
//   Tab(), 0xFFFF dropped;
// - attribute changes only when an attribute really changes;
// - sub-documents balanced: a begin while one is open closes it first, an end
//   without a begin is dropped, and the document's end closes an open one;
// - a gap ends the paragraph that is open, after every attribute that is on
//   has been turned off;
// - after DocumentEnd or DataError nothing more is delivered.
#ifndef PFS_HOST_EVENT_COLLECTOR_H
#define PFS_HOST_EVENT_COLLECTOR_H

#include "host/callback_sink.h"
#include "host/code_page.h"
#include "host/events.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace pfs::host {

class EventCollector final : public CallbackSink {
  public:
    // Text runs are cut at this many bytes of UTF-8 (or a little more, so
    // that a character is never split).
    static constexpr size_t kMaxRun = 4096;
    // A tab-stop announcement keeps at most this many stops; the filter
    // sends 30 at most.
    static constexpr size_t kMaxTabStops = 256;

    explicit EventCollector(Sink &sink, const CodePage &page = DefaultCodePage());

    // The code page of the characters that follow.
    void SetCodePage(const CodePage &page)
    {
        page_ = &page;
        utf8_ = page.utf8;
    }
    const CodePage &Page() const { return *page_; }

    void Begin(const DocumentInfo &info) override;
    void Char(uint16_t ch) override
    {
        if (ended_) {
            return;
        }
        if (ch < 256 && ch != '\t') {
            if (runLength_ >= kMaxRun) {
                Flush();
            }
            (void)Append(ch);
            return;
        }
        OtherChar(ch);
    }
    // The character callback's own path for nearly every character: the
    // character added to the run when nothing else is due (no tab, no end,
    // no full run to deliver first), which can throw nothing. False: Char()
    // must take it.
    bool Append(uint16_t ch) noexcept
    {
        // room_ is the run's capacity, 0 once the document has ended: one
        // test for both.
        if (ch >= 256 || ch == '\t' || runLength_ >= room_) {
            return false;
        }
        // The code page to UTF-8: at most three bytes; the fourth of the
        // copy is padding that the next character overwrites. The length
        // in a local: the copy into the run may alias it.
        const Cp437Utf8 &u = utf8_[ch];
        const size_t length = runLength_;
        std::memcpy(run_.data() + length, u.bytes, sizeof u.bytes);
        runLength_ = length + u.length;
        return true;
    }
    void PageBreak(int32_t kind) override;
    void TabStop(const TabStopRec &stop) override;
    void Break(int16_t kind, int16_t value) override;
    void DataError(int32_t code) override;
    void LineSpacing(int32_t a, int32_t b, int32_t c, int32_t d) override;
    void SubdocBegin(uint32_t kind, uint32_t number, int32_t c) override;
    void SubdocEnd(uint32_t kind, int32_t b) override;
    void Property(int32_t code, int32_t v1, int32_t v2, int32_t v3) override;

    void Gap(const host::Gap &gap) override;

    // Delivers a pending text run.
    void ReadEnded() override { Flush(); }
    void Flush();
    bool Ended() const { return ended_; }

  private:
    void OtherChar(uint16_t ch);
    void Finish();

    Sink &sink_;
    const CodePage *page_;
    // page_->utf8, copied in: an entry is one load at a fixed offset from
    // the collector, with no table pointer to load first.
    std::array<Cp437Utf8, 256> utf8_;
    size_t room_ = kMaxRun; // Append's capacity: kMaxRun, 0 after the end
    // The text run being gathered: a fixed block, so that a character costs
    // a table load and a copy, never a string's growth test.
    std::array<char, kMaxRun + 4> run_{};
    size_t runLength_ = 0;
    std::vector<host::TabStop> tabs_;
    bool collectingTabs_ = false;
    bool inSubdoc_ = false;
    bool paragraphOpen_ = false; // text or a tab since the last paragraph end
    bool ended_ = false;
    std::array<bool, kAttributeCount> attrOn_{};
};

} // namespace pfs::host

#endif
