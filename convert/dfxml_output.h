// The DFXML file of a batch (--dfxml FILE): one XML document of every
// file the run looked at, those inside disk images in the shape fiwalk -X
// gives them, each with what the run made of it. It lists the whole run,
// so it is written once, at the end, into a temporary file that is put in
// place as an output is: an existing file is replaced only with force or
// skip-existing (a rerun lists all again), never when it is an input, and
// an interrupted or killed run leaves none.
#ifndef PFS_CONVERT_DFXML_OUTPUT_H
#define PFS_CONVERT_DFXML_OUTPUT_H

#include "convert/batch_plan.h"
#include "records/dfxml.h"
#include "records/file_record.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pfs::convert {

// Who writes it: the creator element's program, version and command line.
struct DfxmlCreator {
    std::string program;
    std::string version;
    std::string commandLine;
};

class DfxmlOutput {
  public:
    // Empty when target may be written at the end of the batch of items
    // (taking out of items a DFXML file that the walk found among them);
    // otherwise why not, for "TARGET: reason".
    static std::string
    SettlePlace(const std::filesystem::path &target, std::vector<BatchItem> &items, bool replace);

    DfxmlOutput(std::filesystem::path target,
                const std::vector<BatchItem> &items,
                DfxmlCreator creator,
                bool replace);

    // The record of items[i] (by address), as the report has it. Safe to
    // call from several threads.
    void Add(const BatchItem &item, const records::FileRecord &record);

    // Writes the document and puts it in place; false with error (naming
    // nothing but the reason) when it could not be. The digest of a file
    // inside an image that no record has is read through its image.
    bool Publish(std::string &error);

  private:
    records::DfxmlDocument Document();

    std::filesystem::path target_;
    const std::vector<BatchItem> &items_;
    DfxmlCreator creator_;
    bool replace_;
    std::string startTime_;
    std::mutex mutex_;
    std::vector<std::optional<records::FileRecord>> records_;
};

} // namespace pfs::convert

#endif
