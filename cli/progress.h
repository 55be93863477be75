// The batch's progress bar on stderr: files done of files found, bytes done
// of bytes in all, and the rate and time left by bytes (files differ in
// size by a thousand times). Drawn from the start, before the first file is
// done, and only when stderr is a terminal; otherwise nothing is written but
// the messages. Thread-safe.
#ifndef PFS_CLI_PROGRESS_H
#define PFS_CLI_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>

namespace pfs::cli {

class Progress {
  public:
    using Clock = std::chrono::steady_clock;

    Progress(std::ostream &err, bool draw, size_t total, uint64_t totalBytes);

    // One more file done, of that many bytes.
    void Step(uint64_t bytes);
    // A line for the user (a file's error): the bar steps aside for it.
    void Message(const std::string &line);
    // Clears the bar, for the summary to follow.
    void Finish();

    // The bar's text after `done` of `total` files, `doneBytes` of
    // `totalBytes`, in `elapsed` seconds, at most `width` characters.
    static std::string Bar(size_t done,
                           size_t total,
                           uint64_t doneBytes,
                           uint64_t totalBytes,
                           double elapsed,
                           size_t width);
    // "950 B", "12.3 kB", "4.5 MB", "1.2 GB".
    static std::string Bytes(double bytes);

  private:
    void DrawLocked(bool force);

    std::ostream &err_;
    const bool draw_;
    const size_t total_;
    const uint64_t totalBytes_;
    size_t done_ = 0;
    uint64_t doneBytes_ = 0;
    bool shown_ = false;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastDraw_{};
    std::mutex mutex_;
};

// Whether stderr is a terminal, and its width (80 when unknown).
bool StderrIsTerminal();
size_t TerminalWidth();

} // namespace pfs::cli

#endif
