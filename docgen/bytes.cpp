// Byte helpers shared by the document builders and the body encoders.
#include "docgen/docgen.h"

#include <algorithm>
#include <stdexcept>

namespace pfs::docgen {

Bytes ToBytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

void Append(Bytes &out, const Bytes &more)
{
    out.insert(out.end(), more.begin(), more.end());
}

void Append(Bytes &out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

void PutByte(Bytes &out, size_t offset, uint8_t value)
{
    // Grows only when the offset lies past the end, so fields can be written in any order without
    // losing earlier bytes.
    if (out.size() <= offset) {
        out.resize(offset + 1, 0);
    }
    out[offset] = value;
}

void PutWord(Bytes &out, size_t offset, uint16_t value)
{
    // 0x0102 at offset 10 puts 02 at 10 and 01 at 11.
    PutByte(out, offset, uint8_t(value & 0xFF));
    PutByte(out, offset + 1, uint8_t(value >> 8));
}

void PutBytes(Bytes &out, size_t offset, const Bytes &bytes)
{
    // Empty bytes at an offset past the end still extend the buffer up to that offset.
    if (out.size() < offset + bytes.size()) {
        out.resize(offset + bytes.size(), 0);
    }
    std::copy(bytes.begin(), bytes.end(), out.begin() + std::ptrdiff_t(offset));
}

void PutText(Bytes &out, size_t offset, std::string_view text)
{
    PutBytes(out, offset, ToBytes(text));
}

uint8_t HfLine::StoredLength() const
{
    // An explicit length is returned before the size check, so it may disagree with the text, even
    // one over 255 bytes.
    if (length) {
        return *length;
    }
    // Without this check the cast would wrap, storing 256 as 0.
    if (text.size() > 255) {
        throw std::invalid_argument("header/footer line longer than 255 bytes");
    }
    return uint8_t(text.size());
}

} // namespace pfs::docgen
