/*
 * Writes one characterization as a single XML string, appended in document order: file identity
 * and format, page layout, counts, attributes, embedded commands, completeness, unreadable ranges.
 * Attr and SignedAttr format attributes and pass their values through Escape; free text inside
 * elements calls Escape directly. Missing optional values leave out their attribute or element,
 * whereas the lists of tab stops, running lines and attributes keep their wrapper even when empty.
 */
#include "records/characterization.h"
#include "records/name_encoding.h"
#include "text/xml_escape.h"

namespace pfs::records {

namespace {

// Text for an attribute value or element content, escaped as a value that
// reads back exactly (a line feed or tab of a running line included).
std::string Escape(std::string_view value)
{
    return text::XmlEscaped(value, text::XmlMarkup::kAttribute);
}

// The value is escaped here, so callers pass it raw; the name goes out unchanged. The leading
// space lets calls be chained directly after a tag name or another attribute.
std::string Attr(std::string_view name, std::string_view value)
{
    std::string attr(1, ' ');
    attr += name;
    attr += "=\"";
    attr += Escape(value);
    attr += '"';
    return attr;
}

std::string Attr(std::string_view name, uint64_t value)
{
    return Attr(name, std::to_string(value));
}

// A name of its own, because a signed value given to Attr would convert to uint64_t and turn -1
// into 18446744073709551615.
std::string SignedAttr(std::string_view name, int64_t value)
{
    return Attr(name, std::to_string(value));
}

} // namespace

std::string CharacterizationXml(const Characterization &c)
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<characterization xmlns=\"urn:pfsfilter:characterization:1\"" +
         Attr("generator", c.tool) + ">\n";
    // A plain path is kept as it is, even with a '%' in it, so a reader may decode only where
    // encoded="percent" stands: decoding a plain "50%41" would wrongly give "50A".
    EncodedName path = EncodeName(c.path);
    x += "  <file" + (path.encoded ? Attr("encoded", "percent") : std::string()) + ">" +
         Escape(path.text) + "</file>\n";
    x += "  <size>" + std::to_string(c.size) + "</size>\n";
    x += "  <sha256>" + c.sha256 + "</sha256>\n";
    x += "  <format" + SignedAttr("id", c.format.id) +
         (c.format.puid ? Attr("puid", *c.format.puid) : std::string()) +
         Attr("version", c.format.version) + Attr("mime", c.format.mime) + ">" +
         Escape(c.format.name) + "</format>\n";

    x += "  <pageLayout>\n";
    if (c.margins) {
        x += "    <margins" + SignedAttr("top", c.margins->topTwips) +
             SignedAttr("bottom", c.margins->bottomTwips) +
             SignedAttr("left", c.margins->leftTwips) + SignedAttr("right", c.margins->rightTwips) +
             "/>\n";
    }
    x += "    <tabStops>\n";
    for (const TabStopFact &t : c.tabStops) {
        x += "      <tabStop" + SignedAttr("position", t.positionTwips) +
             Attr("kind", t.decimal ? "decimal" : "left") +
             (t.decimal ? Attr("alignChar", t.alignChar) : std::string()) + "/>\n";
    }
    x += "    </tabStops>\n";
    x += "    <runningLines>\n";
    for (const RunningLine &r : c.runningLines) {
        x += "      <runningLine" + Attr("number", r.number) +
             (r.kind.empty() ? std::string() : Attr("kind", r.kind)) +
             Attr("alignment", r.alignment) + ">" + Escape(r.text) + "</runningLine>\n";
    }
    x += "    </runningLines>\n";
    x += "  </pageLayout>\n";

    x += "  <counts" + Attr("paragraphs", c.counts.paragraphs) + Attr("words", c.counts.words) +
         Attr("characters", c.counts.characters) + Attr("pages", c.counts.pages) + "/>\n";
    x += "  <attributes>\n";
    for (const std::string &a : c.attributes) {
        x += "    <attribute" + Attr("name", a) + "/>\n";
    }
    x += "  </attributes>\n";
    // Tested for presence, not content: an empty list still writes the element and so reads
    // differently from no list.
    if (c.embeddedCommands) {
        x += "  <embeddedCommands>\n";
        for (const EmbeddedCommand &e : *c.embeddedCommands) {
            x += "    <command" + Attr("name", e.name) + Attr("count", e.count) + "/>\n";
        }
        x += "  </embeddedCommands>\n";
    }
    if (c.complete) {
        x += "  <status complete=\"true\"/>\n";
    } else {
        // The test asks whether there is an offset, so damage at offset 0 is still written.
        x += "  <status complete=\"false\"" +
             (c.damageOffset ? Attr("damageOffset", *c.damageOffset) : std::string()) + ">" +
             Escape(c.damage) + "</status>\n";
    }
    // Does not depend on complete: ranges are listed under either status.
    if (!c.unreadable.empty()) {
        x += "  <unreadable" + Attr("recoveredBytes", c.recoveredBytes) + ">\n";
        for (const UnreadableRange &u : c.unreadable) {
            x += "    <range" + Attr("offset", u.offset) + Attr("length", u.length) +
                 Attr("reason", u.reason) +
                 (u.imageOffset ? Attr("imageOffset", *u.imageOffset) : std::string()) + "/>\n";
        }
        x += "  </unreadable>\n";
    }
    return x + "</characterization>\n";
}

} // namespace pfs::records
