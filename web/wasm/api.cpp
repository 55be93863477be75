// The module's interface to JavaScript: what the build offers, a
// document's identification, one conversion, and the messages of the Node
// command. Every answer is a JSON text that stays valid until the next
// call. The document itself is read through Module.pfsRead (js_stream.h),
// the output goes to Module.pfsWrite (js_output.h), and
// Module.pfsProgress(position) hears how far a conversion has read.
#include "convert/byte_size.h"
#include "convert/conversion.h"
#include "convert/job_options.h"
#include "convert/printable.h"
#include "convert/stdout_documents.h"
#include "host/identify.h"
#include "host/module.h"
#include "js_output.h"
#include "js_stream.h"
#include "records/identify_json.h"
#include "records/name_encoding.h"
#include "render/output_types.h"
#include "render_request.h"

#include <emscripten.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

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

// pfsconv's message line about a file, "PATH: reason": the path escaped,
// the reason printable, so that one message is one line and a name cannot
// reach the terminal as a command.
std::string FileLine(std::string_view name, std::string_view reason)
{
    return pfs::records::EscapedName(name) + ": " + pfs::convert::Printable(reason);
}

// The documents of the Node command that share its standard output, told
// apart as pfsconv tells them: made by the first conversion that asks for
// it, for the module's life (one run of the command).
struct SharedStdout {
    explicit SharedStdout(bool jsonLines) : documents(out, jsonLines, true) {}
    pfs::web::JsOutputBuffer buffer;
    std::ostream out{&buffer};
    pfs::convert::StdoutDocuments documents;
};

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char *pfs_capabilities()
{
    json types = json::array();
    for (const pfs::render::OutputType &type : pfs::render::OutputTypes()) {
        types.push_back(
            {{"name", type.name}, {"summary", type.summary}, {"extension", type.extension}});
    }
    // The most bytes the Node command takes from a pipe, a device or
    // standard input unless --max-input says otherwise.
    return Answer({{"types", types},
                   {"options", pfs::web::RenderOptionsOffered()},
                   {"maxInput", pfs::convert::JobOptions{}.maxInput}});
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
    json reply = json::parse(format ? pfs::records::IdentifyJsonLine(name, format->id, format->name)
                                    : pfs::records::IdentifyJsonNotPfs(name));
    // pfsconv --identify's plain line.
    const std::string shown = pfs::records::EscapedName(name);
    reply["line"] = format ? pfs::records::IdentifyPlainLine(shown, format->id, format->name)
                           : pfs::records::IdentifyPlainNotPfs(shown);
    return Answer(reply);
}

// pfsconv's message about the file name: {"line": "PATH: reason"}.
EMSCRIPTEN_KEEPALIVE const char *pfs_file_message(const char *name, const char *reason)
{
    return Answer({{"line", FileLine(name, reason)}});
}

// What a pipe, a device or standard input longer than limit bytes is, as
// pfsconv says it of the file name: {"line": "PATH: reason"}.
EMSCRIPTEN_KEEPALIVE const char *pfs_input_too_large(const char *name, double limit)
{
    return pfs_file_message(
        name, pfs::host::InputTooLarge({.maxBytes = uint64_t(limit)}).Message().c_str());
}

// A size as pfsconv reads --max-input: {"bytes": N} or {"error": why}.
EMSCRIPTEN_KEEPALIVE const char *pfs_parse_size(const char *text)
{
    auto size = pfs::convert::ParseByteSize(text);
    if (const auto *why = std::get_if<std::string>(&size)) {
        return Answer({{"error", *why}});
    }
    return Answer({{"bytes", std::get<uint64_t>(size)}});
}

// What the converter refuses of the request, in pfsconv's words ("--layout
// goes with -t text"): {"problem": why}, or {"problem": null}.
EMSCRIPTEN_KEEPALIVE const char *pfs_request_problem(const char *requestText)
{
    pfs::web::RenderRequest parsed;
    std::string why;
    if (pfs::web::ParseRenderRequest(json::parse(requestText, nullptr, false), parsed, why,
                                     pfs::convert::CommandLineSpelling())) {
        return Answer({{"problem", nullptr}});
    }
    return Answer({{"problem", why}});
}

// Converts the document of size bytes as the request (render_request.h)
// says, with the conversion core. The answer: {"outcome" (OutcomeName()),
// "reason", "damageOffset", "formatId", "format", "written"}, and with the
// request's "name" (the input as the Node command was given it) pfsconv's
// "message" line, or null. With "sharedStdout": true the document is one of
// several on standard output, written whole after the one before it as
// pfsconv writes them (JSON Lines, or U+001C between documents).
EMSCRIPTEN_KEEPALIVE const char *pfs_convert(const char *requestText, double size)
{
    json request = json::parse(requestText, nullptr, false);
    pfs::web::RenderRequest parsed;
    std::string why;
    if (!pfs::web::ParseRenderRequest(request, parsed, why)) {
        return Answer({{"outcome", "failed"}, {"reason", why}});
    }
    const pfs::render::OutputType *type = pfs::render::FindOutputType(parsed.type);
    if (type == nullptr) {
        return Answer({{"outcome", "failed"}, {"reason", "no output type " + parsed.type}});
    }
    pfs::convert::Job job = pfs::convert::JobOf(parsed.options, *type);
    const pfs::host::Module *module = LinkedModule(why);
    if (module == nullptr) {
        return Answer({{"outcome", "failed"}, {"reason", why}});
    }

    const auto name = request.find("name");
    const auto shared = request.find("sharedStdout");
    static std::unique_ptr<SharedStdout> sharedStdout;
    if (shared != request.end() && shared->is_boolean() && shared->get<bool>() && !sharedStdout) {
        sharedStdout = std::make_unique<SharedStdout>(type->name == std::string_view("json"));
    }
    const bool buffered = shared != request.end() && sharedStdout;

    pfs::web::JsStream stream{uint64_t(size)};
    pfs::web::JsOutputBuffer buffer;
    std::ostringstream whole;
    std::ostream direct(&buffer);
    std::ostream &out = buffered ? static_cast<std::ostream &>(whole) : direct;
    uint64_t told = 0;
    job.stop = [&stream, &told] {
        if (stream.Tell() >= told + kProgressStep) {
            told = stream.Tell();
            pfs_js_progress(double(told));
        }
        return false;
    };
    pfs::convert::ConversionResult result = pfs::convert::Convert(*module, stream, out, job);
    uint64_t written = buffer.Written();
    if (buffered && result.Written()) {
        const uint64_t before = sharedStdout->buffer.Written();
        sharedStdout->documents.Write(whole.str());
        if (!sharedStdout->out.flush()) {
            result = pfs::convert::AboutOutput(pfs::convert::Outcome::Failed, {},
                                               "cannot write the output", result.format);
        }
        written = sharedStdout->buffer.Written() - before;
    } else if (result.Written() && !out.flush()) {
        result = pfs::convert::AboutOutput(pfs::convert::Outcome::Failed, {},
                                           "cannot write the output", result.format);
    }
    json reply = {{"outcome", pfs::convert::OutcomeName(result.outcome)},
                  {"reason", result.reason}};
    reply["damageOffset"] = result.damageOffset ? json(*result.damageOffset) : json(nullptr);
    reply["formatId"] = result.format ? json(result.format->id) : json(nullptr);
    reply["format"] = result.format ? json(result.format->name) : json(nullptr);
    reply["written"] = written;
    reply["message"] = nullptr;
    if (name != request.end() && name->is_string()) {
        // The Node command writes to standard output, "-" to pfsconv.
        if (result.subject == pfs::convert::Subject::Output && result.output.empty()) {
            result.output = "-";
        }
        if (const std::optional<pfs::convert::FileMessage> message =
                pfs::convert::SingleMessage(result, name->get<std::string>(), {})) {
            reply["message"] = FileLine(message->name, message->reason);
        }
    }
    return Answer(reply);
}

} // extern "C"
