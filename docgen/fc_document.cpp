// The First Choice document: the 512-byte header and the body from 512.
#include "docgen/docgen.h"

#include <stdexcept>

namespace pfs::docgen {
namespace {

// The length is checked before anything is written. The byte at `at` comes from StoredLength(),
// not from text.size(), and the text starts one byte after it.
void PutLine(Bytes &out, size_t at, const HfLine &line)
{
    if (line.text.size() > kFcLineRoom) {
        throw std::invalid_argument("header/footer text longer than 81 bytes: " + line.text);
    }
    PutByte(out, at, line.StoredLength());
    PutText(out, at + 1, line.text);
}

// Two attribute letters, padded with spaces (which add no attribute).
void PutLetters(Bytes &out, size_t at, const std::string &letters)
{
    if (letters.size() > 2) {
        throw std::invalid_argument("more than two attribute letters: " + letters);
    }
    std::string two = letters;
    // "B" becomes "B ", and an empty string two spaces instead of the zeros the header starts
    // with.
    two.resize(2, ' ');
    PutText(out, at, two);
}

// Both forms start at kFcTabMapAt: one bit per column, lowest bit first, or one byte per column.
// In bit form column 19 is bit 3 of byte 2, so 0x08 is set there.
void PutTabMap(Bytes &out, const std::vector<int> &tabs, bool bits)
{
    const int columns = bits ? int(kFcTabBitMapSize) * 8 : int(kFcTabByteMapSize);
    for (int column : tabs) {
        if (column < 0 || column >= columns) {
            throw std::invalid_argument("tab column outside the tab map: " +
                                        std::to_string(column));
        }
        if (bits) {
            size_t at = kFcTabMapAt + size_t(column / 8);
            // The OR keeps tabs already set in the same byte, which relies on the map starting as
            // zeros.
            PutByte(out, at, uint8_t(out[at] | (1u << (column % 8))));
        } else {
            PutByte(out, kFcTabMapAt + size_t(column), 0x01);
        }
    }
}

} // namespace

Bytes FcDocument::Header() const
{
    Bytes out(kFcHeaderSize, 0);
    PutWord(out, kFcLeftMarginAt, leftMargin);
    PutWord(out, kFcRightMarginAt, rightMargin);
    if (signature.size() > 9) {
        throw std::invalid_argument("signature longer than its room");
    }
    PutText(out, kFcSignatureAt, signature);
    PutByte(out, kFcVersionAt, uint8_t(version));

    PutLine(out, kFcHeader1At, header1);
    PutLine(out, kFcHeader2At, header2);
    PutLine(out, kFcFooter1At, footer1);
    PutLine(out, kFcFooter2At, footer2);

    PutByte(out, kFcHeaderAlignAt, uint8_t(headerAlign));
    PutByte(out, kFcFooterAlignAt, uint8_t(footerAlign));
    PutLetters(out, kFcFooterAttrAt, footerAttr);
    PutLetters(out, kFcHeaderAttrAt, headerAttr);

    // An explicit Bits holds for any version; ByVersion takes bits for '2' and '3' and bytes for
    // the others.
    bool bits = tabForm == TabMapForm::Bits ||
                (tabForm == TabMapForm::ByVersion && (version == '2' || version == '3'));
    PutTabMap(out, tabs, bits);
    return out;
}

Bytes FcDocument::Build(const Bytes &body) const
{
    Bytes out = Header();
    Append(out, body);
    // Patches are applied in list order once the body is in place; their offsets count from the
    // start of the document, header included.
    for (const Patch &patch : patches) {
        PutBytes(out, patch.offset, patch.bytes);
    }
    return out;
}

} // namespace pfs::docgen
