/*
 * Keeps a one-line progress bar on a terminal and redraws it in place as files finish. The
 * constructor, Step, Message and Finish take the same mutex around the counters and the stream, so
 * a message from one thread cannot land inside another's bar. DrawLocked relies on its caller
 * holding that mutex. shown_ tells whether a bar is on the screen and must be erased before other
 * text.
 */
#include "cli/progress.h"

#include <algorithm>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pfs::cli {
namespace {

std::string Duration(double seconds)
{
    // Rounds to the nearest second before splitting: 59.6 becomes 60 and prints as 1:00, 3725.4
    // prints as 1:02:05.
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    }
    return text;
}

} // namespace

bool StderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

size_t TerminalWidth()
{
    winsize size{};
    // A width of 0 counts as unknown, so the result is at least 1 and DrawLocked can subtract 1
    // from it.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

std::string Progress::Bytes(double bytes)
{
    static constexpr const char *kUnits[] = {"B", "kB", "MB", "GB", "TB"};
    int unit = 0;
    // 1234567 is divided twice and prints as "1.2 MB". The limit on unit keeps the index inside
    // kUnits.
    while (bytes >= 1000 && unit < 4) {
        bytes /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

std::string Progress::Bar(size_t done,
                          size_t total,
                          uint64_t doneBytes,
                          uint64_t totalBytes,
                          double elapsed,
                          size_t width)
{
    const double rate = elapsed > 0 ? static_cast<double>(doneBytes) / elapsed : 0;
    char counts[96];
    std::snprintf(counts, sizeof counts, " %zu/%zu files", done, total);
    std::string tail = counts;
    tail += "  " + Bytes(double(doneBytes)) + "/" + Bytes(double(totalBytes));
    tail += "  " + Bytes(rate) + "/s";
    // With 30 of 120 MB done in 10 seconds, the rate is 3 MB/s and the remaining 90 MB give "0:30
    // left". The min keeps the unsigned difference from wrapping if more bytes arrive than were
    // planned.
    if (done < total && doneBytes > 0 && rate > 0) {
        tail += "  " +
                Duration(static_cast<double>(totalBytes - std::min(doneBytes, totalBytes)) / rate) +
                " left";
    } else if (done >= total) {
        tail += "  " + Duration(elapsed);
    }
    std::string bar;
    // At width 80 with a tail of 45, cells is 32 and the line takes 79 columns. The test
    // guarantees at least 10 cells, so the subtraction cannot wrap.
    if (width > tail.size() + 12) {
        const size_t cells = std::min<size_t>(width - tail.size() - 3, 40);
        // Filled by bytes, which is what the time goes by; by files when
        // there are no bytes to count.
        const double part = totalBytes > 0
                                ? double(std::min(doneBytes, totalBytes)) / double(totalBytes)
                            : total > 0 ? double(std::min(done, total)) / double(total)
                                        : 1.0;
        const size_t filled = std::min(cells, size_t(double(cells) * part));
        bar.reserve(cells + 2);
        bar.push_back('[');
        bar.append(filled, '#');
        bar.append(cells - filled, '.');
        bar.push_back(']');
    }
    std::string line = bar + tail;
    // A line that wrapped could not be redrawn, since '\r' returns only to the start of the last
    // row.
    if (line.size() > width) {
        line.resize(width);
    }
    return line;
}

Progress::Progress(std::ostream &err, bool draw, size_t total, uint64_t totalBytes)
    : err_(err), draw_(draw), total_(total), totalBytes_(totalBytes)
{
    std::lock_guard lock(mutex_);
    DrawLocked(true);
}

void Progress::DrawLocked(bool force)
{
    if (!draw_) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // A tenth of a second between redraws keeps a fast batch from spending
    // its time on the terminal.
    if (!force && shown_ && now - lastDraw_ < std::chrono::milliseconds(100)) {
        return;
    }
    lastDraw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // One column is left free so the line does not reach the terminal's edge; the escape sequence
    // clears what a longer previous line left behind.
    err_ << '\r' << Bar(done_, total_, doneBytes_, totalBytes_, elapsed, TerminalWidth() - 1)
         << "\x1b[K" << std::flush;
    shown_ = true;
}

void Progress::Step(uint64_t bytes)
{
    std::lock_guard lock(mutex_);
    ++done_;
    doneBytes_ += bytes;
    // The last step is forced, or the time limit could leave the bar short of its final count.
    DrawLocked(done_ == total_);
}

void Progress::Message(const std::string &line)
{
    std::lock_guard lock(mutex_);
    if (shown_) {
        err_ << "\r\x1b[K";
    }
    err_ << line << '\n';
    if (shown_) {
        // Forced because the bar was just erased, however recently it was drawn.
        DrawLocked(true);
    } else {
        err_.flush();
    }
}

void Progress::Finish()
{
    std::lock_guard lock(mutex_);
    if (shown_) {
        err_ << "\r\x1b[K" << std::flush;
        shown_ = false;
    }
}

} // namespace pfs::cli
