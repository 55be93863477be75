// What pfsfilter.read() gives: the document as paragraphs of runs, its
// running lines and its text, gathered in one read. ModelRenderer is a
// renderer of the converter: it hands every event to the text renderer (so
// that Document.text is byte for byte pfsconv's -t text, --layout included)
// and to a paragraph collector that builds the model.
#ifndef PFS_PYTHON_DOCUMENT_MODEL_H
#define PFS_PYTHON_DOCUMENT_MODEL_H

#include "host/gaps/gap.h"
#include "host/page_layout.h"
#include "render/document_counts.h"
#include "render/page/page_counter.h"
#include "render/paragraph_collector.h"
#include "render/renderer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pfs::python {

struct RunData {
    std::string text; // a tab is "\t"
    render::AttributeSet attributes = 0;
    bool command = false; // embedded command text (*NEW PAGE*, ...)
};

// A paragraph of the body, or an unreadable range between paragraphs (gap
// set; the rest unused).
struct ParagraphData {
    std::optional<host::Gap> gap;
    std::vector<RunData> runs;
    host::Alignment alignment = host::Alignment::Left;
    int32_t leftTwips = 0;
    int32_t firstLineTwips = 0;
    int32_t lineSpacingTwips = 240;
    bool pageBreakBefore = false;
    // The laid-out page (from 1) its first line is printed on, as pfsconv
    // -t text --layout and the PDF lay it out.
    int32_t page = 1;
};

struct RunningLineData {
    std::optional<std::string> kind; // "header", "footer"; none when not known
    std::string text;
    host::Alignment alignment = host::Alignment::Left;
    bool bold = false;      // all of its text
    bool underline = false; // all of its text
};

struct DocumentModel {
    std::vector<ParagraphData> paragraphs;
    std::vector<RunningLineData> runningLines;
    // The page as the document set it at opening, when it is known.
    std::optional<host::PageLayout> layout;
    // The document's length in bytes, where the input knows it.
    std::optional<uint64_t> dataSize;
    // The body's counts, as the JSON output gives them (pages laid out).
    render::DocumentCounts counts;
};

// Embedded commands are found as the converter's renderers find them
// (host/command_text.h), in a paragraph's text; with dropCommands their runs
// are left out, as the text output leaves them out.
class ModelCollector final : public render::ParagraphCollector {
  public:
    ModelCollector(DocumentModel &model, bool dropCommands)
        : model_(model), dropCommands_(dropCommands), pages_(dropCommands)
    {
        CountInto(&counter_);
    }

  protected:
    void OnDocumentBegin(const host::DocumentInfo &info) override;
    void OnParagraph(const render::Paragraph &paragraph) override;
    void OnPageBreak(bool inSubdoc) override;
    void OnSubdocBegin(uint32_t number) override;
    void OnSubdocEnd() override {}
    void OnDocumentEnd(std::optional<int32_t> dataError) override;
    void OnGap(const host::Gap &gap) override;

  private:
    // The paragraph's runs, split where embedded commands begin and end.
    std::vector<RunData> Runs(const render::Paragraph &paragraph, bool afterPageBreak) const;

    DocumentModel &model_;
    bool dropCommands_;
    bool breakPending_ = false;
    uint32_t subdocs_ = 0;            // running line groups delivered so far
    std::optional<std::string> kind_; // of the open group
    // The counts, as the JSON renderer takes them.
    render::DocumentCounter counter_;
    render::page::PageCounter pages_;
};

class ModelRenderer final : public render::EventRenderer {
  public:
    ModelRenderer(render::Output &out, const render::RenderOptions &options, DocumentModel &model);

    void DocumentBegin(const host::DocumentInfo &info) override;
    void TabStops(const std::vector<host::TabStop> &stops) override;
    void AttributeChange(host::Attribute a, bool on) override;
    void ParagraphAlignment(host::Alignment a) override;
    void Indent(int32_t leftTwips, int32_t firstLineTwips) override;
    void LineSpacing(int32_t twips) override;
    void Text(std::string_view utf8) override;
    void Tab() override;
    void PageBreak() override;
    void SubdocBegin(uint32_t number) override;
    void SubdocEnd() override;
    void ParagraphEnd() override;
    void DocumentEnd() override;
    void DataError(int32_t code) override;
    // The text shows the gap's note; the paragraphs end before it.
    void Gap(const host::Gap &gap) override;
    bool Finish() override;

  private:
    // pfsconv's text renderer, plain or laid out (RenderOptions::layout),
    // given the events this renderer's collector makes.
    std::unique_ptr<render::Renderer> textRenderer_;
    host::Sink &text_;
    ModelCollector model_;
};

} // namespace pfs::python

#endif
