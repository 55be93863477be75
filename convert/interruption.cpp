#include "convert/interruption.h"

#include "convert/job_pool.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace pfs::convert {

namespace {

std::atomic<bool> g_interrupted{false};
std::atomic<int> g_signals{0};
static_assert(std::atomic<bool>::is_always_lock_free);

// One slot per job of a batch, and one for the output of a single
// conversion. The handler reads them: lock-free atomics and unlink() are
// all it uses, as a signal handler must.
constexpr int kSlots = int(kMaxJobs) + 1;
std::atomic<const char *> g_temporaries[kSlots];
static_assert(std::atomic<const char *>::is_always_lock_free);
// The batch jobs' folders of temporaries, removed after the files in them.
std::atomic<const char *> g_folders[kMaxJobs];

void OnSignal(int sig)
{
    g_interrupted.store(true);
    if (g_signals.fetch_add(1) == 0) {
        return;
    }
    for (std::atomic<const char *> &slot : g_temporaries) {
        if (const char *path = slot.load()) {
            ::unlink(path);
        }
    }
    for (std::atomic<const char *> &slot : g_folders) {
        if (const char *path = slot.load()) {
            ::rmdir(path);
        }
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

} // namespace

void InstallInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of standard input returns, so the
    // interruption is seen. A second signal ends the program (OnSignal).
    action.sa_flags = 0;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(sig, &action, nullptr);
    }
}

bool Interrupted()
{
    return g_interrupted.load();
}

namespace {

// Takes the first free slot of the array for path; -1 when all are taken.
template <size_t N> int Register(std::atomic<const char *> (&slots)[N], const char *path)
{
    for (size_t i = 0; i < N; ++i) {
        const char *expected = nullptr;
        if (slots[i].compare_exchange_strong(expected, path)) {
            return int(i);
        }
    }
    return -1;
}

template <size_t N> void Unregister(std::atomic<const char *> (&slots)[N], int slot)
{
    if (slot >= 0 && size_t(slot) < N) {
        slots[slot].store(nullptr);
    }
}

} // namespace

int RegisterTemporary(const char *path)
{
    return Register(g_temporaries, path);
}

void UnregisterTemporary(int slot)
{
    Unregister(g_temporaries, slot);
}

int RegisterTemporaryFolder(const char *path)
{
    return Register(g_folders, path);
}

void UnregisterTemporaryFolder(int slot)
{
    Unregister(g_folders, slot);
}

} // namespace pfs::convert
