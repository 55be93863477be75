#include "page_checks.h"

#include "docgen/docgen.h"
#include "docgen/fc2_body.h"
#include "docgen/write_body.h"
#include "letter.h"

#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace pfs::samples {
namespace {

using docgen::Bytes;

constexpr uint16_t kLeft = kLeftColumn + 1; // as the headers store it
constexpr uint16_t kRight = kLeft + kMarginWidth;

// A paragraph of n words, wrapped at the margins as the programs wrapped it.
std::vector<std::string> Wrapped(int words, int seed)
{
    static const char *const kWords[] = {"the",    "council", "agreed",  "that",     "repairs",
                                         "to",     "bridge",  "should",  "begin",    "in",
                                         "spring", "and",     "minutes", "record",   "costs",
                                         "of",     "stone",   "labour",  "carriage", "timber"};
    std::string text;
    for (int i = 0; i < words; ++i) {
        text += (i > 0 ? " " : "") + std::string(kWords[(seed * 7 + i * 3) % 20]);
    }
    std::vector<std::string> lines;
    for (const Line &line : LinesOf(Block{Block::Paragraph, {{text}}, 0})) {
        lines.push_back(line.empty() ? std::string() : line.front().text);
    }
    return lines;
}

docgen::WriteDocument WriteB()
{
    docgen::WriteDocument doc;
    doc.variant = docgen::WriteVariant::WriteB;
    doc.leftMargin = kLeft;
    doc.rightMargin = kRight;
    doc.header1 = "COUNTY RECORDS OFFICE";
    doc.header2 = "Minutes of the works committee";
    doc.footer1 = "Filed copy";
    doc.headerAlign = docgen::kAlignCenter;
    doc.footerAlign = docgen::kAlignRight;
    return doc;
}

// A table of 80 rows set out with spaces, under a bold heading.
Bytes SpacedTable()
{
    docgen::WriteBody body;
    body.LineEnd();
    body.Styled("Item", docgen::kStyleBold).Text("          Qty   Price      Total").LineEnd();
    for (int i = 1; i <= 80; ++i) {
        const std::string qty = std::to_string(i % 9 + 1);
        const std::string price = std::to_string(i * 3 % 97) + ".50";
        std::string row = "Part " + std::to_string(i);
        row += std::string(14 - row.size(), ' ') + qty;
        row += std::string(8 - price.size() - qty.size() + 3, ' ') + price;
        row += std::string(5, ' ') + std::to_string(i * 11) + ".00";
        body.Line(row);
    }
    body.End();
    return WriteB().Build(body.Build());
}

// 53 one-line paragraphs, then a paragraph of several lines whose first
// line ends page 1 alone; 48 more, then a longer paragraph that runs over
// the end of page 2; a page break; a last line.
Bytes LoneLines()
{
    docgen::WriteBody body;
    body.LineEnd();
    const auto paragraph = [&](const std::vector<std::string> &lines) {
        for (const std::string &l : lines) {
            body.Line(l);
        }
    };
    for (int i = 1; i <= 53; ++i) {
        body.Line("Item " + std::to_string(i) + " noted.");
    }
    paragraph(Wrapped(25, 1));
    for (int i = 54; i <= 101; ++i) {
        body.Line("Item " + std::to_string(i) + " noted.");
    }
    paragraph(Wrapped(42, 2));
    body.Line("*NEW PAGE*");
    body.Styled("Signed", docgen::kStyleUnderline).Text(" for the committee.").LineEnd();
    body.End();
    return WriteB().Build(body.Build());
}

// First Choice 2.0, every line double-spaced: 27 lines a page.
Bytes DoubleSpacing()
{
    docgen::Fc2Body body;
    for (int p = 0; p < 12; ++p) {
        for (const std::string &l : Wrapped(30 + p * 3, p)) {
            body.Line(l, docgen::Fc2Body::Double);
        }
        body.LineEnd(docgen::Fc2Body::Double);
    }
    body.End();
    docgen::FcDocument doc;
    doc.version = '2';
    doc.leftMargin = kLeft;
    doc.rightMargin = kRight;
    doc.header1 = "Quarterly report";
    doc.headerAlign = 'C';
    doc.footer1 = "Draft";
    doc.footerAlign = 'R';
    return doc.Build(body.Build());
}

// A narrow page (30 columns): a centred header too long for one line, whose
// two lines leave an odd and an even number of columns; a right-aligned
// footer; words longer than the line, broken at the width; the three
// unnamed attributes (0x04, 0x08 and 0x10 of the attribute byte).
Bytes NarrowPage()
{
    docgen::WriteDocument doc;
    doc.variant = docgen::WriteVariant::WriteB;
    doc.leftMargin = 26;
    doc.rightMargin = 55;
    doc.header1 = "Report of the bridge works committee of the spring";
    doc.footer1 = "Filed copy";
    doc.headerAlign = docgen::kAlignCenter;
    doc.footerAlign = docgen::kAlignRight;
    docgen::WriteBody body;
    body.LineEnd();
    for (int p = 0; p < 3; ++p) {
        body.Line("The file is kept at");
        body.Line("C:\\RECORDS\\COUNTY\\WORKS\\BRIDGE\\MINUTES" + std::to_string(p) + ".DOC");
        body.Text("with the ")
            .Styled("costs", 0x04)
            .Text(" of ")
            .Styled("stone", 0x08)
            .Text(" and")
            .LineEnd();
        body.Styled("labour", 0x10).Text(".").LineEnd();
        body.LineEnd();
    }
    body.End();
    return doc.Build(body.Build());
}

struct Check {
    const char *file;
    std::function<Bytes()> build;
};

} // namespace

int WritePageChecks(const std::filesystem::path &dir)
{
    const Check checks[] = {
        {"spaced_table.doc", &SpacedTable},
        {"lone_lines.doc", &LoneLines},
        {"double_spacing.doc", &DoubleSpacing},
        {"narrow_page.doc", &NarrowPage},
    };
    std::filesystem::create_directories(dir);
    for (const Check &c : checks) {
        const Bytes bytes = c.build();
        std::ofstream out(dir / c.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::cerr << (dir / c.file).string() << ": cannot write\n";
            return 1;
        }
        std::cout << (dir / c.file).string() << '\n';
    }
    return 0;
}

} // namespace pfs::samples
