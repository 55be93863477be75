#include "convert/convert_file.h"

#include "convert/fd_output.h"
#include "convert/interruption.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace pfs::convert {

namespace {

ConversionResult CannotWrite(const std::filesystem::path &target,
                             int error,
                             const std::optional<host::Format> &format)
{
    return AboutOutput(Outcome::Failed, target,
                       std::string("cannot write: ") + std::strerror(error), format);
}

// The writer's result; running out of memory (or any other exception) is
// a failure like another, so that the caller removes its temporary.
ConversionResult
Guarded(const OutputWriter &write, std::ostream &out, const std::filesystem::path &path)
{
    try {
        return write(out, path);
    } catch (const std::bad_alloc &) {
        return {Outcome::Failed, "out of memory"};
    } catch (const std::exception &e) {
        return {Outcome::Failed, e.what()};
    }
}

// A device or a FIFO at the output's name is opened and written, as cp
// does; it is never replaced, and a failed conversion leaves in it what was
// written.
ConversionResult WriteThrough(const std::filesystem::path &target,
                              const std::filesystem::path &path,
                              const OutputWriter &write)
{
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR && !Interrupted());
    if (fd < 0) {
        const int error = errno;
        if (error == EINTR) {
            return {Outcome::Interrupted, {}};
        }
        return AboutOutput(Outcome::Failed, target, std::strerror(error));
    }
    FdOutput buffer(fd);
    std::ostream out(&buffer);
    ConversionResult result = Guarded(write, out, path);
    out.flush();
    const bool closed = buffer.Close();
    if ((!out || !closed) && (result.Written() || buffer.Error() != 0)) {
        result = CannotWrite(target, buffer.Error() != 0 ? buffer.Error() : EIO, result.format);
    }
    return result;
}

// Copies the finished output at from into the empty file at to, in place:
// whoever made the empty file may read it back through a descriptor of
// their own, which a file put in its place would not reach. A file that is
// no longer empty is kept as it is (refusal Exists); a failed copy leaves
// the file empty again.
bool FillInPlace(const std::filesystem::path &from,
                 const std::filesystem::path &to,
                 Refusal &refusal,
                 std::string &error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = in < 0 ? -1 : ::open(to.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    bool done = false;
    struct stat st {};
    if (out >= 0 && (::fstat(out, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)) {
        refusal = Refusal::Exists;
    } else if (out >= 0) {
        char buffer[1 << 16];
        done = true;
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n == 0) {
                break;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            ssize_t written = n < 0 ? -1 : 0;
            while (written >= 0 && written < n) {
                const ssize_t w = ::write(out, buffer + written, size_t(n - written));
                written = w >= 0 ? written + w : (errno == EINTR ? written : -1);
            }
            if (written < 0) {
                done = false;
                break;
            }
        }
        if (!done) {
            error = std::strerror(errno);
            // The write's error is the one reported; a failing truncate
            // leaves the partial bytes, which the failure already names.
            if (::ftruncate(out, 0) != 0) {
            }
        }
    } else {
        error = std::strerror(errno);
    }
    if (out >= 0 && ::close(out) != 0 && done) {
        error = std::strerror(errno);
        done = false;
    }
    if (in >= 0) {
        ::close(in);
    }
    return done;
}

} // namespace

ConversionResult WriteToFile(const std::filesystem::path &target,
                             Publisher &publisher,
                             const PublishRules &rules,
                             const OutputWriter &write)
{
    // A reason about the stream the writer was given is about target.
    const auto named = [&](ConversionResult r) {
        if (r.subject == Subject::Output && r.output.empty()) {
            r.output = target;
        }
        return r;
    };
    // A link is followed: the output is the file it points to, published
    // beside that file.
    const Target resolved = ResolveTarget(target);
    if (resolved.kind == Target::Kind::WriteThrough) {
        if (const Refusal refusal = Publisher::Check(target, rules); refusal != Refusal::None) {
            return Refused(refusal, target);
        }
        return named(WriteThrough(target, resolved.path, write));
    }
    if (resolved.kind == Target::Kind::Unusable || resolved.kind == Target::Kind::Directory) {
        return Refused(resolved.kind == Target::Kind::Directory ? Refusal::IsDirectory
                                                                : Refusal::NotRegular,
                       target);
    }
    Temporary temporary;
    std::string error;
    if (!publisher.Create(resolved.path, temporary, error)) {
        return AboutOutput(Outcome::Failed, target, error);
    }
    ConversionResult result;
    {
        FdOutput buffer(temporary.fd);
        temporary.fd = -1; // the buffer closes it
        std::ostream out(&buffer);
        result = Guarded(write, out, temporary.path);
        out.flush();
        const bool closed = buffer.Close();
        // A failed write names its cause ("No space left on device"),
        // whatever the conversion made of it.
        if ((!out || !closed) && (result.Written() || buffer.Error() != 0)) {
            result = CannotWrite(target, buffer.Error() != 0 ? buffer.Error() : EIO, result.format);
        }
    }
    if (!result.Written()) {
        Publisher::Discard(temporary);
        return named(std::move(result));
    }
    Refusal refusal = Refusal::None;
    if (resolved.kind == Target::Kind::Empty) {
        refusal = Publisher::Check(target, rules);
        const bool filled =
            refusal == Refusal::None && FillInPlace(temporary.path, resolved.path, refusal, error);
        Publisher::Discard(temporary);
        if (!filled) {
            return refusal != Refusal::None ? Refused(refusal, target, result.format)
                                            : AboutOutput(Outcome::Failed, target,
                                                          "cannot write: " + error, result.format);
        }
        return result;
    }
    if (!publisher.Publish(temporary, resolved.path, rules, refusal, error)) {
        return refusal != Refusal::None
                   ? Refused(refusal, target, result.format)
                   : AboutOutput(Outcome::Failed, target, error, result.format);
    }
    return result;
}

ConversionResult ConvertToFile(const host::Module &module,
                               host::Stream &input,
                               const std::filesystem::path &target,
                               const Job &job,
                               Publisher &publisher,
                               const PublishRules &rules,
                               const std::optional<host::Format> &known)
{
    return WriteToFile(target, publisher, rules,
                       [&](std::ostream &out, const std::filesystem::path &) {
                           return Convert(module, input, out, job, known);
                       });
}

} // namespace pfs::convert
