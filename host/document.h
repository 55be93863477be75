// One document read through the filter module: the instance's life, the
// callbacks registered with the module and handed on to a CallbackSink, and
// the reads driven to the end. Reading stops at the document's end (break
// 2, 0), at a data error (after which the filter has nothing more to give),
// and at a read that makes no progress (no break, data error or
// sub-document callback, and the input position unchanged), so that no
// module can hang the host. Nothing a sink throws crosses the module: it is
// caught in the callback, the read is asked to stop, and the result says so.
#ifndef PFS_HOST_DOCUMENT_H
#define PFS_HOST_DOCUMENT_H

#include "host/callback_sink.h"
#include "host/identify.h"
#include "host/module.h"
#include "host/page_layout.h"
#include "host/status.h"
#include "host/stream.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace pfs::host {

class EventCollector;

// Where a read stopped: the filter's state block and the input position.
// Put back into a new instance that opened the same document, reading goes
// on from there.
struct Bookmark {
    std::array<uint8_t, VW_SAVE_BLOCK_SIZE> block{};
    uint32_t position = 0;
    bool operator==(const Bookmark &) const = default;
};

class Document {
  public:
    // Reads of one document that may leave the input short of a new
    // furthest position: more than a header and footer phase stopped at
    // every line can take (at most four lines and their sub-documents).
    static constexpr int kMaxStalledReads = 64;

    // The module must outlive the document.
    explicit Document(const Module &module);
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // Identifies the stream's document, opens it in a new instance whose
    // callbacks go to sink, and announces its section. The stream and the
    // sink must outlive the document (or its Close()).
    // NotPfsDocument when neither the host's detector nor the module
    // accepts it. With known, the caller has identified the stream already
    // (a batch identifies each file once, when it plans) and the detector
    // is not asked again.
    Result Open(Stream &stream, CallbackSink &sink, const std::optional<Format> &known = {});
    // Opens the document in a new instance and puts the bookmark back: the
    // next read goes on where the bookmark was taken. No section
    // announcement is made again.
    Result Resume(Stream &stream, CallbackSink &sink, const Bookmark &mark);

    // One read. With stopAtParagraph the read ends at the next paragraph
    // end the filter lets it stop at: Paused. Ok when the document ended,
    // DataEnded after a data error; the errors NoProgress, ReadFailed,
    // CallbackFailed and Cancelled end the document.
    Result Read(bool stopAtParagraph = false);
    // Reads until the document ends or a read fails.
    Result ReadToEnd();

    // [between two reads] The state block and position of the next read.
    Bookmark Save() const;

    // Asked at every paragraph end; true stops the read (Cancelled).
    void SetCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }

    bool IsOpen() const { return proc_ != nullptr; }
    // After a read that ended in DataEnded: the input offset at which the
    // data ended (the filter's position when it reported the data error).
    std::optional<uint64_t> DamageOffset() const { return damageOffset_; }
    // After the read in which the document ended: the module's input
    // position there, where its document ends (a document found among other
    // bytes, as in a disk's free space, is measured by it).
    std::optional<uint64_t> EndOffset() const { return endOffset_; }
    bool Ended() const { return ended_; }
    const Format &DocumentFormat() const { return format_; }
    // The layout read from the state block right after opening (page_layout.h).
    const std::optional<PageLayout> &Layout() const { return layout_; }

    // Gives the module's instance back; also done by the destructor.
    void Close();

  private:
    struct Callbacks;

    Result Start(Stream &stream, CallbackSink &sink, const std::optional<Format> &known);
    void Register();
    uint32_t Position() const;
    bool CancelRequested();
    void Fail(const char *what);

    const EntryPoints &entries_;
    Stream *stream_ = nullptr;
    CallbackSink *sink_ = nullptr;
    // The sink when it is the event collector, whose Char() the character
    // callback then calls directly (inline, no virtual dispatch). Null once
    // the document has failed, so that the character callback finds all it
    // needs to know in this one member.
    EventCollector *collector_ = nullptr;
    FilterProc *proc_ = nullptr;
    InputBuffer *handle_ = nullptr;
    Format format_;
    std::optional<PageLayout> layout_;
    std::function<bool()> cancelCheck_;

    // What the callbacks of the current read saw.
    bool stopAtParagraph_ = false;
    bool progress_ = false;
    bool paused_ = false;
    bool cancelled_ = false;
    bool documentEnded_ = false;
    bool dataError_ = false;
    bool failed_ = false;
    std::string failure_;
    bool ended_ = false;
    std::optional<uint64_t> damageOffset_;
    std::optional<uint64_t> endOffset_;
    uint32_t furthest_ = 0; // the furthest input position after a read
    int stalledReads_ = 0;  // reads that did not take the input further
};

} // namespace pfs::host

#endif
