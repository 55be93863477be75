// The one escaper of XML and HTML text: what each kind of markup turns into
// references, and that nothing a document may not hold gets through.
#include "text/xml_escape.h"

#include <gtest/gtest.h>

namespace pfs::text {
namespace {

struct Case {
    const char *given;
    const char *text;       // kText
    const char *quotedText; // kQuotedText
    const char *attribute;  // kAttribute
};

TEST(XmlEscape, EachMarkupEscapesItsCharacters)
{
    const Case cases[] = {
        {"plain", "plain", "plain", "plain"},
        {"a<b & c>d", "a&lt;b &amp; c&gt;d", "a&lt;b &amp; c&gt;d", "a&lt;b &amp; c&gt;d"},
        {"&amp;", "&amp;amp;", "&amp;amp;", "&amp;amp;"},
        {"\"q\" 'a'", "\"q\" 'a'", "&quot;q&quot; 'a'", "&quot;q&quot; 'a'"},
        {"t\tl\nr\r", "t\tl\nr\r", "t\tl\nr\r", "t&#9;l&#10;r&#13;"},
        {"\u263a \u00e9 \U0001F600", "\u263a \u00e9 \U0001F600", "\u263a \u00e9 \U0001F600",
         "\u263a \u00e9 \U0001F600"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(XmlEscaped(c.given, XmlMarkup::kText), c.text) << c.given;
        EXPECT_EQ(XmlEscaped(c.given, XmlMarkup::kQuotedText), c.quotedText) << c.given;
        EXPECT_EQ(XmlEscaped(c.given, XmlMarkup::kAttribute), c.attribute) << c.given;
        EXPECT_EQ(XmlEscaped(c.given, XmlMarkup::kNone), c.given) << c.given;
    }
}

// Ill-formed UTF-8 gives one U+FFFD a byte; a well-formed character that
// XML or HTML forbids gives one U+FFFD, whatever the markup.
TEST(XmlEscape, WhatADocumentMayNotHoldBecomesAReplacement)
{
    const struct {
        const char *given;
        const char *written;
    } cases[] = {
        {"bad\xff", "bad\uFFFD"},
        {"cut \xe2\x98", "cut \uFFFD\uFFFD"},
        {"overlong \xc0\xaf", "overlong \uFFFD\uFFFD"},
        {"surrogate \xed\xa0\x80", "surrogate \uFFFD\uFFFD\uFFFD"},
        {"control \x01\x7f\x0c", "control \uFFFD\uFFFD\uFFFD"},
        {"c1 \xc2\x85", "c1 \uFFFD"},
        {"nonchar \xef\xbf\xbe \xef\xb7\x90 \xf0\x9f\xbf\xbf", "nonchar \uFFFD \uFFFD \uFFFD"},
    };
    for (const auto &c : cases) {
        for (XmlMarkup m : {XmlMarkup::kNone, XmlMarkup::kText, XmlMarkup::kAttribute}) {
            EXPECT_EQ(XmlEscaped(c.given, m), c.written) << c.given;
        }
    }
    EXPECT_EQ(XmlEscaped(std::string_view("a\0b", 3), XmlMarkup::kText), "a\uFFFDb");
}

TEST(XmlEscape, AppendsToWhatStands)
{
    std::string out = "<p>";
    AppendXmlEscaped(out, "x & y", XmlMarkup::kText);
    EXPECT_EQ(out, "<p>x &amp; y");
}

} // namespace
} // namespace pfs::text
