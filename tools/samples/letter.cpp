/*
 * Builds one fixed letter as a list of blocks and turns each block into lines of attributed runs.
 * The letter is made once and shared; LinesOf wraps a paragraph by taking its runs apart into
 * single characters, gathering these into words and joining them into runs again. PlainSpaces is a
 * separate pass over a finished line, for a format that cannot store attributed spaces.
 */
#include "letter.h"

namespace pfs::samples {

namespace {

Block Para(std::vector<Run> runs)
{
    return {Block::Paragraph, std::move(runs), 5};
}
Block Fixed(std::vector<Run> runs)
{
    return {Block::Fixed, std::move(runs), 0};
}
Block Blank()
{
    return {Block::Blank, {}, 0};
}

Letter MakeLetter()
{
    Letter l;
    l.header1 = "HARTLEY & SONS, BUILDERS";
    l.header2 = "14 Mill Lane, Ashford, Kent";
    l.footer1 = "Registered in England No. 1234567";
    // The table rows hold two tabs each, one for each stop of the letter, and the ruler must come
    // before them. The total is typed in, so it has to follow the amounts: 1,250.00 + 3,480.50 +
    // 2,115.75 = 6,846.25.
    l.blocks = {
        Fixed({{std::string(40, ' ') + "12 March 1987"}}),
        Blank(),
        Fixed({{"Mr. J. Whitaker"}}),
        Fixed({{"22 Station Road"}}),
        Fixed({{"Ashford, Kent TN23 1PL"}}),
        Blank(),
        Fixed({{"Dear Mr. Whitaker,"}}),
        Blank(),
        Para({{"Thank you for your letter of 3 March. We are "},
              {"pleased", kBold},
              {" to confirm that work on your kitchen extension will begin on "},
              {"Monday, 6 April", kUnderline},
              {", as we agreed when we met on site last week. The builders will arrive at "
               "eight o'clock each morning and leave by five."}}),
        Blank(),
        Para({{"Our estimate for the work is set out below. It includes all materials, "
               "labour and the removal of rubbish, but not the decoration of the new room:"}}),
        Blank(),
        {Block::Ruler, {}, 0},
        Fixed({{"\tFoundations and drains\t1,250.00"}}),
        Fixed({{"\tBrickwork and windows\t3,480.50"}}),
        Fixed({{"\tRoof, tiles and gutters\t2,115.75"}}),
        Fixed({{"\t"}, {"Total", kBold}, {"\t"}, {"6,846.25", kBold | kUnderline}}),
        Blank(),
        {Block::PageBreak, {}, 0},
        Para({{"Please make sure that the side gate is left open on the first day, so that "
               "the skip can be delivered. If you have any questions, do not hesitate to "
               "ring me at the office."}}),
        Blank(),
        Fixed({{"Yours sincerely,"}}),
        Blank(),
        Blank(),
        Fixed({{"Thomas Hartley", kBold}}),
        Fixed({{"Partner"}}),
    };
    return l;
}

// One character with its flags, the unit of wrapping.
struct Cell {
    char ch;
    uint8_t attr;
};

Line ToLine(const std::vector<Cell> &cells)
{
    Line line;
    for (const Cell &c : cells) {
        // The empty test must come first, since back() needs an element.
        if (line.empty() || line.back().attr != c.attr) {
            line.push_back({std::string(), c.attr});
        }
        line.back().text += c.ch;
    }
    return line;
}

} // namespace

const Letter &SampleLetter()
{
    // Built on the first call; the reference stays valid until the program ends.
    static const Letter letter = MakeLetter();
    return letter;
}

std::vector<Line> LinesOf(const Block &block)
{
    switch (block.kind) {
    case Block::Blank:
        return {Line{}};
    case Block::PageBreak:
        return {Line{{"*NEW PAGE*", kPlain}}};
    case Block::Ruler:
        // No line at all, unlike Blank, which gives one empty line.
        return {};
    case Block::Fixed:
        return {block.runs};
    case Block::Paragraph:
        break;
    }
    // Words with their flags; a word is what lies between spaces.
    std::vector<std::vector<Cell>> words(1);
    // Words run on across runs: the underlined "April" and the plain comma after it form one word,
    // so no wrap can part them.
    for (const Run &r : block.runs) {
        for (char ch : r.text) {
            if (ch == ' ') {
                words.emplace_back();
            } else {
                words.back().push_back({ch, r.attr});
            }
        }
    }
    std::vector<Line> lines;
    // The indent counts towards the first line's width, but empty stays true, so the first word
    // gets no extra space and cannot wrap away from it.
    std::vector<Cell> current(size_t(block.indent), Cell{' ', kPlain});
    bool empty = true;
    for (const std::vector<Cell> &w : words) {
        if (w.empty()) {
            continue;
        }
        // On the same line the word needs a space before it.
        if (!empty && int(current.size() + w.size()) > kMarginWidth) {
            lines.push_back(ToLine(current));
            current.clear();
            empty = true;
        }
        if (!empty) {
            // The space takes the flags of the word after it, so the one before "pleased" is bold.
            current.push_back({' ', w.front().attr});
        }
        current.insert(current.end(), w.begin(), w.end());
        empty = false;
    }
    // A paragraph without words still gives one line, holding just its indent.
    lines.push_back(ToLine(current));
    return lines;
}

Line PlainSpaces(const Line &line)
{
    Line out;
    for (const Run &r : line) {
        for (char ch : r.text) {
            // A bold "a b" becomes three runs: bold, plain, bold.
            uint8_t attr = ch == ' ' ? kPlain : r.attr;
            if (out.empty() || out.back().attr != attr) {
                out.push_back({std::string(), attr});
            }
            out.back().text += ch;
        }
    }
    return out;
}

} // namespace pfs::samples
