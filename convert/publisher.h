// The one publisher of output files. A conversion writes into a temporary
// file, which is put in place under the output's name only when it is
// complete, so that no failure and no interruption leaves a partial output:
// never over an input, and over an existing file only with force. The
// temporary never has the final name, so a file under that name is always
// whole. pfsconv's single conversions and every batch job publish through it.
//
// Creating or removing a file takes its folder's lock. With every output
// of a batch in one folder, temporaries made beside the outputs would have
// each job wait on all the others for three folder updates per file (the
// creation, the link to the output's name, the removal of the temporary
// name). So a batch job keeps its temporaries in a folder of its own inside
// OUTDIR, and only the link of a finished file into place touches the
// shared folder. An output on another file system than that folder gets
// its temporary beside it, as a link cannot cross file systems.
#ifndef PFS_CONVERT_PUBLISHER_H
#define PFS_CONVERT_PUBLISHER_H

#include "convert/refusal.h"

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>

namespace pfs::convert {

// What an output's name leads to once symbolic links are followed: the
// file a link points to is the output, never the link itself.
struct Target {
    enum class Kind {
        Missing,      // nothing there yet (a dangling link: its target)
        Regular,      // a file, replaced by publishing
        Empty,        // an empty file at the name itself (not behind a link):
                      // the finished output is copied into it
        Directory,    // a folder
        WriteThrough, // a device or a FIFO: opened and written, never replaced
        Unusable,     // a socket, a loop of links, a name that cannot be read
    };
    std::filesystem::path path; // the name to write or publish under
    Kind kind = Kind::Missing;
};
Target ResolveTarget(const std::filesystem::path &target);

// Where a target may be published: force replaces an existing file, never
// one that isInput(), asked only when the target exists, says is an input.
// An empty file holds nothing to lose and needs no force: whoever made it
// waits for the output in it (a thumbnail service makes %o and reads it
// back through the descriptor it keeps, so it is filled, never replaced).
struct PublishRules {
    bool force = false;
    std::function<bool()> isInput;
};

// A temporary file in the making: its name and descriptor, registered with
// the interruption handler so that a second signal removes it.
struct Temporary {
    std::filesystem::path path;
    int fd = -1;   // open for writing until the caller takes it
    int slot = -1; // with the interruption handler
};

class Publisher {
  public:
    // root: the folder in which the job's own folder of temporaries is made
    // when it first needs one (OUTDIR); empty: temporaries always beside
    // their outputs. mode: what a new output's permissions are (0666 less
    // the umask, NewFileMode()).
    Publisher(std::filesystem::path root, mode_t mode);
    // Removes the job's folder (empty by then: every temporary has been
    // published or removed).
    ~Publisher();
    Publisher(const Publisher &) = delete;
    Publisher &operator=(const Publisher &) = delete;

    // Whether an existing target stands in the way before converting (a
    // target that appears later is refused by Publish itself). Links are
    // followed: the target is what ResolveTarget finds.
    static Refusal Check(const std::filesystem::path &target, const PublishRules &rules);

    // A new empty file for target's content, open for writing on t.fd (the
    // caller closes it, before Publish or Discard). False with error set
    // when none can be made. target's folder must exist.
    bool Create(const std::filesystem::path &target, Temporary &t, std::string &error);

    // Puts the finished temporary in place under target's name and removes
    // the temporary name. link() refuses an existing name where rename()
    // would replace it, so a target that appeared during the conversion is
    // kept unless the rules allow its replacement. On failure the temporary
    // is removed, refusal says why it was refused or error why it failed.
    bool Publish(Temporary &t,
                 const std::filesystem::path &target,
                 const PublishRules &rules,
                 Refusal &refusal,
                 std::string &error);

    // Removes a temporary that is not to be published.
    static void Discard(Temporary &t);

  private:
    bool HaveFolder();
    // Whether folder is on the file system of the job's folder.
    bool OnFolderDevice(const std::filesystem::path &folder);

    std::filesystem::path root_;
    mode_t mode_;
    std::string folder_; // the job's folder once made
    dev_t device_ = 0;   // its file system
    bool tried_ = false; // folder_ was made or could not be
    // The output folder last found on folder_'s file system: a batch's
    // outputs mostly share a folder, which is then looked up once. Should it
    // have been replaced by a mount since, the link fails with EXDEV and
    // Publish copies across.
    std::string sameDeviceFolder_;
    int slot_ = -1; // with the interruption handler
};

// 0666 less the process's umask, the permissions of a newly created file.
// It sets the umask for a moment: call it before the jobs start.
mode_t NewFileMode();

} // namespace pfs::convert

#endif
