// What the page or the Node command asks for, as one JSON object, and the
// render options it sets. Each option the web build understands is one row
// of the conversion core's table (convert/job_options.h) that the web
// build offers; the page shows a switch for every row
// that pfs_capabilities() lists, so an option the renderers gain is offered
// by adding its row.
#ifndef PFS_WEB_RENDER_REQUEST_H
#define PFS_WEB_RENDER_REQUEST_H

#include "convert/job_options.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pfs::web {

struct RenderRequest {
    std::string type = "html";
    // The options of the table's rows that the web build offers; the
    // limits of a host's own reads are the Node command's (maxInput), and
    // the memory is the browser's to bound (no maxMemory).
    convert::JobOptions options{.maxMemory = 0};
};

// Unknown fields are left alone; a field of the wrong kind, a code page
// without a table and the page layout for another type than text are
// errors named in why, the options spelled as the request's fields, or as
// spelling has them (the Node command's are pfsconv's).
bool ParseRenderRequest(const nlohmann::json &request, RenderRequest &into, std::string &why);
bool ParseRenderRequest(const nlohmann::json &request,
                        RenderRequest &into,
                        std::string &why,
                        const convert::OptionSpelling &spelling);

// The options of the table, as [{"name":..., "kind":"bool"|"number"|
// "string", "label":..., "default":..., and for an option of a few values
// "choices":[...]}].
nlohmann::json RenderOptionsOffered();

} // namespace pfs::web

#endif
