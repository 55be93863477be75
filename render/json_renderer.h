// JSON renderer: the document as one JSON object in the schema of
// docs/json-schema.md. Every value is made by nlohmann-json, so the output
// is valid JSON for any input. The body is written as it comes, one entry
// per line; the layout part before it holds the tab stops and the running
// lines delivered before the first body entry.
#ifndef PFS_RENDER_JSON_RENDERER_H
#define PFS_RENDER_JSON_RENDERER_H

#include "document_counts.h"
#include "page/page_counter.h"
#include "paragraph_collector.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

namespace pfs::render {

class JsonRenderer : public ParagraphCollector {
  public:
    explicit JsonRenderer(std::ostream &out, bool dropCommands = false);

    static constexpr int kSchemaVersion = 1;

  protected:
    void OnDocumentBegin(const host::DocumentInfo &info) override;
    void OnTabStops(const std::vector<host::TabStop> &stops) override;
    void OnParagraph(const Paragraph &paragraph) override;
    void OnPageBreak(bool inSubdoc) override;
    void OnSubdocBegin(uint32_t number) override;
    void OnSubdocEnd() override;
    void OnDocumentEnd(std::optional<int32_t> dataError) override;
    void OnGap(const host::Gap &gap) override;

  private:
    void WriteLayout();
    void WriteBodyEntry(const nlohmann::ordered_json &entry);

    std::ostream &out_;
    bool dropCommands_;
    bool afterPageBreak_ = false;
    std::string entry_; // the body paragraph being written, reused
    nlohmann::ordered_json format_;
    nlohmann::ordered_json page_;
    std::optional<host::PageLayout> layout_;
    std::optional<uint64_t> dataSize_;
    uint64_t gaps_ = 0; // unreadable ranges shown in the body
    uint32_t subdocs_ = 0;
    std::vector<host::TabStop> layoutStops_;
    nlohmann::ordered_json running_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json subdoc_; // the running sub-document being gathered
    bool inSubdoc_ = false;
    bool layoutWritten_ = false;
    bool firstBodyEntry_ = true;
    DocumentCounter counter_;
    page::PageCounter pages_;
};

// The JSON forms of the schema, for the renderer and its tests.
nlohmann::ordered_json TabStopsJson(const std::vector<host::TabStop> &stops);
nlohmann::ordered_json ParagraphJson(const Paragraph &paragraph);

// Appends ParagraphJson(paragraph) as the renderer writes it (compact, raw
// UTF-8), made without building the JSON value: a body paragraph is written
// at the cost of its characters, not of a tree of allocations.
void AppendParagraphJson(std::string &out, const Paragraph &paragraph);

} // namespace pfs::render

#endif
