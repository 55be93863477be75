// Ctrl-C during a conversion. Python runs its signal handlers on the main
// thread only, and only when that thread asks for them: a conversion there
// asks now and then; elsewhere nothing can interrupt it.
#ifndef PFS_PYTHON_INTERRUPTION_H
#define PFS_PYTHON_INTERRUPTION_H

#include <atomic>
#include <functional>

namespace pfs::python {

// Whether the calling thread is Python's main thread (the GIL held).
bool OnMainThread();

// The stop check of a single conversion (convert::Job::stop), asked at every
// paragraph end: on the main thread it sees a Ctrl-C, on others it is empty.
std::function<bool()> SignalCheck();

// Runs work (the GIL held by the caller, released while work runs). On the
// main thread work runs on a thread of its own while this one looks for a
// Ctrl-C every 50 ms; on one it sets stopped, which work must heed, and
// waits for work to end. True when a Ctrl-C stopped work: its
// KeyboardInterrupt is set, for the caller to raise.
bool RunInterruptibly(const std::function<void()> &work, std::atomic<bool> &stopped);

} // namespace pfs::python

#endif
