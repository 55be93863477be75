// The content of the sample documents: one business letter, the same for
// every format, with what the formats can hold: running header and footer
// lines, bold and underlined words, indented paragraphs that wrap, lines set
// out with tab stops, and an embedded page break. Each format's encoder
// turns it into lines as the word processor stored them.
#ifndef PFS_TOOLS_SAMPLES_LETTER_H
#define PFS_TOOLS_SAMPLES_LETTER_H

#include <cstdint>
#include <string>
#include <vector>

namespace pfs::samples {

inline constexpr uint8_t kPlain = 0x00;
inline constexpr uint8_t kUnderline = 0x01;
inline constexpr uint8_t kBold = 0x02;

// Text that shares one set of attribute flags.
struct Run {
    std::string text;
    uint8_t attr = kPlain;
};
using Line = std::vector<Run>;

struct Block {
    enum Kind {
        Paragraph, // wraps at the margins; indent spaces before its first line
        Fixed,     // one line as it stands (an address line, a table row)
        Blank,     // an empty line
        PageBreak, // the embedded command "*NEW PAGE*" on a line of its own
        Ruler,     // First Choice 3.0 sets the table's tab stops here; others skip it
    };
    Kind kind = Fixed;
    std::vector<Run> runs;
    int indent = 0;
};

// The left margin's column counted from 0 (the headers store 10, counted
// from 1).
inline constexpr int kLeftColumn = 9;

struct Letter {
    std::string header1, header2, footer1;
    std::vector<Block> blocks;
    // Tab stops of the table rows, as stored: columns counted from 0 on the
    // ruler of the margins, so a stop stands that many columns right of the
    // left margin's column. The item names start 8 columns into the text,
    // the amounts' points stand 44 columns into it.
    int tabColumn = kLeftColumn + 8;
    int decimalColumn = kLeftColumn + 44;
};

const Letter &SampleLetter();

// The right margin less the left one, as the samples' headers set them. A
// line end is a word wrap exactly when the line's length and the next
// word's would exceed it (the readers' rule), so paragraphs wrap so.
inline constexpr int kMarginWidth = 60;

// The lines of a block: a paragraph wrapped greedily within the margins (its
// indent as leading spaces of the first line), any other block as one line.
std::vector<Line> LinesOf(const Block &block);

// Splits runs so that no attributed run holds a space (IBM Writing
// Assistant cannot store a space with attributes).
Line PlainSpaces(const Line &line);

} // namespace pfs::samples

#endif
