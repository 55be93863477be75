// The XML serialiser under libodfgen: whatever text or attribute value it is
// given, what it writes parses and reads back as what was meant.
#include "odt_reader.h"
#include "xml_stream.h"

#include <gtest/gtest.h>

namespace pfs::render {
namespace {

// The expected output is compared byte for byte, not parsed first, so writing a tab as &#x9;
// instead of &#9; would fail although a parser reads both alike.
struct Case {
    const char *given;
    const char *written;
};

TEST(XmlStreamEscaping, AttributeValues)
{
    // An ampersand stays only where it begins a complete reference. In the last case &amp; and
    // &lt; are kept, while the & of "&x" and the lone & become &amp;. A tab needs a reference
    // because a parser turns a literal one in an attribute into a space.
    const Case cases[] = {
        {"Span1", "Span1"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"a<b", "a&lt;b"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        // libodfgen escapes some values itself: a reference is kept.
        {"Tom &amp; Jerry", "Tom &amp; Jerry"},
        {"&#38;&#x26;&lt;", "&#38;&#x26;&lt;"},
        {"&no end", "&amp;no end"},
        {"tab\there", "tab&#9;here"},
        {"&amp;&x & &lt;", "&amp;&amp;x &amp; &lt;"},
    };
    for (const Case &c : cases) {
        std::string out;
        AppendEscapedAttribute(out, c.given);
        EXPECT_EQ(out, c.written) << c.given;
    }
}

// Inside a paragraph every space that a reader would collapse or drop is
// written as text:s; elsewhere text stands as it is.
TEST(XmlStream, SpacesInAParagraphAreWrittenSoThatEveryOneCounts)
{
    const struct {
        const char *text;
        // Between words the first space stays a character and text:s counts the rest, so three
        // spaces give one plus text:c="2". At either end of the paragraph text:s counts them all,
        // and a count of one is left out.
        const char *written;
    } kCases[] = {
        {"a b", "a b"},
        {"Item   Qty", "Item <text:s text:c=\"2\"/>Qty"},
        {"  lead", "<text:s text:c=\"2\"/>lead"},
        {" one", "<text:s/>one"},
        {"end ", "end<text:s/>"},
        {"x  ", "x<text:s text:c=\"2\"/>"},
        {"   ", "<text:s text:c=\"3\"/>"},
        {"a & b  c", "a &amp; b <text:s/>c"},
    };
    for (const auto &c : kCases) {
        XmlStream x;
        x.startDocument();
        x.startElement("text:p", librevenge::RVNGPropertyList());
        // With the span inside, a trailing space has to come out before the span's end tag, not
        // just before the paragraph's.
        x.startElement("text:span", librevenge::RVNGPropertyList());
        x.characters(c.text);
        x.endElement("text:span");
        x.endElement("text:p");
        // The title follows a paragraph, so this also shows that the special treatment of spaces
        // stops when text:p closes.
        x.startElement("dc:title", librevenge::RVNGPropertyList());
        x.characters("  as  is");
        x.endElement("dc:title");
        x.endDocument();
        EXPECT_NE(x.Xml().find(std::string("<text:p><text:span>") + c.written +
                               "</text:span></text:p><dc:title>  as  is</dc:title>"),
                  std::string::npos)
            << c.text << "\n"
            << x.Xml();
    }
}

TEST(XmlStream, WritesAWellFormedStream)
{
    XmlStream x;
    x.startDocument();
    librevenge::RVNGPropertyList root;
    root.insert("xmlns:t", "urn:t");
    root.insert("t:name", "a \"b\" <c> & d");
    // This prefix is never declared, and the property must leave no trace in the output.
    root.insert("librevenge:internal", "not an attribute");
    x.startElement("t:root", root);
    x.startElement("t:empty", librevenge::RVNGPropertyList());
    x.endElement("t:empty");
    // The byte 0xFF cannot occur in UTF-8; it is expected back as one U+FFFD.
    x.characters("x < y & \xff");
    x.endElement("t:root");
    x.endDocument();

    EXPECT_NE(x.Xml().find("<t:empty/>"), std::string::npos) << x.Xml();
    EXPECT_EQ(x.Xml().find("librevenge"), std::string::npos) << x.Xml();
    std::string error;
    test::XmlDocPtr doc = test::ParseXml(x.Xml(), error);
    ASSERT_TRUE(doc) << error << "\n" << x.Xml();
    xmlNode *r = xmlDocGetRootElement(doc.get());
    // xmlGetProp matches the local name whatever the namespace, so "name" finds t:name. It returns
    // a copy that the caller frees.
    xmlChar *name = xmlGetProp(r, reinterpret_cast<const xmlChar *>("name"));
    EXPECT_STREQ(reinterpret_cast<const char *>(name), "a \"b\" <c> & d");
    xmlFree(name);
    xmlChar *text = xmlNodeGetContent(r);
    EXPECT_STREQ(reinterpret_cast<const char *>(text), "x < y & \uFFFD");
    xmlFree(text);
}

} // namespace
} // namespace pfs::render
