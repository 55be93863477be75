// Bodies of First Choice 3.0 documents: lines that begin with a line header
// and end with 0x0D, byte 0x0E at the end. The header tells wrapped lines
// from lines that end their paragraph, and marks ruler lines (new margins
// and tab stops) and page-break lines.
//
//     Bytes body = Fc3Body()
//                      .Ruler(RulerText(0, 60, {8, 16}))
//                      .Paragraph({"The first line wraps", "onto the second."})
//                      .PageBreak()
//                      .BeginLine(Fc3Body::ParagraphEndHeader())
//                      .Text("Bold", fc_attr::kBold).EndLine()
//                      .End()
//                      .Build();
#ifndef PFS_DOCGEN_FC3_BODY_H
#define PFS_DOCGEN_FC3_BODY_H

#include "docgen/docgen.h"
#include "docgen/fc_character.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pfs::docgen {

class Fc3Body {
  public:
    static constexpr uint8_t kLineEnd = 0x0D;
    static constexpr uint8_t kDocumentEnd = 0x0E;
    static constexpr uint8_t kRulerHeader = 0x0C;
    static constexpr uint8_t kPageBreakHeader = 0x08;

    // The header of a wrapped line (one byte) and of a line that ends its
    // paragraph (two bytes, the second with bit 0x01).
    static Bytes WrappedHeader() { return {0x80}; }
    static Bytes ParagraphEndHeader() { return {0xC0, 0x01}; }

    // A text line piece by piece: its header, characters, its 0x0D.
    Fc3Body &BeginLine(const Bytes &header);
    Fc3Body &Text(std::string_view text, uint8_t flags = 0); // shortest forms (FcText)
    Fc3Body &Attributed(uint8_t code, uint8_t flags = 0);    // attributed form always
    Fc3Body &Raw(const Bytes &bytes);                        // bytes as they are
    Fc3Body &EndLine();

    // Whole text lines of plain characters.
    Fc3Body &WrappedLine(std::string_view text);
    Fc3Body &ParagraphEndLine(std::string_view text);
    // A paragraph: every line wrapped but the last, which ends it.
    Fc3Body &Paragraph(std::initializer_list<std::string_view> lines);

    // A ruler line: its header byte, three bytes the reader skips, the ruler
    // text (see RulerText), 0x0D.
    Fc3Body &Ruler(std::string_view rulerText);
    Fc3Body &Ruler(const Bytes &rulerText);
    // A page-break line: its one-byte header, any bytes, 0x0D.
    Fc3Body &PageBreak(std::string_view ignored = {});
    Fc3Body &End();

    Bytes Build() const { return bytes_; }

  private:
    Bytes bytes_;
};

// The text of a ruler from column 0 through the last marked column: '[' at
// the left margin, ']' at the right margin, 'T' at each tab stop, '-' in
// every other column. Columns counted from 0.
std::string RulerText(int leftMargin, int rightMargin, const std::vector<int> &tabs);

} // namespace pfs::docgen

#endif
