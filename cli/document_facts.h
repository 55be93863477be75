// The facts of a document gathered from its events, for the
// characterisation: the page (margins, from the layout the module's state
// block gives at opening), the first tab stops announced, the running lines
// with their alignment and whether each is the header or the footer, the
// attributes that are switched on anywhere, and the counts of the body.
#ifndef PFS_CLI_DOCUMENT_FACTS_H
#define PFS_CLI_DOCUMENT_FACTS_H

#include "host/events.h"
#include "records/characterization.h"
#include "render/document_counts.h"

#include <optional>
#include <vector>

namespace pfs::cli {

class DocumentFacts final : public host::Sink {
  public:
    void DocumentBegin(const host::DocumentInfo &info) override { layout_ = info.layout; }
    void TabStops(const std::vector<host::TabStop> &stops) override;
    void AttributeChange(host::Attribute a, bool on) override;
    void ParagraphAlignment(host::Alignment a) override;
    void Text(std::string_view utf8) override;
    void Tab() override;
    void PageBreak() override { counter_.PageBreak(); }
    void SubdocBegin(uint32_t number) override;
    void SubdocEnd() override;
    void ParagraphEnd() override;

    // Fills the layout, counts and attributes of c.
    void Into(records::Characterization &c) const;

  private:
    render::DocumentCounter counter_;
    std::optional<host::PageLayout> layout_;
    std::optional<std::vector<host::TabStop>> stops_;
    bool used_[host::kAttributeCount] = {};
    std::vector<records::RunningLine> running_;
    bool inSubdoc_ = false;
    bool lineStarted_ = false; // a paragraph of the running line has text
};

} // namespace pfs::cli

#endif
