// Plans a batch: which files to convert and where each output goes.
// `pfsconv -t FORMAT -o OUTDIR DIR_OR_FILES...`: a named file's output is
// OUTDIR/NAME.EXT; under -r every file of a folder is an input, its output
// at the same relative place under OUTDIR. Whether a file is a PFS document
// is known by its content: a file that is not one claims no output name.
#ifndef PFS_CLI_BATCH_PLAN_H
#define PFS_CLI_BATCH_PLAN_H

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pfs::cli {

struct BatchItem {
    std::filesystem::path input;
    std::filesystem::path output;
    bool named = false;    // given on the command line, not found in a folder
    bool regular = true;   // a regular file; others are skipped unread
    std::string planError; // non-empty: this item fails with this reason
    bool document = true;  // false: its content shows it is not a PFS document
};

struct PlanOptions {
    std::filesystem::path outDir;
    std::string extension; // ".html", ...
    bool recursive = false;
    // Whether a regular file's content is a PFS document; none: any may be.
    std::function<bool(const std::filesystem::path &)> isDocument = nullptr;
    // Threads that ask isDocument, each of a file at a time.
    unsigned jobs = 1;
};

// The items in a stable order: the arguments as given, each folder's files
// sorted by path. A folder without -r, a path that does not exist, and two
// documents that would write the same output are items with a planError (the
// later one), so that each is reported and the others still converted. A
// file that is not a document (LETTER.BAK beside LETTER.DOC) takes no output
// name from a document.
std::vector<BatchItem> PlanBatch(const std::vector<std::filesystem::path> &inputs,
                                 const PlanOptions &options);

// NAME.doc -> NAME.EXT; a name without extension gets one.
std::filesystem::path OutputName(const std::filesystem::path &input, const std::string &extension);

} // namespace pfs::cli

#endif
