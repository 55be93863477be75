// The per-file record of a conversion (records/file_record.h), made once
// for every front end: the converter of a batch that times each item and
// takes the digests of its input and output on the way, and RecordOf, which
// makes the record of a result and what was learnt.
#ifndef PFS_CONVERT_ITEM_RECORD_H
#define PFS_CONVERT_ITEM_RECORD_H

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/outcome.h"
#include "digest/sha256.h"
#include "records/file_record.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pfs::convert {

// What a conversion learnt of its input and output as it went, so that the
// record needs no second read of the output.
struct ItemFacts {
    double seconds = 0;
    std::optional<digest::FileDigest> input;
    std::optional<digest::FileDigest> output;
};

// The converter of a batch, timing each item and, with digests, taking the
// digest of the output as it is written and of the input. Each item's facts
// have a slot of their own (facts[i] for items[i]), written by the job that
// converts it before the batch's observer hears of it.
ItemConverter RecordingConverter(ItemConverter convert,
                                 const std::vector<BatchItem> &items,
                                 std::vector<ItemFacts> &facts,
                                 bool digests);

// What a record names and how far it looks at the files.
struct RecordSubject {
    std::string run;   // records::RunId() of the run
    std::string input; // the input's name ("-": standard input)
    // Where the output was written, or none.
    std::optional<std::filesystem::path> output;
    // The record carries SHA-256 digests: facts not given are read from the
    // files. Without, it carries the files' sizes alone.
    bool digests = true;
    // Whether the input may be read or looked at for its facts (not
    // standard input, not a batch's FIFO or device).
    bool inputReadable = true;
    // The input's name is escaped already (a file inside a disk image): it
    // is written as it is and never read as a path.
    bool escapedName = false;
    // Where a file inside a disk image lies (ImagePlaceOf its item).
    std::optional<records::ImagePlace> place = std::nullopt;
};

records::FileRecord
RecordOf(const ConversionResult &result, const ItemFacts &facts, const RecordSubject &subject);

// The output a batch item's record names: its output when one was written
// or left in place (skipped).
std::optional<std::filesystem::path> RecordedOutput(const BatchItem &item,
                                                    const ConversionResult &result);

} // namespace pfs::convert

#endif
