// The facts of a document gathered from its events, for the
// characterisation: the page (margins, from the layout the module's state
// block gives at opening), the first tab stops announced, the running lines
// with their alignment and whether each is the header or the footer, the
// attributes that are switched on anywhere, the counts of the body, and
// the embedded commands in the body text (the grammar of
// host/command_text.h, applied to each paragraph, or part of one after a
// page break; running lines hold none).
#ifndef PFS_CLI_DOCUMENT_FACTS_H
#define PFS_CLI_DOCUMENT_FACTS_H

#include "host/events.h"
#include "records/characterization.h"
#include "render/document_counts.h"
#include "render/page/page_counter.h"

#include <optional>
#include <string>
#include <vector>

namespace pfs::cli {

class DocumentFacts final : public host::Sink {
  public:
    // Every event also goes to the page counter: the count of pages is the
    // pages the document lays out to.
    void DocumentBegin(const host::DocumentInfo &info) override;
    void TabStops(const std::vector<host::TabStop> &stops) override;
    void AttributeChange(host::Attribute a, bool on) override;
    void ParagraphAlignment(host::Alignment a) override;
    void Indent(int32_t leftTwips, int32_t firstLineTwips) override
    {
        pages_.Indent(leftTwips, firstLineTwips);
    }
    void LineSpacing(int32_t twips) override { pages_.LineSpacing(twips); }
    void Text(std::string_view utf8) override;
    void Tab() override;
    void PageBreak() override;
    void SubdocBegin(uint32_t number) override;
    void SubdocEnd() override;
    void ParagraphEnd() override;
    void DocumentEnd() override { pages_.DocumentEnd(); }
    void DataError(int32_t code) override { pages_.DataError(code); }

    // Fills the layout, counts and attributes of c; the reads are over.
    void Into(records::Characterization &c);

  private:
    render::DocumentCounter counter_;
    render::page::PageCounter pages_;
    std::optional<host::PageLayout> layout_;
    std::optional<std::vector<host::TabStop>> stops_;
    bool used_[host::kAttributeCount] = {};
    std::vector<records::RunningLine> running_;
    bool inSubdoc_ = false;
    bool lineStarted_ = false; // a paragraph of the running line has text
    // The body text since the last paragraph end or page break, and
    // whether that stretch began right after a page break.
    std::u32string stretch_;
    bool stretchAfterPageBreak_ = false;
    std::vector<records::EmbeddedCommand> commands_; // in order of first use
    void CountCommands();
};

} // namespace pfs::cli

#endif
