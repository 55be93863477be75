/*
 * Writes a document to a stream as JSON while it is being read: format and layout first, then the
 * body array, then an end object. Tab stops and running lines that arrive before the first body
 * entry are held back, because they belong in the layout, which goes out once, just ahead of that
 * entry. After that, body entries go straight to the stream, one to a line, while a sub-document
 * is gathered as a JSON tree until it closes. Page and word tallies run alongside and are reported
 * at the end.
 */
#include "json_renderer.h"

#include "page/command_filter.h"
#include "page/page_geometry.h"
#include "render/generator.h"
#include "text/utf8.h"

#include <string>

namespace pfs::render {
namespace {

using json = nlohmann::ordered_json;

json AttributesJson(AttributeSet set)
{
    json list = json::array();
    for (int i = 0; i < host::kAttributeCount; ++i) {
        const auto a = static_cast<host::Attribute>(i);
        if (Has(set, a)) {
            list.push_back(host::AttributeName(a));
        }
    }
    return list;
}

// The indent of -1 puts the whole value on one line, which the line-per-entry body relies on.
std::string Dump(const json &value)
{
    // Ill-formed UTF-8 becomes U+FFFD rather than an exception.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A JSON string as nlohmann-json dumps it without ensure_ascii: '"', '\\'
// and the control characters escaped, everything else as it stands. Text
// that is not well-formed UTF-8 is left to nlohmann-json, whose replacement
// of the ill-formed bytes stays the one rule.
void AppendJsonString(std::string &out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // This pass only checks the text. Nothing has been appended to out yet, so the fallback can
    // write the complete string without leaving half of one behind.
    for (size_t pos = 0; pos < text.size();) {
        const size_t at = pos;
        if (static_cast<unsigned char>(text[pos]) >= 0x80) {
            const char32_t c = text::NextCodePoint(text, pos);
            // The decoder returns U+FFFD for bad bytes, but the text may also hold a genuine
            // U+FFFD. Comparing the bytes consumed with its three-byte encoding tells them apart.
            if (c == text::kReplacementChar && text.substr(at, pos - at) != "\xEF\xBF\xBD") {
                out += Dump(json(std::string(text)));
                return;
            }
        } else {
            ++pos;
        }
    }
    out += '"';
    size_t plain = 0; // start of the bytes not yet copied
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b != '"' && b != '\\') {
            continue;
        }
        // Copies the run of ordinary bytes before this one in a single append; plain then skips
        // the byte being escaped.
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (b) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
            break;
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

// Text counterpart of AttributesJson: the same names in the same order, appended without building
// a tree. The names are not escaped, so they must not contain quotes, backslashes or control
// characters.
void AppendAttributesJson(std::string &out, AttributeSet set)
{
    out += '[';
    bool first = true;
    for (int i = 0; i < host::kAttributeCount; ++i) {
        const auto a = static_cast<host::Attribute>(i);
        if (Has(set, a)) {
            out += first ? "\"" : ",\"";
            out += host::AttributeName(a);
            out += '"';
            first = false;
        }
    }
    out += ']';
}

} // namespace

// Builds the text directly for body paragraphs, sparing a JSON tree for each. Its keys and their
// order match ParagraphJson, which serves sub-documents; a change to one has to be made in the
// other, or the two kinds of paragraph will differ in the output.
void AppendParagraphJson(std::string &out, const Paragraph &paragraph)
{
    const ParagraphFormat &f = paragraph.format;
    out += "{\"type\":\"paragraph\",\"alignment\":\"";
    out += host::AlignmentName(f.alignment);
    out += "\",\"indent\":{\"left\":";
    out += std::to_string(f.leftTwips);
    out += ",\"firstLine\":";
    out += std::to_string(f.firstLineTwips);
    out += "},\"lineSpacing\":";
    out += std::to_string(f.lineSpacingTwips);
    out += ",\"runs\":[";
    bool first = true;
    for (const Piece &piece : paragraph.pieces) {
        out += first ? "{\"type\":" : ",{\"type\":";
        first = false;
        if (piece.isTab) {
            out += "\"tab\"";
        } else {
            out += "\"text\",\"text\":";
            AppendJsonString(out, piece.text);
        }
        out += ",\"attributes\":";
        AppendAttributesJson(out, piece.attributes);
        out += '}';
    }
    out += ']';
    if (paragraph.continuation) {
        out += ",\"continuation\":true";
    }
    out += '}';
}

json TabStopsJson(const std::vector<host::TabStop> &stops)
{
    json list = json::array();
    for (const host::TabStop &stop : stops) {
        json entry = {{"position", stop.positionTwips},
                      {"align", stop.decimal ? "decimal" : "left"}};
        if (stop.decimal) {
            std::string c;
            // A decimal stop with no alignment character of its own (zero) is reported with a full
            // stop, so "char" is present for each decimal stop and absent for left ones.
            text::AppendUtf8(c, stop.alignChar != 0 ? stop.alignChar : U'.');
            entry["char"] = c;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

// Tree form of a paragraph, needed where the result is stored inside a sub-document rather than
// written at once.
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
              {"alignment", host::AlignmentName(f.alignment)},
              {"indent", {{"left", f.leftTwips}, {"firstLine", f.firstLineTwips}}},
              {"lineSpacing", f.lineSpacingTwips},
              {"runs", std::move(runs)}};
    if (paragraph.continuation) {
        p["continuation"] = true;
    }
    return p;
}

JsonRenderer::JsonRenderer(std::ostream &out, bool dropCommands)
    : out_(out), dropCommands_(dropCommands), pages_(dropCommands)
{
    CountInto(&counter_);
}

void JsonRenderer::OnDocumentBegin(const host::DocumentInfo &info)
{
    const SourceFormat source = SourceFormatOf(info.formatId, info.formatName);
    format_ = {{"id", info.formatId},
               {"name", info.formatName},
               {"version", source.version},
               {"puid", source.puid.empty() ? json(nullptr) : json(source.puid)}};
    layout_ = info.layout;
    dataSize_ = info.dataSize;
    pages_.Begin(info);
    // Geometry is worked out from layout_, so this has to follow its assignment above.
    const page::PageGeometry g = page::GeometryOf(layout_);
    page_ = {{"fromDocument", g.fromDocument},      {"paperWidth", g.paperWidthTwips},
             {"paperHeight", g.paperHeightTwips},   {"leftMargin", g.LeftMarginTwips()},
             {"rightMargin", g.RightMarginTwips()}, {"topMargin", g.topMarginTwips},
             {"bottomMargin", g.bottomMarginTwips}, {"textColumns", g.textColumns},
             {"linesPerPage", g.bodyLines}};
}

void JsonRenderer::OnTabStops(const std::vector<host::TabStop> &stops)
{
    // Until the layout is written, a later set of stops simply replaces the earlier one, and the
    // last set becomes the layout's.
    if (!layoutWritten_) {
        layoutStops_ = stops;
    } else if (stops != layoutStops_) {
        // Only a change is an entry; the same stops come again at every read.
        layoutStops_ = stops;
        WriteBodyEntry({{"type", "tabStops"}, {"stops", TabStopsJson(stops)}});
    }
}

// Everything that writes to the body calls this first; only the first call has an effect. It
// leaves the "body" array open for OnDocumentEnd to close.
void JsonRenderer::WriteLayout()
{
    if (layoutWritten_) {
        return;
    }
    layoutWritten_ = true;
    const json layout = {{"unit", "twip"},
                         {"page", page_},
                         {"tabStops", TabStopsJson(layoutStops_)},
                         {"running", running_}};
    out_ << "{\"version\":" << kSchemaVersion << ",\"generator\":\"" << kGeneratorName
         << "\",\"generatorVersion\":\"" << GeneratorVersion()
         << "\",\n\"format\":" << Dump(format_) << ",\n\"layout\":" << Dump(layout)
         << ",\n\"body\":[";
    // The running lines are already written, and OnSubdocEnd adds no more once layoutWritten_ is
    // set, so their memory can go.
    running_ = json::array();
}

void JsonRenderer::WriteBodyEntry(const json &entry)
{
    WriteLayout();
    // The separator goes before an entry, not after it, so no trailing comma has to be removed
    // when the array closes. OnParagraph follows the same scheme with the same flag.
    out_ << (firstBodyEntry_ ? "\n" : ",\n") << Dump(entry);
    firstBodyEntry_ = false;
}

void JsonRenderer::OnSubdocBegin(uint32_t number)
{
    subdoc_ = {{"number", number}};
    if (layout_) {
        // The lookup takes the number of sub-documents begun before this one, so subdocs_ is
        // raised only afterwards. Without a layout the kind is unknown and the key is left out.
        subdoc_["kind"] = host::KindOfRunning(*layout_, subdocs_) == host::RunningKind::Header
                              ? "header"
                              : "footer";
    }
    subdoc_["paragraphs"] = json::array();
    ++subdocs_;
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
        // The JSON type keeps insertion order, so "type" comes last in this entry, after
        // "paragraphs".
        entry["type"] = "running";
        WriteBodyEntry(entry);
    }
    subdoc_ = json();
}

void JsonRenderer::OnParagraph(const Paragraph &delivered)
{
    // The page count gets the paragraph as delivered, before commands are dropped here; pages_ was
    // given the same dropCommands setting when constructed.
    pages_.Add(delivered);
    // Read before the flag is cleared below. Paragraphs of a sub-document neither see the flag nor
    // clear it, so a header between a page break and the next body paragraph does not use it up.
    const bool afterPageBreak = afterPageBreak_ && !delivered.inSubdoc;
    if (!delivered.inSubdoc) {
        afterPageBreak_ = false;
    }
    Paragraph withoutCommands;
    if (dropCommands_) {
        withoutCommands = delivered;
        if (!page::DropCommandText(withoutCommands, afterPageBreak)) {
            return; // nothing but commands
        }
    }
    const Paragraph &paragraph = dropCommands_ ? withoutCommands : delivered;
    // Returns before WriteLayout: writing the layout here would shut this sub-document out of it.
    if (inSubdoc_) {
        subdoc_["paragraphs"].push_back(ParagraphJson(paragraph));
        return;
    }
    WriteLayout();
    // Assigning to the member string lets its storage be reused from one paragraph to the next.
    entry_.assign(firstBodyEntry_ ? "\n" : ",\n");
    AppendParagraphJson(entry_, paragraph);
    out_.write(entry_.data(), std::streamsize(entry_.size()));
    firstBodyEntry_ = false;
}

void JsonRenderer::OnPageBreak(bool inSubdoc)
{
    pages_.Break(inSubdoc);
    if (!inSubdoc) {
        afterPageBreak_ = true;
    }
    const json entry = {{"type", "pageBreak"}};
    // A break inside an open sub-document stays among its paragraphs, so it does not force the
    // layout out; any other break is a body entry.
    if (inSubdoc && inSubdoc_) {
        subdoc_["paragraphs"].push_back(entry);
    } else {
        WriteBodyEntry(entry);
    }
}

void JsonRenderer::OnGap(const host::Gap &gap)
{
    ++gaps_;
    pages_.AddGap(gap);
    // A gap goes to the body even while a sub-document is open. That writes the layout, so such a
    // sub-document then appears as a "running" entry when it closes.
    WriteBodyEntry({{"type", "gap"},
                    {"offset", gap.offset},
                    {"length", gap.length},
                    {"reason", std::string(host::GapReasonName(gap.reason))}});
}

void JsonRenderer::OnDocumentEnd(std::optional<int32_t> dataError)
{
    pages_.End(dataError);
    // The page total is read only after pages_.End, and must be set before Counts is read below.
    counter_.SetPages(pages_.Pages());
    // A document without body entries has not written its layout yet; this call makes sure it is
    // there, followed by an empty body array.
    WriteLayout();
    // One gap is enough to mark the document damaged, even if reading ended without an error.
    // "dataError" appears only when there was one, and "dataEnd" only if the data size is known as
    // well.
    const bool whole = !dataError.has_value() && gaps_ == 0;
    json end = {{"complete", whole}, {"damaged", !whole}};
    if (dataError) {
        end["dataError"] = *dataError;
        if (dataSize_) {
            end["dataEnd"] = *dataSize_;
        }
    }
    const DocumentCounts &n = counter_.Counts();
    end["counts"] = {{"paragraphs", n.paragraphs},
                     {"words", n.words},
                     {"characters", n.characters},
                     {"pages", n.pages}};
    out_ << (firstBodyEntry_ ? "" : "\n") << "],\n\"end\":" << Dump(end) << "}\n";
    out_.flush();
}

} // namespace pfs::render
