// One document converted into an output file through the publisher: the
// rendered bytes go to a temporary file, which is put in place when the
// conversion is complete. Used by pfsconv's single conversions and by every
// batch job alike.
#ifndef PFS_CONVERT_CONVERT_FILE_H
#define PFS_CONVERT_CONVERT_FILE_H

#include "convert/conversion.h"
#include "convert/publisher.h"

#include <filesystem>
#include <functional>
#include <ostream>

namespace pfs::convert {

// Writes one document's output into out, the stream of the temporary file
// at temporary.
using OutputWriter =
    std::function<ConversionResult(std::ostream &out, const std::filesystem::path &temporary)>;

// Runs write into a temporary file for target and publishes it when the
// result is Written(); an empty file at target is filled in place instead.
// Nothing is left under any name otherwise. A target the publisher refused
// gives a Failed result about the output with its refusal (Refused); a
// write that failed, one about the output naming target.
ConversionResult WriteToFile(const std::filesystem::path &target,
                             Publisher &publisher,
                             const PublishRules &rules,
                             const OutputWriter &write);

// WriteToFile of Convert(module, input, out, job, known).
ConversionResult ConvertToFile(const host::Module &module,
                               host::Stream &input,
                               const std::filesystem::path &target,
                               const Job &job,
                               Publisher &publisher,
                               const PublishRules &rules,
                               const std::optional<host::Format> &known = std::nullopt);

} // namespace pfs::convert

#endif
