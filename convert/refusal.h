// Why an output was not put in place, as a value every front end words the
// same way: a message that names the refused output (a single conversion's
// `out.txt: exists, not overwritten`) or one that names the input whose
// output it is (a batch's `in/a.doc: would overwrite out/a.txt`). A front
// end adds only its own hint ("--force overwrites it", "force=True ...").
#ifndef PFS_CONVERT_REFUSAL_H
#define PFS_CONVERT_REFUSAL_H

#include <filesystem>
#include <string>

namespace pfs::convert {

// Why an output was not put in place (None: it was, or nothing refused it).
enum class Refusal {
    None,
    IsInput,     // the target is one of the run's inputs
    Exists,      // the target exists, and force was not given
    IsDirectory, // the target is a folder
    NotRegular,  // the target is neither a file, a device nor a FIFO (a
                 // socket, a loop of links), or became one during the run
};

// Why target, refused as NotRegular, cannot be an output: the system's
// reason when its name cannot be looked up ("File name too long", a loop of
// links), else that it is not a file, a device or a FIFO.
std::string NotRegularWhy(const std::filesystem::path &target);

// What a message naming the refused target says after its name: "is an
// input file, not overwritten", "is a directory", "is not a file, a device
// or a FIFO, not written" (or the system's reason when the name cannot be
// looked up: "File name too long"), "exists, not overwritten".
std::string Describe(Refusal refusal, const std::filesystem::path &target);

// The same refusal in a message that names the input: "its output T is an
// input", "its output T is a directory", "its output T: File name too
// long", "would overwrite T (use --force)".
std::string DescribeForInput(Refusal refusal, const std::filesystem::path &target);

} // namespace pfs::convert

#endif
