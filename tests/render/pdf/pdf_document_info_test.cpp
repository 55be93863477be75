/*
 * Checks how facts about the source document become the PDF's information fields. Each test fills
 * a SourceFacts and looks at the fields that DocumentInfoFor returns for it.
 */
#include "pdf_document_info.h"

#include <gtest/gtest.h>

namespace pfs::render::pdf {
namespace {

TEST(PdfDocumentInfo, TitleIsTheFirstBodyLineElseTheFileName)
{
    // The rows show that blanks around the line are trimmed, that a line of blanks alone counts as
    // no title, and that the title is empty when there is no file name either.
    const struct {
        const char *line;
        const char *file;
        const char *title;
    } cases[] = {
        {"          Program Analysis   ", "a.pw", "Program Analysis"},
        {"   ", "letter.doc", "letter.doc"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SourceFacts facts;
        facts.firstBodyLine = c.line;
        facts.fallbackTitle = c.file;
        EXPECT_EQ(DocumentInfoFor(facts).title, c.title) << c.line;
    }
}

TEST(PdfDocumentInfo, SubjectAndKeywordsNameTheSourceFormat)
{
    SourceFacts facts;
    facts.formatName = "Professional Write 2";
    facts.pronom = "x-fmt/353";
    facts.date = 1700000000;
    PdfInfo info = DocumentInfoFor(facts);
    EXPECT_EQ(info.subject, "Professional Write 2 document");
    EXPECT_EQ(info.keywords, "Professional Write 2, PRONOM x-fmt/353");
    EXPECT_EQ(info.creator.rfind("pfsconv ", 0), 0u) << info.creator;
    EXPECT_EQ(info.date, 1700000000);
    EXPECT_TRUE(info.author.empty());

    facts.formatName = "IBM Writing Assistant";
    // Without a PRONOM identifier the keywords are the format name alone, with no comma after it.
    facts.pronom.reset();
    info = DocumentInfoFor(facts);
    EXPECT_EQ(info.keywords, "IBM Writing Assistant");
}

} // namespace
} // namespace pfs::render::pdf
