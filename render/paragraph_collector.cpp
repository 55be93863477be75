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
    if (pending_.empty() || pending_.back().isTab || pending_.back().attributes != attributes_) {
        pending_.push_back(Piece{false, attributes_, {}});
    }
    pending_.back().text.append(utf8);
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
    pending_.push_back(Piece{true, attributes_, {}});
}

void ParagraphCollector::EmitPart(std::vector<Piece> &pieces)
{
    out_.pieces = std::move(pieces);
    out_.format = format_;
    out_.tabStops = tabStops_;
    out_.continuation = partEmitted_;
    out_.inSubdoc = inSubdoc_;
    OnParagraph(out_);
    out_.pieces.clear();
    pieces.clear();
    partEmitted_ = true;
}

// Hands on the paragraph gathered so far, with the page breaks inside it.
// What follows the last page break is dropped only when it is empty and a
// part before it was handed on: the paragraph ended with the break.
void ParagraphCollector::Flush()
{
    for (Held &h : held_) {
        if (h.isBreak) {
            OnPageBreak(inSubdoc_);
        } else {
            EmitPart(h.pieces);
        }
    }
    const bool brokenBefore = !held_.empty();
    held_.clear();
    if (!pending_.empty() || !brokenBefore || !partEmitted_) {
        EmitPart(pending_);
    }
    partEmitted_ = false;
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
    Flush();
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
    if (pending_.empty() && held_.empty()) {
        OnPageBreak(inSubdoc_); // between paragraphs
        return;
    }
    if (!pending_.empty()) {
        held_.push_back(Held{std::move(pending_), false});
        pending_.clear();
    }
    held_.push_back(Held{{}, true});
}

void ParagraphCollector::FlushIfPending()
{
    if (!pending_.empty() || !held_.empty()) {
        Flush();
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

void ParagraphCollector::Finish()
{
    End(std::nullopt);
}

} // namespace pfs::render
