#include "convert/convert_file.h"

#include "convert/fd_output.h"

namespace pfs::convert {

Result WriteToFile(const std::filesystem::path &target,
                   Publisher &publisher,
                   const PublishRules &rules,
                   Refusal &refusal,
                   const OutputWriter &write)
{
    refusal = Refusal::None;
    Temporary temporary;
    std::string error;
    if (!publisher.Create(target, temporary, error)) {
        return {Outcome::Failed, target.string() + ": " + error};
    }
    Result result;
    {
        FdOutput buffer(temporary.fd);
        temporary.fd = -1; // the buffer closes it
        std::ostream out(&buffer);
        result = write(out, temporary.path);
        out.flush();
        const bool closed = buffer.Close();
        if ((!out || !closed) && result.Written()) {
            result = {Outcome::Failed, target.string() + ": the output could not be written", {},
                      result.format};
        }
    }
    if (!result.Written()) {
        Publisher::Discard(temporary);
        return result;
    }
    if (!publisher.Publish(temporary, target, rules, refusal, error)) {
        return {Outcome::Failed, refusal == Refusal::None ? target.string() + ": " + error : "",
                {}, result.format};
    }
    return result;
}

Result ConvertToFile(const host::Module &module,
                     host::Stream &input,
                     const std::filesystem::path &target,
                     const Job &job,
                     Publisher &publisher,
                     const PublishRules &rules,
                     Refusal &refusal,
                     const std::optional<host::Format> &known)
{
    return WriteToFile(target, publisher, rules, refusal,
                       [&](std::ostream &out, const std::filesystem::path &) {
                           return Convert(module, input, out, job, known);
                       });
}

} // namespace pfs::convert
