/*
 * Builds a document's facts from its events, passing each one first to the page counter. Text and
 * tabs then go either to the current running line or to the body stretch, depending on whether a
 * SubdocBegin is still open, and to the document counter. The body stretch is searched for
 * commands and emptied at each paragraph end and page break. Into comes once, after the last
 * event, as it finishes the page count and searches the stretch left over.
 */
#include "cli/document_facts.h"

#include "host/command_text.h"
#include "host/page_layout.h"
#include "render/page/page_geometry.h"
#include "text/utf8.h"

#include <algorithm>

namespace pfs::cli {

void DocumentFacts::DocumentBegin(const host::DocumentInfo &info)
{
    layout_ = info.layout;
    pages_.DocumentBegin(info);
}

void DocumentFacts::TabStops(const std::vector<host::TabStop> &stops)
{
    pages_.TabStops(stops);
    // The stops in force at the start: every read announces them again.
    if (!stops_) {
        stops_ = stops;
    }
}

void DocumentFacts::AttributeChange(host::Attribute a, bool on)
{
    pages_.AttributeChange(a, on);
    if (on) {
        // Never cleared again, so one use anywhere is enough. The attribute's value is the index
        // and must stay below kAttributeCount.
        used_[static_cast<int>(a)] = true;
    }
}

void DocumentFacts::ParagraphAlignment(host::Alignment a)
{
    pages_.ParagraphAlignment(a);
    if (inSubdoc_ && !running_.empty()) {
        // Each change replaces the one before, so a running line of several paragraphs keeps the
        // last alignment announced inside it, or "left" if there was none.
        running_.back().alignment = std::string(host::AlignmentName(a));
    }
}

void DocumentFacts::Text(std::string_view utf8)
{
    pages_.Text(utf8);
    if (inSubdoc_) {
        running_.back().text += utf8;
        lineStarted_ = true;
    } else {
        // Kept as code points because CountCommands uses the spans from FindCommands as indexes
        // into stretch_.
        text::ForEachCodePoint(utf8, [&](char32_t c) { stretch_ += c; });
    }
    counter_.Text(utf8);
}

void DocumentFacts::Tab()
{
    pages_.Tab();
    if (inSubdoc_) {
        running_.back().text += '\t';
    } else {
        stretch_ += U'\t';
    }
    counter_.Tab();
}

void DocumentFacts::CountCommands()
{
    for (const host::CommandSpan &s : host::FindCommands(stretch_, stretchAfterPageBreak_)) {
        const std::string name(
            host::CommandName(std::u32string_view(stretch_).substr(s.begin, s.end - s.begin)));
        // A name seen twice in one stretch and once in a later one ends as a single entry with
        // count 3, at the place of its first use.
        auto known =
            std::find_if(commands_.begin(), commands_.end(),
                         [&](const records::EmbeddedCommand &e) { return e.name == name; });
        if (known == commands_.end()) {
            commands_.push_back({name, 1});
        } else {
            ++known->count;
        }
    }
    stretch_.clear();
    stretchAfterPageBreak_ = false;
}

void DocumentFacts::SubdocBegin(uint32_t number)
{
    pages_.SubdocBegin(number);
    std::string kind;
    if (layout_) {
        // The index is the size before the push below, so the first running line is number 0
        // whatever its subdocument number. Without a layout kind stays empty.
        kind = host::KindOfRunning(*layout_, uint32_t(running_.size())) == host::RunningKind::Header
                   ? "header"
                   : "footer";
    }
    running_.push_back({number, kind, "left", {}});
    inSubdoc_ = true;
    lineStarted_ = false;
    counter_.SubdocBegin();
}

void DocumentFacts::SubdocEnd()
{
    pages_.SubdocEnd();
    inSubdoc_ = false;
    // The group's last line ends with its paragraph end: no line follows.
    if (!running_.empty() && !running_.back().text.empty() && running_.back().text.back() == '\n') {
        // Only one line end goes: "A\nB\n" becomes "A\nB", and an empty last paragraph still
        // leaves its own.
        running_.back().text.pop_back();
    }
    counter_.SubdocEnd();
}

void DocumentFacts::ParagraphEnd()
{
    pages_.ParagraphEnd();
    if (inSubdoc_) {
        running_.back().text += '\n';
    } else {
        CountCommands();
    }
    counter_.ParagraphEnd();
}

void DocumentFacts::PageBreak()
{
    pages_.PageBreak();
    if (!inSubdoc_) {
        CountCommands();
        // Set after CountCommands, which resets it.
        stretchAfterPageBreak_ = true;
    }
    counter_.PageBreak();
}

void DocumentFacts::Into(records::Characterization &c)
{
    pages_.Finish();
    // The page total must be in the counter before Counts() is read below.
    counter_.SetPages(pages_.Pages());
    // Only the document's own page: without a layout the renderers' fallback
    // page is theirs, not a fact of the document.
    if (layout_) {
        const render::page::PageGeometry g = render::page::GeometryOf(layout_);
        c.margins = records::Margins{g.topMarginTwips, g.bottomMarginTwips, g.LeftMarginTwips(),
                                     g.RightMarginTwips()};
    }
    for (const host::TabStop &stop : stops_.value_or(std::vector<host::TabStop>{})) {
        std::string alignChar;
        if (stop.decimal) {
            // A decimal stop without a character of its own gets a full stop; for other stops the
            // string stays empty.
            text::AppendUtf8(alignChar, stop.alignChar != 0 ? stop.alignChar : U'.');
        }
        c.tabStops.push_back({stop.positionTwips, stop.decimal, alignChar});
    }
    c.runningLines = running_;
    CountCommands(); // a last paragraph without its end
    c.embeddedCommands = commands_;
    c.counts = counter_.Counts();
    for (int i = 0; i < host::kAttributeCount; ++i) {
        if (used_[i]) {
            c.attributes.emplace_back(host::AttributeName(static_cast<host::Attribute>(i)));
        }
    }
}

} // namespace pfs::cli
