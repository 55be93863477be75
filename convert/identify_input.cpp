/*
 * Opens an input with limits of just the bytes identification needs, and returns either its format
 * or the reason it could not be read.
 */
#include "convert/identify_input.h"

#include "host/identify.h"
#include "host/stream.h"

namespace pfs::convert {

IdentifiedInput IdentifyInput(const std::string &path)
{
    std::unique_ptr<host::Stream> stream;
    const host::Result opened = host::OpenInput(
        path, stream, host::InputLimits{host::kIdentifyBytes, host::kIdentifyBytes});
    if (!opened) {
        return {std::nullopt, opened.Message()};
    }
    IdentifiedInput id{host::Identify(*stream), {}};
    // Checked after Identify, because a failed read could otherwise pass for "not a PFS document".
    if (stream->Failed()) {
        return {std::nullopt, std::string(host::Describe(host::Status::ReadFailed))};
    }
    return id;
}

} // namespace pfs::convert
