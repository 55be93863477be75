// Bodies of First Choice 2.0 documents: text line by line, each line ended
// by 0x0C (single spacing) or 0x0D (double spacing), byte 0x0E at the end.
// There is no paragraph mark; the reader judges paragraphs by the margins.
//
//     Bytes body = Fc2Body()
//                      .Line("     Dear reader,")
//                      .Text("Bold", fc_attr::kBold).Text(" words").LineEnd(Fc2Body::Double)
//                      .End()
//                      .Build();
#ifndef PFS_DOCGEN_FC2_BODY_H
#define PFS_DOCGEN_FC2_BODY_H

#include "docgen/docgen.h"
#include "docgen/fc_character.h"

#include <cstdint>
#include <string_view>

namespace pfs::docgen {

class Fc2Body {
  public:
    enum Spacing { Single, Double };
    static constexpr uint8_t kLineEndSingle = 0x0C;
    static constexpr uint8_t kLineEndDouble = 0x0D;
    static constexpr uint8_t kDocumentEnd = 0x0E;

    // Characters in their shortest form (FcText), all with the same flags.
    Fc2Body &Text(std::string_view text, uint8_t flags = 0);
    // One character in the attributed form, even without flags.
    Fc2Body &Attributed(uint8_t code, uint8_t flags = 0);
    // Bytes as they are, for what no other call writes.
    Fc2Body &Raw(const Bytes &bytes);

    Fc2Body &LineEnd(Spacing spacing = Single);
    // A whole line: its text, then its line end.
    Fc2Body &Line(std::string_view text, Spacing spacing = Single);
    Fc2Body &End();

    Bytes Build() const { return bytes_; }

  private:
    Bytes bytes_;
};

} // namespace pfs::docgen

#endif
