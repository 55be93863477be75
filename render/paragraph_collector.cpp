#include "paragraph_collector.h"

namespace pfs::render {

void ParagraphCollector::EnsureBegun()
{
    if (!begun_) {
        begun_ = true;
        OnDocumentBegin(host::DocumentInfo{});
    }
}

void ParagraphCollector::DocumentBegin(const host::DocumentInfo &info)
{
    if (begun_) {
        return;
    }
    begun_ = true;
    OnDocumentBegin(info);
}

void ParagraphCollector::TabStops(const std::vector<host::TabStop> &stops)
{
    if (ended_) {
        return;
    }
    EnsureBegun();
    tabStops_ = stops;
    OnTabStops(tabStops_);
}

void ParagraphCollector::AttributeChange(host::Attribute a, bool on)
{
    if (static_cast<int>(a) >= host::kAttributeCount) {
        return;
    }
    if (on) {
        attributes_ |= AttributeBit(a);
    } else {
        attributes_ &= static_cast<AttributeSet>(~AttributeBit(a));
    }
}

void ParagraphCollector::ParagraphAlignment(host::Alignment a)
{
    format_.alignment = a;
}

void ParagraphCollector::Indent(int32_t leftTwips, int32_t firstLineTwips)
{
    format_.leftTwips = leftTwips;
    format_.firstLineTwips = firstLineTwips;
}

void ParagraphCollector::LineSpacing(int32_t twips)
{
    // A spacing of zero or less would stack the lines on one another.
    if (twips > 0) {
        format_.lineSpacingTwips = twips;
    }
}

void ParagraphCollector::Text(std::string_view utf8)
{
    if (ended_ || utf8.empty()) {
        return;
    }
    if (counter_ != nullptr) {
        counter_->Text(utf8);
    }
    EnsureBegun();
    text_.append(utf8);
    if (runs_.empty() || runs_.back().kind != RunKind::Text ||
        runs_.back().attributes != attributes_) {
        runs_.push_back(Run{0, attributes_, RunKind::Text});
    }
    runs_.back().end = static_cast<uint32_t>(text_.size());
    HandOnIfLong();
}

void ParagraphCollector::Tab()
{
    if (ended_) {
        return;
    }
    if (counter_ != nullptr) {
        counter_->Tab();
    }
    EnsureBegun();
    runs_.push_back(Run{static_cast<uint32_t>(text_.size()), attributes_, RunKind::Tab});
    HandOnIfLong();
}

void ParagraphCollector::HandOnIfLong()
{
    if (runs_.size() >= kMaxHeldRuns || text_.size() >= kMaxHeldBytes) {
        Flush(false);
    }
}

// Hands on runs [first, last) as one part, whose text begins at textBegin.
void ParagraphCollector::EmitPart(size_t first, size_t last, uint32_t textBegin)
{
    out_.pieces.clear();
    out_.pieces.reserve(last - first);
    uint32_t begin = textBegin;
    for (size_t i = first; i < last; ++i) {
        const Run &run = runs_[i];
        if (run.kind == RunKind::Tab) {
            out_.pieces.push_back(Piece{true, run.attributes, {}});
        } else {
            out_.pieces.push_back(
                Piece{false, run.attributes, text_.substr(begin, run.end - begin)});
        }
        begin = run.end;
    }
    out_.format = format_;
    out_.tabStops = tabStops_;
    out_.continuation = partEmitted_;
    out_.inSubdoc = inSubdoc_;
    OnParagraph(out_);
    out_.pieces.clear();
    partEmitted_ = true;
}

// Hands on what is held, with the page breaks inside it. At the paragraph's
// end, what follows the last page break is dropped only when it is empty
// and a part before it was handed on: the paragraph ended with the break.
// Before its end (a long paragraph), the paragraph stays open: what comes
// next continues it.
void ParagraphCollector::Flush(bool paragraphEnds)
{
    size_t first = 0;
    uint32_t textBegin = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].kind != RunKind::Break) {
            continue;
        }
        if (i > first) {
            EmitPart(first, i, textBegin);
        }
        OnPageBreak(inSubdoc_);
        first = i + 1;
        textBegin = runs_[i].end;
    }
    if (first < runs_.size() || (paragraphEnds && !partEmitted_)) {
        EmitPart(first, runs_.size(), textBegin);
    }
    runs_.clear();
    text_.clear();
    if (paragraphEnds) {
        partEmitted_ = false;
    }
}

void ParagraphCollector::ParagraphEnd()
{
    if (ended_) {
        return;
    }
    if (counter_ != nullptr) {
        counter_->ParagraphEnd();
    }
    EnsureBegun();
    Flush(true);
    // Indentation is the ended paragraph's own (see host::Sink::Indent).
    format_.leftTwips = 0;
    format_.firstLineTwips = 0;
}

void ParagraphCollector::PageBreak()
{
    if (ended_) {
        return;
    }
    if (counter_ != nullptr) {
        counter_->PageBreak();
    }
    EnsureBegun();
    if (runs_.empty() && !partEmitted_) {
        OnPageBreak(inSubdoc_); // between paragraphs
        return;
    }
    runs_.push_back(Run{static_cast<uint32_t>(text_.size()), attributes_, RunKind::Break});
    HandOnIfLong();
}

void ParagraphCollector::FlushIfPending()
{
    if (!runs_.empty() || partEmitted_) {
        Flush(true);
    }
}

void ParagraphCollector::SubdocBegin(uint32_t number)
{
    if (ended_) {
        return;
    }
    if (counter_ != nullptr) {
        counter_->SubdocBegin();
    }
    EnsureBegun();
    FlushIfPending();
    if (inSubdoc_) {
        OnSubdocEnd();
    }
    inSubdoc_ = true;
    OnSubdocBegin(number);
}

void ParagraphCollector::SubdocEnd()
{
    if (ended_ || !inSubdoc_) {
        return;
    }
    if (counter_ != nullptr) {
        counter_->SubdocEnd();
    }
    FlushIfPending();
    inSubdoc_ = false;
    OnSubdocEnd();
}

void ParagraphCollector::End(std::optional<int32_t> dataError)
{
    if (ended_) {
        return;
    }
    EnsureBegun();
    // The last line may have no paragraph end (the end byte can stand in
    // the middle of a line), and what was read before damage is kept.
    FlushIfPending();
    if (inSubdoc_) {
        inSubdoc_ = false;
        OnSubdocEnd();
    }
    ended_ = true;
    OnDocumentEnd(dataError);
}

void ParagraphCollector::DocumentEnd()
{
    End(std::nullopt);
}

void ParagraphCollector::DataError(int32_t code)
{
    End(code);
}

void ParagraphCollector::Gap(const host::Gap &gap)
{
    if (ended_) {
        return;
    }
    EnsureBegun();
    FlushIfPending();
    OnGap(gap);
}

void ParagraphCollector::Finish()
{
    End(std::nullopt);
}

} // namespace pfs::render
