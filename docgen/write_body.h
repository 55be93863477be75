// Encoder of the bodies of PFS: Write A and B and IBM Writing Assistant:
// text line by line, each line ended by byte 13, characters with attributes
// as two bytes, byte 12 (ignored by readers) and the end byte 14.
//
//     Bytes body = WriteBody()
//                      .LineEnd() // the first line end of a body is dropped
//                      .Text("Dear ").Styled("Sir", kStyleBold).LineEnd()
//                      .Line("     Indented paragraph")
//                      .End()
//                      .Build();
//
// Characters are written as they are stored: Writing Assistant's character
// translation applies when the body is read, not here. A character that the
// encoding cannot hold, or a byte that would read as something else (a
// control byte or a lead byte in Text), raises std::invalid_argument; Raw()
// writes anything.
#ifndef PFS_DOCGEN_WRITE_BODY_H
#define PFS_DOCGEN_WRITE_BODY_H

#include "docgen/docgen.h"

#include <cstdint>
#include <string_view>

namespace pfs::docgen {

// Attribute flags as the bodies store them.
inline constexpr uint8_t kStyleUnderline = 0x01;
inline constexpr uint8_t kStyleBold = 0x02;

inline constexpr uint8_t kWritePageMark = 12;
inline constexpr uint8_t kWriteLineEnd = 13;
inline constexpr uint8_t kWriteDocumentEnd = 14;

class WriteBody {
  public:
    // Write A and B share one encoding; Writing Assistant has its own.
    explicit WriteBody(WriteVariant variant = WriteVariant::WriteB);

    // One-byte characters, as they stand.
    WriteBody &Text(std::string_view text);
    // Every character as a two-byte character carrying the attribute flags
    // (five flags for Write, four for Writing Assistant, which cannot store
    // a space so).
    WriteBody &Styled(std::string_view text, uint8_t attr);
    // A two-byte character given as its two stored bytes.
    WriteBody &Pair(uint8_t lead, uint8_t second);
    WriteBody &LineEnd();
    // Text, then a line end.
    WriteBody &Line(std::string_view text);
    WriteBody &PageMark();
    WriteBody &End();
    WriteBody &Raw(const Bytes &bytes);

    Bytes Build() const { return bytes_; }

  private:
    bool ibm_;
    Bytes bytes_;
};

// The two stored bytes of one character with attribute flags.
Bytes EncodeWritePair(uint8_t ch, uint8_t attr);
Bytes EncodeIbmPair(uint8_t ch, uint8_t attr);

} // namespace pfs::docgen

#endif
