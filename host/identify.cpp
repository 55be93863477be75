#include "host/identify.h"

#include "host/stream.h"
#include "pfsfilter.h"

#include <cstring>

namespace pfs::host {

namespace {

constexpr size_t kFcSignatureAt = 9;
constexpr size_t kFcVersionAt = 18;
constexpr size_t kWriteSignatureAt = 641;
constexpr size_t kWriteVersionAt = 649;

bool HasAt(std::span<const uint8_t> head, size_t offset, const char *text)
{
    size_t n = std::strlen(text);
    return head.size() >= offset + n && std::memcmp(head.data() + offset, text, n) == 0;
}

int ByteAt(std::span<const uint8_t> head, size_t offset)
{
    return offset < head.size() ? head[offset] : -1;
}

Format Of(int id)
{
    return {id, FormatName(id)};
}

} // namespace

std::string_view FormatName(int id)
{
    switch (id) {
    case VW_FORMAT_PFS_WRITE_A:
        return "PFS: WRITE A";
    case VW_FORMAT_PFS_WRITE_B:
        return "PFS: WRITE B";
    case VW_FORMAT_PROFESSIONAL_WRITE1:
        return "Professional Write 1";
    case VW_FORMAT_PROFESSIONAL_WRITE2:
        return "Professional Write 2";
    case VW_FORMAT_IBM_WRITING_ASSIST:
        return "IBM Writing Assistant";
    case VW_FORMAT_FIRST_CHOICE_2:
        return "PFS: First Choice 2.0";
    case VW_FORMAT_FIRST_CHOICE_3:
        return "PFS: First Choice 3.0";
    default:
        return {};
    }
}

std::optional<Format> Identify(std::span<const uint8_t> head)
{
    if (HasAt(head, kFcSignatureAt, "GERBILDOC")) {
        return Of(ByteAt(head, kFcVersionAt) == '3' ? VW_FORMAT_FIRST_CHOICE_3
                                                    : VW_FORMAT_FIRST_CHOICE_2);
    }
    if (HasAt(head, kWriteSignatureAt, "WRD PC") || HasAt(head, kWriteSignatureAt, "TYPE 2")) {
        switch (ByteAt(head, kWriteVersionAt)) {
        case '1':
            return Of(VW_FORMAT_PFS_WRITE_A);
        case '2':
            return Of(VW_FORMAT_PFS_WRITE_B);
        default:
            return std::nullopt;
        }
    }
    if (HasAt(head, kWriteSignatureAt, "IBM   ")) {
        return Of(VW_FORMAT_IBM_WRITING_ASSIST);
    }
    if (HasAt(head, kWriteSignatureAt, "TYPE 3")) {
        return Of(VW_FORMAT_PROFESSIONAL_WRITE1);
    }
    if (HasAt(head, kWriteSignatureAt, "TYPE 4")) {
        return Of(VW_FORMAT_PROFESSIONAL_WRITE2);
    }
    return std::nullopt;
}

std::optional<Format> Identify(Stream &stream)
{
    std::vector<uint8_t> head = stream.Peek(0, kIdentifyBytes);
    return Identify(head);
}

} // namespace pfs::host
