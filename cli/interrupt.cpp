#include "cli/interrupt.h"

#include "cli/job_pool.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace pfs::cli {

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

int RegisterTemporary(const char *path)
{
    for (int i = 0; i < kSlots; ++i) {
        const char *expected = nullptr;
        if (g_temporaries[i].compare_exchange_strong(expected, path)) {
            return i;
        }
    }
    return -1;
}

void UnregisterTemporary(int slot)
{
    if (slot >= 0 && slot < kSlots) {
        g_temporaries[slot].store(nullptr);
    }
}

} // namespace pfs::cli
