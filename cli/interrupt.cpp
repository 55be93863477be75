#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

namespace pfs::cli {

namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnSignal(int)
{
    g_interrupted.store(true);
}

} // namespace

void InstallInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of standard input returns, so the
    // interruption is seen. SA_RESETHAND: a second signal acts at once.
    action.sa_flags = SA_RESETHAND;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(sig, &action, nullptr);
    }
}

bool Interrupted()
{
    return g_interrupted.load();
}

} // namespace pfs::cli
