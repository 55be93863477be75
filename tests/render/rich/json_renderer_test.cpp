/*
 * Plays scripted events into the JSON renderer and checks the document it writes. Most tests parse
 * the output and compare values, so key order and white space do not matter to them; the test for
 * validity looks at the raw text first. The last test bypasses the renderer and compares two ways
 * of writing one paragraph byte by byte, where order and escapes do count.
 */
#include "event_script.h"
#include "json_renderer.h"

#include <gtest/gtest.h>
#include <sstream>

namespace pfs::render::test {
namespace {

using nlohmann::json;

std::string Render(const Script &script)
{
    std::ostringstream out;
    JsonRenderer renderer(out);
    Play(renderer, script);
    renderer.Finish();
    return out.str();
}

json Parse(const Script &script)
{
    // The parser throws on malformed text, so a test that uses this also fails when the output is
    // not valid JSON.
    return json::parse(Render(script));
}

TEST(JsonRenderer, LetterFollowsTheSchema)
{
    const json doc = Parse(Letter());
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["generator"], "pfsconv");
    EXPECT_EQ(doc["format"], json::parse(R"({"id":1015,"name":"Professional Write 2",
        "version":"2","puid":"x-fmt/353"})"));
    EXPECT_EQ(doc["layout"]["unit"], "twip");
    EXPECT_EQ(doc["layout"]["tabStops"], json::parse(R"([{"position":1440,"align":"left"},
        {"position":4320,"align":"decimal","char":"."}])"));
    EXPECT_EQ(doc["layout"]["running"], json::parse(R"([
        {"number":0,"paragraphs":[{"type":"paragraph","alignment":"center",
          "indent":{"left":0,"firstLine":0},"lineSpacing":240,
          "runs":[{"type":"text","text":"ACME Supply & Co.","attributes":["bold"]}]}]},
        {"number":1,"paragraphs":[{"type":"paragraph","alignment":"right",
          "indent":{"left":0,"firstLine":0},"lineSpacing":240,
          "runs":[{"type":"text","text":"Page 1","attributes":[]}]}]}])"));

    const json &body = doc["body"];
    // Six entries are five paragraphs and the page break. The counts checked below follow from
    // them: 6 + 2 + 2 + 2 + 2 = 14 words and 35 + 12 + 12 + 10 + 11 = 80 characters, with two tabs
    // in each table line.
    ASSERT_EQ(body.size(), 6u);
    EXPECT_EQ(body[0], json::parse(R"({"type":"paragraph","alignment":"left",
        "indent":{"left":0,"firstLine":720},"lineSpacing":240,"runs":[
        {"type":"text","text":"Dear ","attributes":[]},
        {"type":"text","text":"Customer","attributes":["bold"]},
        {"type":"text","text":", your order is ","attributes":[]},
        {"type":"text","text":"ready","attributes":["underline"]},
        {"type":"text","text":".","attributes":[]}]})"));
    EXPECT_EQ(body[1]["runs"], json::parse(R"([{"type":"tab","attributes":[]},
        {"type":"text","text":"Nails","attributes":[]},{"type":"tab","attributes":[]},
        {"type":"text","text":"12.50","attributes":[]}])"));
    EXPECT_EQ(body[3], json::parse(R"({"type":"pageBreak"})"));
    EXPECT_EQ(body[5]["indent"], json::parse(R"({"left":2880,"firstLine":2880})"));
    // The body's counts: the running lines are not counted, a tab is a
    // character, words run across attribute changes ("Customer,").
    EXPECT_EQ(doc["end"], json::parse(R"({"complete":true,"damaged":false,
        "counts":{"paragraphs":5,"words":14,"characters":80,"pages":2}})"));
    // Without a layout from the filter's block: the fallback page.
    EXPECT_EQ(doc["layout"]["page"], json::parse(R"({"fromDocument":false,"paperWidth":12240,
        "paperHeight":15840,"leftMargin":1440,"rightMargin":1440,"topMargin":1440,
        "bottomMargin":1440,"textColumns":65,"linesPerPage":54})"));
    // The kind comes from the layout's flags, so without a layout the key is left out altogether.
    EXPECT_FALSE(doc["layout"]["running"][0].contains("kind"));
}

TEST(JsonRenderer, TheDocumentsPageAndWhichRunningLinesAreTheFooter)
{
    Script letter = Letter();
    letter[0] = [](Sink &s) {
        s.DocumentBegin(
            host::DocumentInfo{1015, "Professional Write 2", host::PageLayout{4, 74, 0x000A}, {}});
    };
    const json doc = Parse(letter);
    EXPECT_EQ(doc["layout"]["page"]["fromDocument"], true);
    // Four columns of 144 twips are 576, and columns 4 to 74 inclusive make 71.
    EXPECT_EQ(doc["layout"]["page"]["leftMargin"], 576);
    EXPECT_EQ(doc["layout"]["page"]["textColumns"], 71);
    EXPECT_EQ(doc["layout"]["running"][0]["kind"], "header");
    EXPECT_EQ(doc["layout"]["running"][1]["kind"], "footer");
}

TEST(JsonRenderer, TabStopsThatChangeAreBodyEntriesRepeatsAreNot)
{
    const json doc = Parse({Begin(), Stops({LeftStop(5)}), Text("a"), Para(), Stops({LeftStop(5)}),
                            Text("b"), Para(), Stops({DecimalStop(9)}), Text("c"), Para(), End()});
    const json &body = doc["body"];
    // Three paragraphs and one change of stops. The first stops come before any text and go to the
    // layout, the repeated ones leave no entry, and the decimal stop at 9 * 144 = 1296 stands
    // before the paragraph it applies to.
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(body[2], json::parse(R"({"type":"tabStops",
        "stops":[{"position":1296,"align":"decimal","char":"."}]})"));
    EXPECT_EQ(doc["layout"]["tabStops"], json::parse(R"([{"position":720,"align":"left"}])"));
}

TEST(JsonRenderer, DataErrorIsTheEndAfterWhatWasRead)
{
    const json doc = Parse({Begin(), Text("cut"), Damage(31)});
    // The cut paragraph is in the body, but the count of paragraphs stays 0 because its end never
    // came; its word and characters do count.
    EXPECT_EQ(doc["body"].size(), 1u);
    EXPECT_EQ(doc["end"], json::parse(R"({"complete":false,"damaged":true,"dataError":31,
        "counts":{"paragraphs":0,"words":1,"characters":3,"pages":1}})"));
    // Here the begin event also gives 1300, which returns as dataEnd. Above it was not given, and
    // the key is absent.
    const json known =
        Parse({[](Sink &s) {
                   s.DocumentBegin(host::DocumentInfo{1013, "W", std::nullopt, 1300});
               },
               Text("cut"), Damage(9)});
    EXPECT_EQ(known["end"],
              json::parse(R"({"complete":false,"damaged":true,"dataError":9,"dataEnd":1300,
                  "counts":{"paragraphs":0,"words":1,"characters":3,"pages":1}})"));
}

TEST(JsonRenderer, ContinuationAndAttributesInTheirOrder)
{
    const json doc = Parse({Begin(), On(Attribute::Flag10), On(Attribute::Bold), Text("x "),
                            Break(), Text("y"), Para(), End()});
    // The break splits the paragraph into two entries with the page break between them. Only the
    // second has a continuation key; the first omits it instead of holding false.
    ASSERT_EQ(doc["body"].size(), 3u);
    EXPECT_EQ(doc["body"][0]["runs"][0]["attributes"], json::parse(R"(["bold","flag10"])"));
    EXPECT_FALSE(doc["body"][0].contains("continuation"));
    EXPECT_EQ(doc["body"][2]["continuation"], true);
}

TEST(JsonRenderer, RunningLinesAfterTheBodyStandInIt)
{
    const json doc =
        Parse({Begin(), Text("b"), Para(), Subdoc(3), Text("h"), Para(), SubdocEnd(), End()});
    // Running lines join the layout only while the body is still empty. Later ones become a body
    // entry that keeps its number.
    EXPECT_TRUE(doc["layout"]["running"].empty());
    ASSERT_EQ(doc["body"].size(), 2u);
    EXPECT_EQ(doc["body"][1]["type"], "running");
    EXPECT_EQ(doc["body"][1]["number"], 3);
}

TEST(JsonRenderer, AnyInputGivesValidJson)
{
    const Script scripts[] = {
        {},
        {Begin(0, "\xFF\xFE"), Text("\"\\\x01\xC3"), TabChar(), Para()},
        {Subdoc(0), Break(), Text("x")},
        {Begin(), Damage(9)},
        {Begin(), Break(), Break(), End(), Text("after")},
    };
    for (const Script &script : scripts) {
        const std::string text = Render(script);
        // Unlike parse, accept returns false on bad input instead of throwing, so the loop goes on
        // and shows the text that failed.
        EXPECT_TRUE(json::accept(text)) << text;
    }
    const json doc = Parse(scripts[1]);
    EXPECT_EQ(doc["format"]["name"], "\xEF\xBF\xBD\xEF\xBF\xBD");
    // The control character 0x01 survives through its JSON escape, while the cut-off UTF-8 lead
    // byte 0xC3 becomes one U+FFFD.
    EXPECT_EQ(doc["body"][0]["runs"][0]["text"], "\"\\\x01\xEF\xBF\xBD");
}

} // namespace
} // namespace pfs::render::test

namespace pfs::render::test {
namespace {

// The direct writer of body paragraphs must give the very bytes that
// nlohmann-json dumps for the same paragraph, escapes and ill-formed UTF-8
// included.
TEST(JsonRenderer, DirectParagraphWriterMatchesTheJsonLibrary)
{
    auto text = [](std::string s, AttributeSet a = 0) { return Piece{false, a, std::move(s)}; };
    const Piece tab{true, AttributeBit(host::Attribute::Bold), ""};
    struct Case {
        const char *what;
        Paragraph paragraph;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    Paragraph plain;
    plain.pieces = {text("Dear "), text("Customer", AttributeBit(host::Attribute::Bold)), tab,
                    text("12.50", 0x1F)};
    plain.format = {host::Alignment::Right, 1440, -720, 480};
    cases.push_back({"runs, tabs and every attribute", plain});
    Paragraph escapes;
    escapes.pieces = {text("a \"quote\" and a \\ back\tslash\n\r\b\f\x01\x1f\x7f end")};
    escapes.continuation = true;
    escapes.format.alignment = host::Alignment::Center;
    cases.push_back({"escapes", escapes});
    Paragraph unicode;
    unicode.pieces = {text("\xC3\xA9t\xC3\xA9 \xE2\x98\xBA \xEF\xBF\xBD \xF0\x9F\x98\x80")};
    cases.push_back({"well-formed UTF-8", unicode});
    Paragraph broken;
    // These are a lead byte without its follower, an overlong form, a surrogate and a byte that
    // UTF-8 does not use. Both writers must put the same number of U+FFFD for each, and the run
    // after them must come out intact.
    broken.pieces = {text("ok \xC3 \xE0\x80\x80 \xED\xA0\x80 \xFF"), text("fine")};
    cases.push_back({"ill-formed UTF-8", broken});

    for (const Case &c : cases) {
        std::string direct;
        AppendParagraphJson(direct, c.paragraph);
        // The dump is compact, leaves non-ASCII characters as UTF-8 and replaces ill-formed bytes;
        // with the library's default handler it would throw on the last case. A change to the keys
        // or their order in one writer must be made in the other too.
        EXPECT_EQ(direct,
                  ParagraphJson(c.paragraph).dump(-1, ' ', false, json::error_handler_t::replace))
            << c.what;
    }
}

} // namespace
} // namespace pfs::render::test
