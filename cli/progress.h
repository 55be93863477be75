// The batch's progress bar on stderr: files done, total, rate and time
// left. Drawn only when stderr is a terminal; otherwise nothing is written
// but the messages. Thread-safe.
#ifndef PFS_CLI_PROGRESS_H
#define PFS_CLI_PROGRESS_H

#include <chrono>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>

namespace pfs::cli {

class Progress {
  public:
    using Clock = std::chrono::steady_clock;

    Progress(std::ostream &err, bool draw, size_t total);

    // One more file done.
    void Step();
    // A line for the user (a file's error): the bar steps aside for it.
    void Message(const std::string &line);
    // Clears the bar, for the summary to follow.
    void Finish();

    // The bar's text after `done` of `total` files in `elapsed` seconds,
    // at most `width` characters.
    static std::string Bar(size_t done, size_t total, double elapsed, size_t width);

  private:
    void DrawLocked(bool force);

    std::ostream &err_;
    const bool draw_;
    const size_t total_;
    size_t done_ = 0;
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
