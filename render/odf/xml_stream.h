// An OdfDocumentHandler that serialises the element events of one XML stream
// of libodfgen into a string: the XML declaration, attributes in the order
// given, character data escaped, empty elements closed in place. Inside a
// paragraph a reader collapses a run of spaces into one and drops a space
// at an element's edge, so every space there that is not one literal space
// between two other characters of the same text is written as
// <text:s text:c="N"/> (libodfgen passes the spaces of its text as they
// stand): a column of spaces in a DOS document keeps its width.
#ifndef PFS_RENDER_ODF_XML_STREAM_H
#define PFS_RENDER_ODF_XML_STREAM_H

#include <libodfgen/OdfDocumentHandler.hxx>
#include <string>

namespace pfs::render {

class XmlStream : public OdfDocumentHandler {
  public:
    void startDocument() override;
    void endDocument() override;
    void startElement(const char *name, const librevenge::RVNGPropertyList &attributes) override;
    void endElement(const char *name) override;
    void characters(const librevenge::RVNGString &text) override;

    const std::string &Xml() const { return xml_; }

  private:
    void CloseStartTag();

    void AppendParagraphText(std::string_view text);

    std::string xml_;
    bool startTagOpen_ = false;
    int paragraphDepth_ = 0; // open text:p and text:h elements
};

// The text with U+FFFD in place of every byte that does not begin a valid
// UTF-8 sequence of a character XML allows. The bridge mends text this way
// before libodfgen, which takes UTF-8 on trust, sees it.
std::string MendedText(std::string_view text);

// Character data made safe for XML: &, < and > become references. Text that
// is not valid UTF-8 or holds a character XML forbids gets U+FFFD in its
// place, so that whatever reaches a stream, the stream parses.
void AppendEscapedText(std::string &out, std::string_view text);

// An attribute value made safe for a double-quoted attribute. libodfgen
// hands some values over already escaped (font families) and others raw
// (style names), so a '&' that starts a character reference is kept.
void AppendEscapedAttribute(std::string &out, std::string_view value);

} // namespace pfs::render

#endif
