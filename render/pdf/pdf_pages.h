// What the PDF painter draws: the printed pages of a document as a line
// printer set them, in the documents' own units. A column is 0.1 inch and a
// line 1/6 inch; both count from the paper's top left corner, from 0. Every
// Unicode character of a run takes one column, whatever its glyph's width.
#ifndef PFS_RENDER_PDF_PDF_PAGES_H
#define PFS_RENDER_PDF_PDF_PAGES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pfs::render::pdf {

// How a run is drawn; a set of these bits.
enum PdfStyle : uint8_t {
    kPdfBold = 0x01,
    kPdfUnderline = 0x02,
    // The three attributes that the formats do not name (flags 0x04, 0x08
    // and 0x10), each with a mark of its own that suggests no meaning.
    kPdfFlag04 = 0x04,
    kPdfFlag08 = 0x08,
    kPdfFlag10 = 0x10,
    // Embedded command text, grey as in the other page outputs.
    kPdfCommand = 0x20,
};

struct PdfRun {
    int32_t column = 0;
    std::string text; // UTF-8
    uint8_t style = 0;
};

struct PdfLine {
    int32_t row = 0;
    std::vector<PdfRun> runs;
};

struct PdfPage {
    std::vector<PdfLine> lines;
};

// The paper in columns and lines: US Letter is 85 by 66.
struct PdfPaper {
    int32_t columns = 85;
    int32_t lines = 66;
};

// The document information dictionary; empty strings are left out.
struct PdfInfo {
    std::string title;
    std::string author;
    std::string subject;
    std::string keywords;
    std::string creator;
    // Creation and modification date, seconds since 1970 (UTC); none leaves
    // the dates to the library, which takes the current time.
    std::optional<int64_t> date;
};

} // namespace pfs::render::pdf

#endif
