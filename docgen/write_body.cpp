/*
 * Builds a document body by appending bytes, in the order of the calls, to one buffer that Build()
 * copies out. Plain text goes in as single bytes after a range check; attributed text goes through
 * the pair encoder that the constructor's variant selects. The order of the calls is not checked,
 * so the caller places line ends, page marks and the end byte.
 */
#include "docgen/write_body.h"

#include <stdexcept>
#include <string>

namespace pfs::docgen {

namespace {

bool IsControl(uint8_t b)
{
    return b == kWritePageMark || b == kWriteLineEnd || b == kWriteDocumentEnd;
}

} // namespace

Bytes EncodeWritePair(uint8_t ch, uint8_t attr)
{
    if (ch >= 0x80 || attr > 0x1F) {
        throw std::invalid_argument("a Write two-byte character holds 0x00-0x7F, flags 0x1F");
    }
    // Bit 7 marks the lead byte: 'S' (0x53) in bold (0x02) becomes 0xD3 0x02.
    return {uint8_t(ch | 0x80), attr};
}

// Bits 4 and 5 of the second byte say which part of the lead byte is the
// character: 0x10 the low seven bits, 0x20 the lead without bit 6, none the
// low six bits.
Bytes EncodeIbmPair(uint8_t ch, uint8_t attr)
{
    if (attr > 0x0F) {
        throw std::invalid_argument("a Writing Assistant character holds flags 0x0F at most");
    }
    if (ch == 0x20) {
        // Its six-bit form would lead with 0xE0, which reads as 0xE0 itself.
        throw std::invalid_argument("Writing Assistant cannot store a space with attributes");
    }
    if (ch < 0x40) {
        return {uint8_t(ch | 0xC0), attr};
    }
    if (ch < 0x80) {
        // 'A' (0x41) with flags 0x02 becomes 0xC1 0x12; the low seven bits of 0xC1 give 0x41 back.
        return {uint8_t(ch | 0x80), uint8_t(0x10 | attr)};
    }
    if (ch < 0xC0) {
        return {uint8_t(ch | 0x40), uint8_t(0x20 | attr)};
    }
    // The one character from 0xC0 up that has a pair: its lead stands for itself, not for its low
    // six bits.
    if (ch == 0xE0) {
        return {0xE0, attr};
    }
    throw std::invalid_argument("Writing Assistant cannot store this character with attributes");
}

WriteBody::WriteBody(WriteVariant variant) : ibm_(variant == WriteVariant::IbmWritingAssistant) {}

WriteBody &WriteBody::Text(std::string_view text)
{
    for (unsigned char c : text) {
        // The limit is the lowest lead byte of each encoding. On a throw, the characters before
        // the bad one are already in the body.
        if (IsControl(c) || c >= (ibm_ ? 0xC0 : 0x80)) {
            throw std::invalid_argument("byte " + std::to_string(c) +
                                        " is not a one-byte character here");
        }
        bytes_.push_back(c);
    }
    return *this;
}

WriteBody &WriteBody::Styled(std::string_view text, uint8_t attr)
{
    for (unsigned char c : text) {
        Append(bytes_, ibm_ ? EncodeIbmPair(c, attr) : EncodeWritePair(c, attr));
    }
    return *this;
}

WriteBody &WriteBody::Pair(uint8_t lead, uint8_t second)
{
    bytes_.push_back(lead);
    bytes_.push_back(second);
    return *this;
}

WriteBody &WriteBody::LineEnd()
{
    bytes_.push_back(kWriteLineEnd);
    return *this;
}

WriteBody &WriteBody::Line(std::string_view text)
{
    return Text(text).LineEnd();
}

WriteBody &WriteBody::PageMark()
{
    bytes_.push_back(kWritePageMark);
    return *this;
}

WriteBody &WriteBody::End()
{
    bytes_.push_back(kWriteDocumentEnd);
    return *this;
}

WriteBody &WriteBody::Raw(const Bytes &bytes)
{
    Append(bytes_, bytes);
    return *this;
}

} // namespace pfs::docgen
