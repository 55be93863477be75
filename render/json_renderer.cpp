#include "json_renderer.h"

#include "utf8.h"

#include <string>

namespace pfs::render {
namespace {

using json = nlohmann::ordered_json;

std::string_view AttributeJsonName(host::Attribute a)
{
    switch (a) {
    case host::Attribute::Bold:
        return "bold";
    case host::Attribute::Underline:
        return "underline";
    case host::Attribute::Flag04:
        return "flag04";
    case host::Attribute::Flag08:
        return "flag08";
    case host::Attribute::Flag10:
        return "flag10";
    }
    return "unknown";
}

std::string_view AlignmentJsonName(host::Alignment a)
{
    switch (a) {
    case host::Alignment::Right:
        return "right";
    case host::Alignment::Center:
        return "center";
    case host::Alignment::Left:
        break;
    }
    return "left";
}

json AttributesJson(AttributeSet set)
{
    json list = json::array();
    for (int i = 0; i < host::kAttributeCount; ++i) {
        const auto a = static_cast<host::Attribute>(i);
        if (Has(set, a)) {
            list.push_back(AttributeJsonName(a));
        }
    }
    return list;
}

std::string Dump(const json &value)
{
    // Ill-formed UTF-8 becomes U+FFFD rather than an exception.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace

json TabStopsJson(const std::vector<host::TabStop> &stops)
{
    json list = json::array();
    for (const host::TabStop &stop : stops) {
        json entry = {{"position", stop.positionTwips},
                      {"align", stop.decimal ? "decimal" : "left"}};
        if (stop.decimal) {
            std::string c;
            AppendUtf8(c, stop.alignChar != 0 ? stop.alignChar : U'.');
            entry["char"] = c;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

json ParagraphJson(const Paragraph &paragraph)
{
    json runs = json::array();
    for (const Piece &piece : paragraph.pieces) {
        if (piece.isTab) {
            runs.push_back({{"type", "tab"}, {"attributes", AttributesJson(piece.attributes)}});
        } else {
            runs.push_back({{"type", "text"},
                            {"text", piece.text},
                            {"attributes", AttributesJson(piece.attributes)}});
        }
    }
    const ParagraphFormat &f = paragraph.format;
    json p = {{"type", "paragraph"},
              {"alignment", AlignmentJsonName(f.alignment)},
              {"indent", {{"left", f.leftTwips}, {"firstLine", f.firstLineTwips}}},
              {"lineSpacing", f.lineSpacingTwips},
              {"runs", std::move(runs)}};
    if (paragraph.continuation) {
        p["continuation"] = true;
    }
    return p;
}

JsonRenderer::JsonRenderer(std::ostream &out) : out_(out) {}

void JsonRenderer::OnDocumentBegin(const host::DocumentInfo &info)
{
    format_ = {{"id", info.formatId}, {"name", info.formatName}};
}

void JsonRenderer::OnTabStops(const std::vector<host::TabStop> &stops)
{
    if (!layoutWritten_) {
        layoutStops_ = stops;
    } else if (stops != layoutStops_) {
        // Only a change is an entry; the same stops come again at every read.
        layoutStops_ = stops;
        WriteBodyEntry({{"type", "tabStops"}, {"stops", TabStopsJson(stops)}});
    }
}

void JsonRenderer::WriteLayout()
{
    if (layoutWritten_) {
        return;
    }
    layoutWritten_ = true;
    const json layout = {
        {"unit", "twip"}, {"tabStops", TabStopsJson(layoutStops_)}, {"running", running_}};
    out_ << "{\"version\":" << kSchemaVersion
         << ",\"generator\":\"pfsconv\",\n\"format\":" << Dump(format_)
         << ",\n\"layout\":" << Dump(layout) << ",\n\"body\":[";
    running_ = json::array();
}

void JsonRenderer::WriteBodyEntry(const json &entry)
{
    WriteLayout();
    out_ << (firstBodyEntry_ ? "\n" : ",\n") << Dump(entry);
    firstBodyEntry_ = false;
}

void JsonRenderer::OnSubdocBegin(uint32_t number)
{
    subdoc_ = {{"number", number}, {"paragraphs", json::array()}};
    inSubdoc_ = true;
}

void JsonRenderer::OnSubdocEnd()
{
    inSubdoc_ = false;
    if (!layoutWritten_) {
        running_.push_back(std::move(subdoc_));
    } else {
        // Running lines delivered after the body began stand where they came.
        json entry = std::move(subdoc_);
        entry["type"] = "running";
        WriteBodyEntry(entry);
    }
    subdoc_ = json();
}

void JsonRenderer::OnParagraph(const Paragraph &paragraph)
{
    if (inSubdoc_) {
        subdoc_["paragraphs"].push_back(ParagraphJson(paragraph));
    } else {
        WriteBodyEntry(ParagraphJson(paragraph));
    }
}

void JsonRenderer::OnPageBreak(bool inSubdoc)
{
    const json entry = {{"type", "pageBreak"}};
    if (inSubdoc && inSubdoc_) {
        subdoc_["paragraphs"].push_back(entry);
    } else {
        WriteBodyEntry(entry);
    }
}

void JsonRenderer::OnDocumentEnd(std::optional<int32_t> dataError)
{
    WriteLayout();
    json end = {{"complete", !dataError.has_value()}};
    if (dataError) {
        end["dataError"] = *dataError;
    }
    out_ << (firstBodyEntry_ ? "" : "\n") << "],\n\"end\":" << Dump(end) << "}\n";
    out_.flush();
}

} // namespace pfs::render
