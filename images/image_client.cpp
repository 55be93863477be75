/*
 * Runs a separate reader process for a disk image and talks to it in frames over two pipes. Open
 * starts the process and collects its listing; after that, each read sends one request and takes
 * Data frames until DataEnd. Every reply passes through Next, which uses ReadExact to wait with a
 * stop check and a limit on silence. The first reason for a breakdown stays in failure_ and makes
 * later reads fail at once. Reap closes the pipes and collects the process, and the destructor
 * calls it too.
 */
#include "images/image_client.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace pfs::images {

namespace {

// Words a status from waitpid for the error text. strsignal may give null, in which case the
// number stands alone.
std::string Describe(int status)
{
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char *name = ::strsignal(sig);
        return std::string("the reader was ended by signal ") + std::to_string(sig) +
               (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    if (WIFEXITED(status)) {
        return "the reader ended with status " + std::to_string(WEXITSTATUS(status));
    }
    return "the reader ended";
}

// Splits the payload that Warning and Fatal frames share, two strings; none when either is cut
// short or bytes follow them.
std::optional<std::pair<std::string, std::string>> PathAndText(std::string_view payload)
{
    Reader r(payload);
    auto where = r.Text();
    auto text = r.Text();
    if (!where || !text || !r.AtEnd()) {
        return std::nullopt;
    }
    return std::make_pair(std::move(*where), std::move(*text));
}

} // namespace

ImageClient::ImageClient(pid_t pid, int requests, int replies, ClientLimits limits)
    : pid_(pid), requests_(requests), replies_(replies), limits_(limits)
{
}

ImageClient::~ImageClient()
{
    // Closing its input ends a reader that waits for a request; one that
    // does not end by itself soon is killed.
    Reap(false);
}

// Can be called more than once: the descriptors are set to -1 once closed, and reaped_ keeps the
// process from being waited for twice. With kill set, the grace period is skipped. The text
// returned says how the process ended and is often used as the failure reason.
std::string ImageClient::Reap(bool kill)
{
    if (requests_ >= 0) {
        ::close(requests_);
        requests_ = -1;
    }
    if (replies_ >= 0) {
        ::close(replies_);
        replies_ = -1;
    }
    // Once the process is collected, the system may give its pid to another one, so it must be
    // neither waited for nor signalled again.
    if (reaped_) {
        return "the reader ended";
    }
    reaped_ = true;
    int status = 0;
    if (kill) {
        ::kill(pid_, SIGKILL);
    } else {
        // A reader whose input has ended exits at once; give it a moment.
        for (int i = 0; i < 50; ++i) {
            // Up to 50 looks with 10 ms between them, so about half a second before SIGKILL.
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                return Describe(status);
            }
            // Nothing is left to wait for, for example because the status was already collected
            // elsewhere, so there is no status to describe.
            if (done < 0 && errno != EINTR) {
                return "the reader ended";
            }
            ::usleep(10000);
        }
        ::kill(pid_, SIGKILL);
    }
    // This wait has no time limit because SIGKILL has been sent; it collects the process so that
    // no zombie stays behind.
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) {
            return "the reader ended";
        }
    }
    return Describe(status);
}

void ImageClient::Fail(std::string why)
{
    // The first reason wins. An "interrupted" set in ReadExact is not replaced by what a caller
    // reports afterwards.
    if (failure_.empty()) {
        failure_ = std::move(why);
    }
}

// Fills the whole buffer or returns false. On a stop or a timeout it sets failure_ itself; at the
// end of the stream or on a read error it leaves failure_ as it was, and Next tells the cases
// apart by that. A size of 0 succeeds without waiting.
bool ImageClient::ReadExact(char *buffer, size_t size, const std::function<bool()> &stop)
{
    size_t at = 0;
    auto waited = std::chrono::milliseconds(0);
    const auto tick = std::chrono::milliseconds(100);
    while (at < size) {
        pollfd p{replies_, POLLIN, 0};
        // Waiting in ticks of 100 ms lets stop be asked regularly while the reader is quiet.
        const int ready = ::poll(&p, 1, int(tick.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (stop && stop()) {
            Reap(true);
            Fail("interrupted");
            return false;
        }
        if (ready == 0) {
            // Only empty ticks in a row count, since any bytes set waited back to 0. With a
            // silence limit of 5000 ms, the 50th empty tick kills the reader.
            waited += tick;
            if (waited >= limits_.silence) {
                Reap(true);
                Fail("the reader gave no answer for " +
                     std::to_string(limits_.silence.count() / 1000) + " s");
                return false;
            }
            continue;
        }
        const ssize_t n = ::read(replies_, buffer + at, size - at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        waited = std::chrono::milliseconds(0);
        at += size_t(n);
    }
    return true;
}

// Reads one frame, header then payload. Closed means that the stream ended before a full header
// arrived, Failed covers the other breakdowns, and in both cases failure_ holds a reason. kind and
// payload are meaningful only with Got::Frame.
ImageClient::Got
ImageClient::Next(FrameKind &kind, std::string &payload, const std::function<bool()> &stop)
{
    if (!failure_.empty() || replies_ < 0) {
        Fail("the reader ended");
        return Got::Failed;
    }
    unsigned char header[5];
    if (!ReadExact(reinterpret_cast<char *>(header), sizeof header, stop)) {
        // No reason set means that the stream ended by itself, so the way the process ended
        // becomes the reason.
        if (failure_.empty()) {
            Fail(Reap(false));
            return Got::Closed;
        }
        return Got::Failed;
    }
    // The length follows the kind byte, lowest byte first: 00 01 00 00 is 256.
    const uint32_t length = uint32_t(header[1]) | uint32_t(header[2]) << 8 |
                            uint32_t(header[3]) << 16 | uint32_t(header[4]) << 24;
    if (length > kMaxPayload) {
        Reap(true);
        Fail("the reader sent a frame of " + std::to_string(length) + " bytes");
        return Got::Failed;
    }
    payload.assign(length, '\0');
    if (!ReadExact(payload.data(), length, stop)) {
        if (failure_.empty()) {
            Fail(Reap(false));
        }
        return Got::Failed;
    }
    // The byte is not checked against the known kinds here; Open and Answer treat a kind they do
    // not expect as a broken frame.
    kind = FrameKind(header[0]);
    return Got::Frame;
}

bool ImageClient::Request(const std::string &frame)
{
    // A reader that has died closes the pipe: the write fails with EPIPE,
    // and the SIGPIPE it raises is taken here rather than ending the host.
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // Blocked for this thread alone, so a SIGPIPE raised by the write stays pending instead of
    // being delivered.
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    size_t at = 0;
    bool ok = true;
    while (at < frame.size()) {
        const ssize_t n = ::write(requests_, frame.data() + at, frame.size() - at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = false;
            break;
        }
        at += size_t(n);
    }
    if (!ok) {
        // The zero timeout takes a pending SIGPIPE without waiting for one. This must come before
        // the old mask is restored, or the signal would be delivered then.
        const timespec none{0, 0};
        while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

// Starts the reader and handles frames until one ends the listing. client is set only with
// OpenOutcome::Image; on other returns after the start, the local owner is destroyed and the
// process collected. listing may be partly filled when the outcome is Failed.
OpenOutcome ImageClient::Open(const std::filesystem::path &reader,
                              const std::filesystem::path &image,
                              const ClientLimits &limits,
                              std::unique_ptr<ImageClient> &client,
                              Listing &listing,
                              std::string &error,
                              const std::function<bool()> &stop)
{
    client.reset();
    listing = Listing{};
    if (reader.empty()) {
        error = "the image reader pfs-image-reader is not installed (Debian: pfsconv-images)";
        return OpenOutcome::Failed;
    }
    int in[2];  // host -> reader
    int out[2]; // reader -> host
    if (::pipe2(in, O_CLOEXEC) != 0) {
        error = std::string("cannot start the image reader: ") + std::strerror(errno);
        return OpenOutcome::Failed;
    }
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("cannot start the image reader: ") + std::strerror(errno);
        ::close(in[0]);
        ::close(in[1]);
        return OpenOutcome::Failed;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves descriptors 0 and 1 open across the exec, while O_CLOEXEC closes the four pipe
    // ends themselves. A reader that kept in[1] would hold its own input open and not see it end.
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // What TSK prints on its own is not ours to show; its errors come in frames.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The reader starts with the default signal handling, whatever the host set.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string readerPath = reader.string();
    std::string imagePath = image.string();
    std::string freeFlag = "--free";
    // argv needs writable char pointers, so the strings are named locals that live past the spawn.
    char *plain[] = {readerPath.data(), imagePath.data(), nullptr};
    char *withFree[] = {readerPath.data(), freeFlag.data(), imagePath.data(), nullptr};
    char **argv = limits.freeSpace ? withFree : plain;
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, readerPath.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    // The host has just dropped the reader's two ends. If it kept out[1], its reads would not see
    // the end of the stream when the reader exits. posix_spawn returns its error number, so the
    // message uses spawned and not errno.
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        error = "cannot start the image reader " + readerPath + ": " + std::strerror(spawned);
        return OpenOutcome::Failed;
    }
    std::unique_ptr<ImageClient> mine(new ImageClient(pid, in[1], out[0], limits));
    std::string payload;
    FrameKind kind{};
    for (;;) {
        // Closed is an error here as well: a listing has to end with Listed, NoImage or Fatal.
        if (mine->Next(kind, payload, stop) != Got::Frame) {
            error = "the image could not be read: " + mine->failure_;
            return OpenOutcome::Failed;
        }
        bool ok = true;
        switch (kind) {
        case FrameKind::Volume:
            if (std::optional<VolumeInfo> v = DecodeVolume(payload)) {
                listing.volumes.push_back(std::move(*v));
            } else {
                ok = false;
            }
            break;
        case FrameKind::File:
            // Too many names end the opening with an error instead of a shortened list: with
            // maxFiles 1000, the 1001st name does it.
            if (std::optional<FileInfo> f = DecodeFile(payload);
                f && listing.files.size() < limits.maxFiles) {
                listing.files.push_back(std::move(*f));
            } else if (f) {
                mine->Reap(true);
                error = "the image could not be read: it lists more than " +
                        std::to_string(limits.maxFiles) + " names";
                return OpenOutcome::Failed;
            } else {
                ok = false;
            }
            break;
        case FrameKind::Warning:
            if (auto w = PathAndText(payload)) {
                listing.warnings.push_back(ListingWarning{w->first, w->second});
            } else {
                ok = false;
            }
            break;
        case FrameKind::Free:
            // A free run that was not asked for, or one beyond maxFiles, is handled like a
            // malformed frame.
            if (std::optional<FreeRun> run = DecodeFree(payload);
                run && limits.freeSpace && listing.free.size() < limits.maxFiles) {
                // Holds only while a single run, volume 0 from offset 0, is all that has been
                // listed. A second run finds listing.free filled and turns it off again.
                listing.wholeImage = listing.volumes.empty() && listing.files.empty() &&
                                     listing.free.empty() && run->volume == 0 &&
                                     run->imageOffset == 0;
                listing.free.push_back(*run);
            } else {
                ok = false;
            }
            break;
        case FrameKind::Listed:
            // A volume may have arrived after the run, when the flag was already set.
            if (!listing.volumes.empty()) {
                listing.wholeImage = false;
            }
            // Ownership moves to the caller, so the destructor of mine no longer ends the reader.
            client = std::move(mine);
            return OpenOutcome::Image;
        case FrameKind::NoImage:
            mine->Reap(false);
            // With a warning on record, part of the image was unreadable, so "not an image" cannot
            // be concluded and the first warning becomes the error.
            if (!listing.warnings.empty()) {
                error = "the image could not be read: " + listing.warnings.front().text;
                return OpenOutcome::Failed;
            }
            return OpenOutcome::NotImage;
        case FrameKind::Fatal: {
            auto w = PathAndText(payload);
            mine->Reap(false);
            error =
                "the image could not be read: " + (w ? w->second : std::string("unknown error"));
            return OpenOutcome::Failed;
        }
        default:
            ok = false;
        }
        if (!ok) {
            mine->Reap(true);
            error = "the image could not be read: the reader sent a broken frame";
            return OpenOutcome::Failed;
        }
    }
}

bool ImageClient::ReadFile(uint32_t volume,
                           uint64_t inode,
                           uint64_t limit,
                           std::vector<uint8_t> &bytes,
                           std::string &error,
                           const std::function<bool()> &stop)
{
    // Cleared first, then filled piece by piece; after a failure it may hold the part that
    // arrived.
    bytes.clear();
    return ReadFileTo(
        volume, inode, limit,
        [&](std::string_view piece) { bytes.insert(bytes.end(), piece.begin(), piece.end()); },
        error, stop);
}

// Hands the file's bytes to sink as they arrive, so a large file need not be held in memory. Each
// view points into a buffer that the next frame overwrites, so sink must copy what it keeps.
// Pieces may already have been delivered when the result is false.
bool ImageClient::ReadFileTo(uint32_t volume,
                             uint64_t inode,
                             uint64_t limit,
                             const std::function<void(std::string_view)> &sink,
                             std::string &error,
                             const std::function<bool()> &stop)
{
    if (!failure_.empty()) {
        error = "the image could not be read: " + failure_;
        return false;
    }
    Writer w;
    w.U32(volume);
    w.U64(inode);
    w.U64(limit);
    return Answer(Frame(FrameKind::Read, w.Bytes()), limit, sink, error, stop);
}

bool ImageClient::ReadImage(uint64_t offset,
                            uint64_t limit,
                            std::vector<uint8_t> &bytes,
                            std::string &error,
                            const std::function<bool()> &stop)
{
    bytes.clear();
    if (!failure_.empty()) {
        error = "the image could not be read: " + failure_;
        return false;
    }
    // Two 64-bit numbers and no volume or inode: the offset counts from the start of the image.
    Writer w;
    w.U64(offset);
    w.U64(limit);
    return Answer(
        Frame(FrameKind::ReadImage, w.Bytes()), limit,
        [&](std::string_view piece) { bytes.insert(bytes.end(), piece.begin(), piece.end()); },
        error, stop);
}

// Sends one request and reads its reply through to DataEnd, so that the next request finds the
// stream at a frame boundary.
bool ImageClient::Answer(const std::string &request,
                         uint64_t limit,
                         const std::function<void(std::string_view)> &sink,
                         std::string &error,
                         const std::function<bool()> &stop)
{
    if (!Request(request)) {
        // Reap comes first because its text, how the reader ended, is the reason to record.
        Fail(Reap(true));
        error = "the image could not be read: " + failure_;
        return false;
    }
    std::string payload;
    FrameKind kind{};
    uint64_t got = 0;
    for (;;) {
        if (Next(kind, payload, stop) != Got::Frame) {
            error = "the image could not be read: " + failure_;
            return false;
        }
        // More bytes than were asked for is a broken reply. With a limit of 300000, frames of
        // 262144 and 37856 bytes are taken, and one more byte is refused.
        if (kind == FrameKind::Data && got + payload.size() <= limit) {
            got += payload.size();
            sink(payload);
            continue;
        }
        if (kind == FrameKind::DataEnd) {
            Reader r(payload);
            auto ok = r.U8();
            auto why = r.Text();
            if (ok && why) {
                // The reader could not read this one file. failure_ stays empty and the process
                // keeps running, so other files can still be asked for.
                if (*ok == 0) {
                    error = "the file could not be read: " + *why;
                    return false;
                }
                return true;
            }
        }
        // Reached by a kind that does not belong here, by data past the limit and by a DataEnd
        // that cannot be decoded. The place in the stream can no longer be relied on, so the
        // reader is killed.
        Reap(true);
        Fail("the reader sent a broken frame");
        error = "the image could not be read: " + failure_;
        return false;
    }
}

} // namespace pfs::images
