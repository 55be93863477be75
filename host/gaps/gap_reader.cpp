#include "host/gaps/gap_reader.h"

#include "host/document.h"
#include "host/gaps/spliced_stream.h"
#include "host/gaps/unreadable_ranges.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace pfs::host {

namespace {

constexpr uint8_t kLineEnd = 0x0D;
constexpr uint8_t kEndByte = 0x0E;
constexpr int kFirstChoice3 = 1058;

// Write A and B and the Writing Assistant: opening has the reader drop the
// body's first line end, which after a gap would join two lines of text;
// a part after a gap is given a line end of its own to drop.
bool DropsFirstLineEnd(const Format &format)
{
    return format.id == 1012 || format.id == 1013 || format.id == 1016;
}

// The formats whose bodies hold no control byte of their own below 0x20
// but 12, 13 and 14: there such a byte right after a gap is the attribute
// byte of a character the gap cut, not text. (In Professional Write bytes 0
// to 3 are line codes.)
bool SkipsCutAttributes(const Format &format)
{
    return DropsFirstLineEnd(format) || format.id == 1017;
}

// Stands between the parts' instances and the sink: hands on what a part
// says, but the section and the running lines only from the first part,
// and neither the document's end nor a data error, which the reader
// delivers once, at the end.
class PartJoiner final : public CallbackSink {
  public:
    explicit PartJoiner(CallbackSink &inner) : inner_(inner) {}

    void StartPart(bool first)
    {
        first_ = first;
        dropping_ = false;
        dataError_.reset();
    }
    std::optional<int32_t> DataErrorCode() const { return dataError_; }

    void Begin(const DocumentInfo &info) override
    {
        if (first_) {
            inner_.Begin(info);
        }
    }
    void Char(uint16_t ch) override
    {
        if (!dropping_) {
            inner_.Char(ch);
        }
    }
    void PageBreak(int32_t kind) override
    {
        if (!dropping_) {
            inner_.PageBreak(kind);
        }
    }
    void StartValue(uint16_t value) override
    {
        if (!dropping_) {
            inner_.StartValue(value);
        }
    }
    void TabStop(const TabStopRec &stop) override
    {
        if (!dropping_) {
            inner_.TabStop(stop);
        }
    }
    void Break(int16_t kind, int16_t value) override
    {
        if (!dropping_ && kind != VW_BREAK_DOCUMENT) {
            inner_.Break(kind, value);
        }
    }
    void Section(int32_t a, int32_t b, int32_t c) override
    {
        if (first_) {
            inner_.Section(a, b, c);
        }
    }
    void DataError(int32_t code) override { dataError_ = code; }
    void LineSpacing(int32_t a, int32_t b, int32_t c, int32_t d) override
    {
        if (!dropping_) {
            inner_.LineSpacing(a, b, c, d);
        }
    }
    void SubdocBegin(uint32_t kind, uint32_t number, int32_t c) override
    {
        if (first_) {
            inner_.SubdocBegin(kind, number, c);
        } else {
            dropping_ = true;
        }
    }
    void SubdocEnd(uint32_t kind, int32_t b) override
    {
        if (dropping_) {
            dropping_ = false;
        } else {
            inner_.SubdocEnd(kind, b);
        }
    }
    void Property(int32_t code, int32_t v1, int32_t v2, int32_t v3) override
    {
        if (!dropping_) {
            inner_.Property(code, v1, v2, v3);
        }
    }
    void ReadEnded() override { inner_.ReadEnded(); }
    void Gap(const host::Gap &gap) override { inner_.Gap(gap); }

  private:
    CallbackSink &inner_;
    bool first_ = true;
    bool dropping_ = false;
    std::optional<int32_t> dataError_;
};

struct Part {
    uint64_t from = 0;
    uint64_t to = 0;
    size_t gapsBefore = 0; // the gaps listed before this part is read
};

// Where reading can go on after a gap ending at resume, with the next gap
// (or the document's end) at limit.
uint64_t ResumeAt(Stream &input, const Format &format, uint64_t resume, uint64_t limit)
{
    if (SkipsCutAttributes(format)) {
        const std::vector<uint8_t> bytes =
            input.Peek(resume, uint32_t(std::min<uint64_t>(limit - std::min(limit, resume), 8)));
        uint64_t at = resume;
        for (uint8_t b : bytes) {
            if (b >= 0x20 || b == 12 || b == kLineEnd || b == kEndByte) {
                break;
            }
            ++at;
        }
        return at;
    }
    if (format.id != kFirstChoice3) {
        return resume;
    }
    for (uint64_t at = resume; at < limit;) {
        const uint32_t want = uint32_t(std::min<uint64_t>(limit - at, 1u << 16));
        const std::vector<uint8_t> bytes = input.Peek(at, want);
        if (bytes.empty()) {
            break;
        }
        auto end = std::find(bytes.begin(), bytes.end(), kLineEnd);
        if (end != bytes.end()) {
            return at + uint64_t(end - bytes.begin()) + 1;
        }
        at += bytes.size();
    }
    return limit;
}

// What the sink does outside the module's calls: an exception it throws is
// a failed callback, as inside them.
template <typename Call> Result Guarded(Call &&call)
{
    try {
        call();
    } catch (const std::exception &e) {
        return {Status::CallbackFailed, e.what()};
    } catch (...) {
        return {Status::CallbackFailed, "unknown exception"};
    }
    return {};
}

} // namespace

Result GapReader::Read(Stream &input, CallbackSink &sink, const Format &format, const Gaps &gaps)
{
    damageOffset_.reset();
    const uint64_t size = input.Length().value_or(0);
    const uint64_t head = BodyStart(input, format);

    // The gaps that end in the header are listed before the body; each
    // other gap ends a part.
    size_t headerGaps = 0;
    while (headerGaps < gaps.size() && gaps[headerGaps].End() <= head) {
        ++headerGaps;
    }
    std::vector<Part> parts;
    uint64_t from = head;
    for (size_t i = headerGaps; i < gaps.size(); ++i) {
        const Gap &g = gaps[i];
        parts.push_back({from, std::max(from, g.offset), i});
        const uint64_t limit = i + 1 < gaps.size() ? gaps[i + 1].offset : size;
        from = std::max(from,
                        ResumeAt(input, format, std::max(from, g.End()), std::max(limit, g.End())));
    }
    parts.push_back({from, std::max(from, size), gaps.size()});

    PartJoiner joiner(sink);
    size_t listed = 0;
    const auto listUpTo = [&](size_t count) {
        for (; listed < count; ++listed) {
            joiner.Gap(gaps[listed]);
        }
    };
    Result result;
    bool ended = false;
    for (size_t p = 0; p < parts.size() && !ended; ++p) {
        const Part &part = parts[p];
        const bool first = p == 0;
        const bool last = p + 1 == parts.size();
        if (!first) {
            listUpTo(part.gapsBefore);
            if (part.from == part.to && !last) {
                continue;
            }
        }
        SplicedStream piece(input, head, part.from, part.to,
                            !first && DropsFirstLineEnd(format) ? std::optional<uint8_t>(kLineEnd)
                                                                : std::nullopt);
        Document doc(module_);
        doc.SetCancelCheck(cancelCheck_);
        joiner.StartPart(first);
        result = doc.Open(piece, joiner, format);
        if (result && first) {
            result = Guarded([&] { listUpTo(headerGaps); });
        }
        if (result) {
            result = doc.ReadToEnd();
        }
        if (!result && result.status != Status::DataEnded) {
            return result; // an error, or cancelled: nothing more is read
        }
        if (last) {
            if (result.status == Status::DataEnded) {
                damageOffset_ = piece.DocumentOffset(doc.DamageOffset().value_or(*piece.Length()));
            }
            break;
        }
        // A part that ended at its own end byte ends the document; one that
        // ended at the data's end (the gap) goes on with the next part.
        if (result.status == Status::Ok) {
            const uint64_t at = doc.Save().position;
            const uint64_t pieceSize = *piece.Length();
            const std::vector<uint8_t> lastByte =
                pieceSize > 0 ? piece.Peek(pieceSize - 1, 1) : std::vector<uint8_t>{};
            ended = at < pieceSize || (!lastByte.empty() && lastByte[0] == kEndByte);
        }
        result = {};
    }
    const Result delivered = Guarded([&] {
        listUpTo(gaps.size());
        if (result.status == Status::DataEnded) {
            sink.DataError(joiner.DataErrorCode().value_or(0));
        } else {
            sink.Break(VW_BREAK_DOCUMENT, 0);
        }
        sink.ReadEnded();
    });
    return delivered ? result : delivered;
}

} // namespace pfs::host
