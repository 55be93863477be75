/*
 * Lets a Ctrl-C reach native work that runs for long without returning to Python. Both ways of
 * doing so begin with OnMainThread(): SignalCheck gives the work a function to poll, and
 * RunInterruptibly moves the work to another thread and polls beside it. In both,
 * PyErr_CheckSignals leaves the exception pending on the main thread, and the caller has to raise
 * it.
 */
#include "python/src/interruption.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pybind11/pybind11.h>
#include <thread>

namespace py = pybind11;

namespace pfs::python {

bool OnMainThread()
{
    py::module_ threading = py::module_::import("threading");
    return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

std::function<bool()> SignalCheck()
{
    if (!OnMainThread()) {
        return {};
    }
    // The count lives in the closure, so signals are looked at on the 4096th call, the 8192nd and
    // so on; a document with fewer paragraph ends never asks.
    return [n = 0]() mutable {
        // Taking the GIL at every paragraph would cost the reads their speed.
        if (++n % 4096 != 0) {
            return false;
        }
        py::gil_scoped_acquire gil;
        return PyErr_CheckSignals() != 0;
    };
}

bool RunInterruptibly(const std::function<void()> &work, std::atomic<bool> &stopped)
{
    if (!OnMainThread()) {
        py::gil_scoped_release released;
        work();
        return false;
    }
    bool interrupted = false;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // The thread uses this function's locals by reference, so the function must not return before
    // the join below.
    std::thread runner([&] {
        work();
        // done changes under the mutex, so the waiting thread cannot test it and then miss the
        // notification.
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_one();
    });
    {
        py::gil_scoped_release released;
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            // The mutex is not held while waiting for the GIL, which another Python thread may
            // keep for a while; the runner can still set done meanwhile.
            lock.unlock();
            {
                py::gil_scoped_acquire gil;
                // After the first interruption the signals are left alone, because the exception
                // is already set and must stay the one that is raised.
                if (!interrupted && PyErr_CheckSignals() != 0) {
                    interrupted = true;
                    stopped = true;
                }
            }
            lock.lock();
        }
    }
    runner.join();
    return interrupted;
}

} // namespace pfs::python
