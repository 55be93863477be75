// One conversion of a document the web build was given: identify, read to
// the end, render, and name the outcome as the converter does.
#ifndef PFS_WEB_WEB_CONVERT_H
#define PFS_WEB_WEB_CONVERT_H

#include "host/identify.h"
#include "host/module.h"
#include "host/stream.h"
#include "render/registry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace pfs::web {

struct WebResult {
    std::string outcome; // "converted", "damaged", "not-pfs", "failed"
    std::string reason;
    std::optional<uint64_t> damageOffset;
    std::optional<host::Format> format;
};

// stop is asked at every paragraph end; true stops the conversion.
WebResult ConvertDocument(const host::Module &module,
                          host::Stream &input,
                          std::ostream &out,
                          const render::RendererEntry &entry,
                          const render::RenderOptions &options,
                          const std::function<bool()> &stop);

} // namespace pfs::web

#endif
