// Encoder of the bodies of Professional Write 1 and 2: lines that each begin
// with a line code, characters of one byte or, with attributes, two, records
// introduced by byte 7, byte 12 (ignored by readers) and the end byte 14.
//
//     Bytes body = ProWriteBody()
//                      .Line(LineCode::Paragraph, "    Title")
//                      .Line(LineCode::Joined, "first line of text,")
//                      .Code(LineCode::Paragraph).Text("its last ").Styled("line", kStyleBold)
//                      .Record(MarginsRecord(5, 75))
//                      .Code(LineCode::Joined)
//                      .End()
//                      .Build();
//
// A line's code says how the line itself ends: Paragraph and ParagraphDouble
// lines end a paragraph, Joined lines go on in the next line. The next code
// (or the end byte) closes the line. A byte that would read as something
// else in Text (a line code, 7, 12, 14 or a lead byte) raises
// std::invalid_argument; Raw() writes anything.
#ifndef PFS_DOCGEN_PROWRITE_BODY_H
#define PFS_DOCGEN_PROWRITE_BODY_H

#include "docgen/docgen.h"
#include "docgen/write_body.h"

#include <cstdint>
#include <string_view>

namespace pfs::docgen {

enum class LineCode : uint8_t {
    Joined = 0,          // the paragraph goes on in the next line
    Paragraph = 1,       // the line ends a paragraph; single spacing
    Suppress = 2,        // drives the suppression of a following line's text
    ParagraphDouble = 3, // the line ends a paragraph; double spacing
};

class ProWriteBody {
  public:
    ProWriteBody &Code(LineCode code);
    // A line code, then one-byte text.
    ProWriteBody &Line(LineCode code, std::string_view text);
    // One-byte characters, as they stand.
    ProWriteBody &Text(std::string_view text);
    // Every character as a two-byte character carrying the attribute flags
    // (0 to 0x1F); any character 0 to 255 can be stored so.
    ProWriteBody &Styled(std::string_view text, uint8_t attr);
    // A two-byte character given as its two stored bytes.
    ProWriteBody &Pair(uint8_t lead, uint8_t second);
    // A whole record, as Record() or MarginsRecord() builds it.
    ProWriteBody &Record(const Bytes &record);
    ProWriteBody &PageMark();
    ProWriteBody &End();
    ProWriteBody &Raw(const Bytes &bytes);

    Bytes Build() const { return bytes_; }

  private:
    Bytes bytes_;
};

// The two stored bytes of one character with attribute flags.
Bytes EncodeProWritePair(uint8_t ch, uint8_t attr);

} // namespace pfs::docgen

#endif
