/*
 * Gathers running lines from the sub-documents and breaks body paragraphs, gaps and the damage
 * note into lines, which pass one by one through the page rule. When the rule begins a new page,
 * the current one takes its running lines and goes to OnPage. The geometry and the rule are set at
 * the document's opening, before any line is broken.
 */
#include "page/page_builder.h"

namespace pfs::render::page {

void PageBuilder::OnDocumentBegin(const host::DocumentInfo &info)
{
    layout_ = info.layout;
    // An offset given through SetDataEnd before the opening is kept; the data size is the
    // fallback.
    if (!dataEnd_) {
        dataEnd_ = info.dataSize;
    }
    geometry_ = GeometryOf(layout_);
    rule_ = PageRule(geometry_.bodyLines);
    OnBegin(info, geometry_);
}

void PageBuilder::OnSubdocBegin(uint32_t /*number*/)
{
    // subdocs_ still counts the groups before this one, so the first is asked about as 0.
    const bool footer = geometry_.fromDocument && layout_ &&
                        host::KindOfRunning(*layout_, subdocs_) == host::RunningKind::Footer;
    ++subdocs_;
    running_ = footer ? &footer_ : &header_;
}

void PageBuilder::OnSubdocEnd()
{
    running_ = nullptr;
}

void PageBuilder::OnParagraph(const Paragraph &paragraph)
{
    if (paragraph.inSubdoc) {
        if (running_ != nullptr && options_.headerFooter) {
            for (Line &l : BreakParagraph(paragraph, geometry_, {options_.dropCommands, false})) {
                running_->push_back(std::move(l));
            }
        }
        return;
    }
    const BreakOptions o{options_.dropCommands, afterPageBreak_};
    afterPageBreak_ = false;
    AddBodyLines(BreakParagraph(paragraph, geometry_, o), false);
}

void PageBuilder::AddBodyLines(std::vector<Line> lines, bool damageNote)
{
    paragraphPage_ = page_.number;
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].damageNote = damageNote;
        AddBodyLine(std::move(lines[i]));
        // If the first line ends page 3, the number noted is 4; later lines leave it alone.
        if (i == 0) {
            paragraphPage_ = page_.number; // the first line may have begun a page
        }
    }
}

void PageBuilder::AddBodyLine(Line line)
{
    if (rule_.BeginsPage(line.height)) {
        EndPage();
    }
    page_.body.push_back(std::move(line));
}

void PageBuilder::OnPageBreak(bool inSubdoc)
{
    if (inSubdoc) {
        return;
    }
    if (rule_.EndsPageAtBreak()) {
        EndPage();
    }
    // Set even when the break ends no page, as the next paragraph still follows a break.
    afterPageBreak_ = true;
}

void PageBuilder::EndPage()
{
    // Copied, not moved, since the next page needs them again.
    page_.header = header_;
    page_.footer = footer_;
    OnPage(page_);
    const int32_t next = page_.number + 1;
    page_ = Page{};
    page_.number = next;
}

void PageBuilder::OnGap(const host::Gap &gap)
{
    // The unreadable range as one line of the body, styled as the damage
    // note; the page rule counts it as any other line.
    Paragraph note;
    note.pieces.push_back(Piece{false, 0, host::GapNote(gap)});
    AddBodyLines(BreakParagraph(note, geometry_), true);
    afterPageBreak_ = false;
}

void PageBuilder::OnDocumentEnd(std::optional<int32_t> dataError)
{
    if (dataError) {
        Paragraph note;
        note.pieces.push_back(Piece{false, 0, DamageNote(dataEnd_)});
        // Added line by line, so that PageOfLastParagraph stays at the last paragraph or gap.
        for (Line &l : BreakParagraph(note, geometry_)) {
            l.damageNote = true;
            AddBodyLine(std::move(l));
        }
    }
    if (rule_.LastPageOpen()) {
        EndPage();
    }
    OnEnd(dataError.has_value());
}

} // namespace pfs::render::page
