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

// An attribute value made safe for a double-quoted attribute (character
// data goes through the text leaf's escaper, text/xml_escape.h). libodfgen
// hands some values over already escaped (font families) and others raw
// (style names), so a '&' that starts a character reference is kept.
void AppendEscapedAttribute(std::string &out, std::string_view value);

} // namespace pfs::render

#endif
