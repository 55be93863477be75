#include "cli/identify_files.h"

#include "cli/exit_codes.h"
#include "cli/identify_json.h"
#include "cli/interrupt.h"
#include "cli/report.h"
#include "host/identify.h"
#include "host/stream.h"

namespace pfs::cli {

int IdentifyFiles(const std::vector<std::string> &inputs, std::ostream &out, bool json)
{
    int status = kExitOk;
    for (const std::string &input : inputs) {
        if (Interrupted()) {
            return kExitInterrupted;
        }
        std::unique_ptr<host::Stream> stream;
        host::Result opened = host::OpenInput(input, stream);
        if (!opened) {
            ReportFile(input, opened.Message());
            if (json) {
                out << IdentifyJsonError(input, opened.Message()) << '\n';
            }
            status = kExitFileFailed;
            continue;
        }
        std::optional<host::Format> format = host::Identify(*stream);
        if (stream->Failed()) {
            ReportFile(input, host::Describe(host::Status::ReadFailed));
            if (json) {
                out << IdentifyJsonError(input, host::Describe(host::Status::ReadFailed)) << '\n';
            }
            status = kExitFileFailed;
            continue;
        }
        if (json) {
            out << (format ? IdentifyJsonLine(input, format->id, format->name)
                           : IdentifyJsonNotPfs(input))
                << '\n';
            continue;
        }
        out << input << ": ";
        if (format) {
            out << format->name << " (" << format->id << ")\n";
        } else {
            out << "not a PFS document\n";
        }
    }
    out.flush();
    return status;
}

} // namespace pfs::cli
