/*
 * Matches a document's first bytes against the family's signature table and returns the entry's id
 * with a view of its name, not a copy.
 */
#include "host/identify.h"

#include "family/format_family.h"
#include "host/stream.h"

namespace pfs::host {

namespace {

Format Of(const family::Format &f)
{
    return {f.id, f.name};
}

} // namespace

std::string_view FormatName(int id)
{
    const family::Format *f = family::FindFormat(id);
    return f != nullptr ? std::string_view(f->name) : std::string_view();
}

std::optional<Format> Identify(std::span<const uint8_t> head)
{
    // An offset past the head reads as 0x100, a value no byte can have, so 0 stays a real byte.
    const family::Format *f = family::IdentifyBytes(
        [&](uint32_t offset) -> unsigned { return offset < head.size() ? head[offset] : 0x100u; });
    if (f == nullptr) {
        return std::nullopt;
    }
    return Of(*f);
}

std::optional<Format> Identify(Stream &stream)
{
    // A short document gives a shorter head, whose size bounds the lookup.
    std::vector<uint8_t> head = stream.Peek(0, kIdentifyBytes);
    return Identify(head);
}

} // namespace pfs::host
