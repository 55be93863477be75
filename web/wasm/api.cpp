// The module's interface to JavaScript: what the build offers, a
// document's identification, and one conversion. Every answer is a JSON
// text that stays valid until the next call. The document itself is read
// through Module.pfsRead (js_stream.h), the output goes to Module.pfsWrite
// (js_output.h), and Module.pfsProgress(position) hears how far a
// conversion has read.
#include "cli/identify_json.h"
#include "convert/conversion.h"
#include "host/identify.h"
#include "host/module.h"
#include "js_output.h"
#include "js_stream.h"
#include "render/output_types.h"
#include "render_request.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>
#include <ostream>

EM_JS(void, pfs_js_progress, (double position), {
    if (Module.pfsProgress) {
        Module.pfsProgress(position);
    }
});

namespace {

using json = nlohmann::json;

std::string answer;

const char *Answer(const json &value)
{
    answer = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return answer.c_str();
}

const pfs::host::Module *LinkedModule(std::string &why)
{
    static pfs::host::Module module;
    static pfs::host::Result attached = module.Attach(&VwGetRtns, "pfsfilter (linked)");
    if (!attached) {
        why = attached.Message();
        return nullptr;
    }
    return &module;
}

// How far the reads have got, told at most once per 256 KiB of input.
constexpr uint64_t kProgressStep = 256 * 1024;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char *pfs_capabilities()
{
    json types = json::array();
    for (const pfs::render::OutputType &type : pfs::render::OutputTypes()) {
        types.push_back(
            {{"name", type.name}, {"summary", type.summary}, {"extension", type.extension}});
    }
    return Answer({{"types", types}, {"options", pfs::web::RenderOptionsOffered()}});
}

// The document of size bytes, as `pfsconv --identify --json` names it.
EMSCRIPTEN_KEEPALIVE const char *pfs_identify(double size, const char *name)
{
    pfs::web::JsStream stream{uint64_t(size)};
    std::optional<pfs::host::Format> format = pfs::host::Identify(stream);
    if (stream.Failed()) {
        return Answer(
            {{"path", name}, {"error", pfs::host::Describe(pfs::host::Status::ReadFailed)}});
    }
    std::string line = format ? pfs::cli::IdentifyJsonLine(name, format->id, format->name)
                              : pfs::cli::IdentifyJsonNotPfs(name);
    answer = line;
    return answer.c_str();
}

// Converts the document of size bytes as the request (render_request.h)
// says, with the conversion core. The answer: {"outcome" (OutcomeName()),
// "reason", "damageOffset", "formatId", "format", "written"}.
EMSCRIPTEN_KEEPALIVE const char *pfs_convert(const char *requestText, double size)
{
    json request = json::parse(requestText, nullptr, false);
    pfs::web::RenderRequest parsed;
    std::string why;
    if (!pfs::web::ParseRenderRequest(request, parsed, why)) {
        return Answer({{"outcome", "failed"}, {"reason", why}});
    }
    pfs::convert::Job job;
    job.type = pfs::render::FindOutputType(parsed.type);
    if (job.type == nullptr) {
        return Answer({{"outcome", "failed"}, {"reason", "no output type " + parsed.type}});
    }
    job.render = parsed.options;
    const pfs::host::Module *module = LinkedModule(why);
    if (module == nullptr) {
        return Answer({{"outcome", "failed"}, {"reason", why}});
    }

    pfs::web::JsStream stream{uint64_t(size)};
    pfs::web::JsOutputBuffer buffer;
    std::ostream out(&buffer);
    uint64_t told = 0;
    job.stop = [&stream, &told] {
        if (stream.Tell() >= told + kProgressStep) {
            told = stream.Tell();
            pfs_js_progress(double(told));
        }
        return false;
    };
    pfs::convert::Result result = pfs::convert::Convert(*module, stream, out, job);
    if (result.Written() && !out.flush()) {
        result = {pfs::convert::Outcome::Failed, "cannot write the output"};
    }
    json reply = {{"outcome", pfs::convert::OutcomeName(result.outcome)},
                  {"reason", result.reason}};
    reply["damageOffset"] = result.damageOffset ? json(*result.damageOffset) : json(nullptr);
    reply["formatId"] = result.format ? json(result.format->id) : json(nullptr);
    reply["format"] = result.format ? json(result.format->name) : json(nullptr);
    reply["written"] = buffer.Written();
    return Answer(reply);
}

} // extern "C"
