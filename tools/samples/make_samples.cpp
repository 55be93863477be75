// pfs_make_samples OUTDIR: writes the sample letter (letter.h) in each of
// the seven formats of the family into OUTDIR, built with docgen, the one
// encoder of the formats in the project. The files are committed under
// examples/; their text and trace outputs are the golden files.
#include "docgen/docgen.h"
#include "docgen/fc2_body.h"
#include "docgen/fc3_body.h"
#include "docgen/large_document.h"
#include "docgen/prowrite_body.h"
#include "docgen/write_body.h"
#include "letter.h"
#include "page_checks.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

namespace pfs::samples {

namespace {

using docgen::Bytes;

// The margins as the headers store them (counted from 1): 60 columns apart.
constexpr uint16_t kLeftMargin = kLeftColumn + 1;
constexpr uint16_t kRightMargin = kLeftMargin + kMarginWidth;

std::vector<docgen::WriteTab> WriteTabs(const Letter &l)
{
    return {{uint16_t(l.tabColumn), docgen::WriteTab::Ordinary},
            {uint16_t(l.decimalColumn), docgen::WriteTab::Decimal}};
}

// PFS: Write A and B, IBM Writing Assistant: lines ended by byte 13; the
// reader rebuilds the paragraphs from where the lines were wrapped.
Bytes WriteFamily(docgen::WriteVariant variant)
{
    const Letter &l = SampleLetter();
    bool ibm = variant == docgen::WriteVariant::IbmWritingAssistant;
    docgen::WriteBody body(variant);
    body.LineEnd(); // the body's first line end is not read
    for (const Block &b : l.blocks) {
        for (const Line &line : LinesOf(b)) {
            for (const Run &r : ibm ? PlainSpaces(line) : line) {
                if (r.attr == kPlain) {
                    body.Text(r.text);
                } else {
                    body.Styled(r.text, r.attr);
                }
            }
            body.LineEnd();
        }
    }
    body.End();

    docgen::WriteDocument doc;
    doc.variant = variant;
    doc.leftMargin = kLeftMargin;
    doc.rightMargin = kRightMargin;
    doc.tabs = WriteTabs(l);
    doc.header1 = l.header1;
    doc.header2 = l.header2;
    doc.footer1 = l.footer1;
    doc.headerAlign = docgen::kAlignCenter;
    doc.footerAlign = docgen::kAlignRight;
    return doc.Build(body.Build());
}

// Professional Write 1 and 2: each line starts with a code that says
// whether it ends its paragraph; the end of a line that does not becomes a
// space.
Bytes ProWrite(docgen::WriteVariant variant)
{
    const Letter &l = SampleLetter();
    docgen::ProWriteBody body;
    for (const Block &b : l.blocks) {
        std::vector<Line> lines = LinesOf(b);
        for (size_t i = 0; i < lines.size(); ++i) {
            bool last = i + 1 == lines.size();
            body.Code(last ? docgen::LineCode::Paragraph : docgen::LineCode::Joined);
            for (const Run &r : lines[i]) {
                if (r.attr == kPlain) {
                    body.Text(r.text);
                } else {
                    body.Styled(r.text, r.attr);
                }
            }
        }
    }
    body.End();

    docgen::WriteDocument doc;
    doc.variant = variant;
    doc.leftMargin = kLeftMargin;
    doc.rightMargin = kRightMargin;
    doc.tabs = WriteTabs(l);
    doc.header1 = l.header1;
    doc.header2 = l.header2;
    doc.footer1 = l.footer1;
    doc.headerAlign = docgen::kAlignCenter;
    doc.footerAlign = docgen::kAlignRight;
    doc.headerAttr = kBold;
    return doc.Build(body.Build());
}

docgen::FcDocument FcHeader(char version)
{
    const Letter &l = SampleLetter();
    docgen::FcDocument doc;
    doc.version = version;
    doc.leftMargin = kLeftMargin;
    doc.rightMargin = kRightMargin;
    doc.header1 = l.header1;
    doc.header2 = l.header2;
    doc.footer1 = l.footer1;
    doc.headerAlign = 'C';
    doc.footerAlign = 'R';
    // Move-assigned: GCC 12 warns falsely (-Wrestrict) on assigning a short
    // literal to a string.
    doc.headerAttr = std::string("B");
    doc.tabs = {l.tabColumn, l.decimalColumn};
    return doc;
}

// First Choice 2.0: lines ended by 0x0C, paragraphs judged like Write's.
Bytes FirstChoice2()
{
    docgen::Fc2Body body;
    for (const Block &b : SampleLetter().blocks) {
        for (const Line &line : LinesOf(b)) {
            for (const Run &r : line) {
                body.Text(r.text, r.attr);
            }
            body.LineEnd();
        }
    }
    body.End();
    return FcHeader('2').Build(body.Build());
}

// First Choice 3.0: each line's header says whether it ends its paragraph;
// a ruler line sets the table's tab stops.
Bytes FirstChoice3()
{
    const Letter &l = SampleLetter();
    docgen::Fc3Body body;
    for (const Block &b : l.blocks) {
        if (b.kind == Block::Ruler) {
            body.Ruler(docgen::RulerText(kLeftMargin - 1, kRightMargin - 1,
                                         {l.tabColumn, l.decimalColumn}));
            continue;
        }
        if (b.kind == Block::PageBreak) {
            body.PageBreak();
            continue;
        }
        std::vector<Line> lines = LinesOf(b);
        for (size_t i = 0; i < lines.size(); ++i) {
            bool last = i + 1 == lines.size();
            body.BeginLine(last ? docgen::Fc3Body::ParagraphEndHeader()
                                : docgen::Fc3Body::WrappedHeader());
            for (const Run &r : lines[i]) {
                body.Text(r.text, r.attr);
            }
            body.EndLine();
        }
    }
    body.End();
    return FcHeader('3').Build(body.Build());
}

struct Sample {
    const char *file;
    std::function<Bytes()> build;
};

const Sample kSamples[] = {
    {"write_a.doc", [] { return WriteFamily(docgen::WriteVariant::WriteA); }},
    {"write_b.doc", [] { return WriteFamily(docgen::WriteVariant::WriteB); }},
    {"writing_assistant.doc",
     [] { return WriteFamily(docgen::WriteVariant::IbmWritingAssistant); }},
    {"prowrite_1.doc", [] { return ProWrite(docgen::WriteVariant::ProWrite1); }},
    {"prowrite_2.doc", [] { return ProWrite(docgen::WriteVariant::ProWrite2); }},
    {"first_choice_2.doc", &FirstChoice2},
    {"first_choice_3.doc", &FirstChoice3},
};

} // namespace

} // namespace pfs::samples

namespace {

// Writes the seven sample letters into dir.
int WriteSamples(const std::filesystem::path &dir)
{
    std::filesystem::create_directories(dir);
    for (const pfs::samples::Sample &s : pfs::samples::kSamples) {
        pfs::docgen::Bytes bytes = s.build();
        std::ofstream out(dir / s.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::cerr << (dir / s.file).string() << ": cannot write\n";
            return 1;
        }
        std::cout << (dir / s.file).string() << '\n';
    }
    return 0;
}

// Writes one large realistic document, generated on the fly.
int WriteLarge(const std::string &slug, double mib, uint32_t seed, const std::string &path)
{
    for (pfs::docgen::Format f : pfs::docgen::kAllFormats) {
        if (pfs::docgen::FormatSlug(f) != slug) {
            continue;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        pfs::docgen::WriteLargeDocument(out, f, uint64_t(mib * 1024 * 1024), seed);
        out.flush();
        if (!out) {
            std::cerr << path << ": cannot write\n";
            return 1;
        }
        return 0;
    }
    std::cerr << "pfs_make_samples: unknown format " << slug << '\n';
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    CLI::App app{"Writes the sample documents of the PFS family, or one large document "
                 "of any size for benchmarks (--size-mib)."};
    std::string outdir;
    std::string format;
    std::string output;
    double mib = 0;
    uint32_t seed = 1;
    app.add_option("outdir", outdir, "where the seven sample letters go");
    app.add_option("--format", format,
                   "write-a, write-b, ibm-writing-assistant, prowrite1, prowrite2, "
                   "first-choice2 or first-choice3");
    app.add_option("--size-mib", mib, "size of the large document in MiB")
        ->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "seed of the large document's text");
    app.add_option("-o,--output", output, "the large document's file");
    std::string pageChecks;
    app.add_option("--page-checks", pageChecks,
                   "write the multi-page documents of the page comparison into this folder");
    CLI11_PARSE(app, argc, argv);
    if (mib > 0) {
        if (format.empty() || output.empty()) {
            std::cerr << "pfs_make_samples: --size-mib needs --format and -o\n";
            return 2;
        }
        return WriteLarge(format, mib, seed, output);
    }
    if (!pageChecks.empty()) {
        return pfs::samples::WritePageChecks(pageChecks);
    }
    if (outdir.empty()) {
        std::cerr << app.help();
        return 2;
    }
    return WriteSamples(outdir);
}
