/*
 * Appends line codes, characters and records to one buffer in call order. Text stores one byte per
 * character and refuses bytes with another meaning, while Styled sends each character through
 * EncodeProWritePair, which can hold all 256 values.
 */
#include "docgen/prowrite_body.h"

#include <stdexcept>
#include <string>

namespace pfs::docgen {

namespace {

bool ReadsAsSomethingElse(uint8_t b)
{
    // The values up to 3 are the line codes, and from 0x80 up a byte reads as the lead of a pair.
    return b <= 3 || b == kRecordIntro || b == kWritePageMark || b == kWriteDocumentEnd ||
           b >= 0x80;
}

} // namespace

// Bit 0x40 of the second byte keeps the lead byte whole; without it the
// character is the lead byte's low seven bits.
Bytes EncodeProWritePair(uint8_t ch, uint8_t attr)
{
    // The limit keeps the flags clear of bit 0x40.
    if (attr > 0x1F) {
        throw std::invalid_argument("a Professional Write character holds flags 0x1F at most");
    }
    if (ch < 0x80) {
        // With flags 0x02, 0x41 is stored as C1 02 and 0xE9 as E9 42.
        return {uint8_t(ch | 0x80), attr};
    }
    return {ch, uint8_t(0x40 | attr)};
}

ProWriteBody &ProWriteBody::Code(LineCode code)
{
    bytes_.push_back(uint8_t(code));
    return *this;
}

ProWriteBody &ProWriteBody::Line(LineCode code, std::string_view text)
{
    return Code(code).Text(text);
}

ProWriteBody &ProWriteBody::Text(std::string_view text)
{
    for (unsigned char c : text) {
        // Bytes before the refused one are already in the body when this throws.
        if (ReadsAsSomethingElse(c)) {
            throw std::invalid_argument("byte " + std::to_string(c) +
                                        " is not a one-byte character here");
        }
        bytes_.push_back(c);
    }
    return *this;
}

ProWriteBody &ProWriteBody::Styled(std::string_view text, uint8_t attr)
{
    for (unsigned char c : text) {
        Append(bytes_, EncodeProWritePair(c, attr));
    }
    return *this;
}

ProWriteBody &ProWriteBody::Pair(uint8_t lead, uint8_t second)
{
    bytes_.push_back(lead);
    bytes_.push_back(second);
    return *this;
}

ProWriteBody &ProWriteBody::Record(const Bytes &record)
{
    Append(bytes_, record);
    return *this;
}

ProWriteBody &ProWriteBody::PageMark()
{
    bytes_.push_back(kWritePageMark);
    return *this;
}

ProWriteBody &ProWriteBody::End()
{
    bytes_.push_back(kWriteDocumentEnd);
    return *this;
}

ProWriteBody &ProWriteBody::Raw(const Bytes &bytes)
{
    Append(bytes_, bytes);
    return *this;
}

} // namespace pfs::docgen
