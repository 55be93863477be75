// The Write-family document: the 1024-byte header, the byte 12 that opens
// the body, the records after it, the body.
#include "docgen/docgen.h"

#include <stdexcept>

namespace pfs::docgen {
namespace {

// Each line's length byte and the room its text has before the next field.
struct LineField {
    // Offset of the length byte in the header; the text starts one byte later.
    size_t at;
    size_t room;
};
// One byte of each gap goes to the field's own length byte. The last field loses a second one,
// because the signature's count byte stands directly before the signature.
constexpr LineField kLineFields[4] = {{kWriteHeader1At, kWriteHeader2At - kWriteHeader1At - 1},
                                      {kWriteHeader2At, kWriteFooter1At - kWriteHeader2At - 1},
                                      {kWriteFooter1At, kWriteFooter2At - kWriteFooter1At - 1},
                                      {kWriteFooter2At, kWriteSignatureAt - kWriteFooter2At - 2}};

// Refuses a text that would run into the next field. The length byte comes from StoredLength(),
// not from the size tested here.
void PutLine(Bytes &out, const LineField &field, const HfLine &line)
{
    if (line.text.size() > field.room) {
        throw std::invalid_argument("header/footer text longer than its room: " + line.text);
    }
    PutByte(out, field.at, line.StoredLength());
    PutText(out, field.at + 1, line.text);
}

} // namespace

// Write A and B share a signature, so only the version character tells them apart. The spaces
// after "IBM" belong to the signature, which is compared over six bytes.
std::string_view SignatureOf(WriteVariant variant)
{
    switch (variant) {
    case WriteVariant::WriteA:
    case WriteVariant::WriteB:
        return "WRD PC";
    case WriteVariant::IbmWritingAssistant:
        return "IBM   ";
    case WriteVariant::ProWrite1:
        return "TYPE 3";
    case WriteVariant::ProWrite2:
        return "TYPE 4";
    }
    return "WRD PC";
}

// Every variant but Write A gets '2', Professional Write 1 included.
char VersionOf(WriteVariant variant)
{
    return variant == WriteVariant::WriteA ? '1' : '2';
}

Bytes WriteDocument::Header() const
{
    // Starting from zeros leaves every field that is not set below at 0.
    Bytes out(kWriteHeaderSize, 0);
    PutWord(out, kWriteLeftMarginAt, leftMargin);
    PutWord(out, kWriteRightMarginAt, rightMargin);

    if (tabs.size() > size_t(kWriteTabSlots)) {
        throw std::invalid_argument("more than 78 tab slots");
    }
    // Both tables advance two bytes a slot, so slot 3 lies 6 bytes past the start of each.
    for (size_t slot = 0; slot < tabs.size(); ++slot) {
        PutByte(out, kWriteTabKindsAt + 2 * slot, tabs[slot].kind);
        PutWord(out, kWriteTabPositionsAt + 2 * slot, tabs[slot].column);
    }

    // Must keep the order of kLineFields, since the two arrays are paired by index.
    const HfLine *lines[4] = {&header1, &header2, &footer1, &footer2};
    for (int i = 0; i < 4; ++i) {
        PutLine(out, kLineFields[i], *lines[i]);
    }

    // The programs store both as counted texts: 6 "TYPE 4", 0, 4 "2.00".
    std::string sig = signature ? *signature : std::string(SignatureOf(variant));
    if (sig.size() > 7) {
        throw std::invalid_argument("signature longer than its room");
    }
    PutByte(out, kWriteSignatureAt - 1, uint8_t(sig.size()));
    PutText(out, kWriteSignatureAt, sig);
    // The count covers the version character and the ".00" after it, so '2' is stored as 4,
    // "2.00".
    PutByte(out, kWriteVersionAt - 1, 4);
    PutByte(out, kWriteVersionAt, uint8_t(version ? *version : VersionOf(variant)));
    PutText(out, kWriteVersionAt + 1, ".00");

    PutWord(out, kWriteHeaderAlignAt, headerAlign);
    PutWord(out, kWriteFooterAlignAt, footerAlign);
    PutByte(out, kWriteHeaderAttrAt, headerAttr);
    PutByte(out, kWriteFooterAttrAt, footerAttr);
    return out;
}

// Patches go in last, over the finished document, so their offsets count from the start of the
// header and they can overwrite any part, the header's computed fields included.
Bytes WriteDocument::Build(const Bytes &body) const
{
    Bytes out = Header();
    Append(out, preamble);
    if (withBodyMark) {
        out.push_back(kBodyMark);
    }
    for (const Bytes &record : records) {
        Append(out, record);
    }
    Append(out, body);
    for (const Patch &patch : patches) {
        PutBytes(out, patch.offset, patch.bytes);
    }
    return out;
}

Bytes Record(uint8_t type, const Bytes &data)
{
    // The count byte includes the three bytes before the data, so 252 data bytes give 255, the
    // most it can hold.
    if (data.size() > 252) {
        throw std::invalid_argument("record longer than 255 bytes");
    }
    Bytes out = {kRecordIntro, uint8_t(3 + data.size()), type};
    Append(out, data);
    return out;
}

Bytes MarginsRecord(uint8_t left, uint8_t right)
{
    // Two data bytes make a five-byte record: intro, count 5, type 1, left, right.
    return Record(1, {left, right});
}

} // namespace pfs::docgen
