/*
 * Reads many documents ahead on pool threads and hands them to a Python iterator in the order
 * their paths were given. A runner thread drives the job pool; each job fills the slot of its
 * path, and Next takes the slots in turn, which opens the window for further jobs. One mutex
 * guards the slots and the iterator's position, with one condition for a filled slot and one for
 * the iterator's progress. The jobs leave Python alone: what went wrong is kept in the slot, and
 * the iterator's side turns it into an exception.
 */
#include "python/src/batch_reading.h"

#include "convert/job_options.h"
#include "convert/job_pool.h"
#include "python/src/call_arguments.h"
#include "python/src/conversion_errors.h"
#include "python/src/document_reading.h"
#include "python/src/errors.h"
#include "python/src/interruption.h"
#include "python/src/loaded_module.h"
#include "python/src/model_output_type.h"
#include "python/src/options.h"
#include "python/src/sources.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace py = pybind11;

namespace pfs::python {

namespace {

// One path's read, made by a job and taken by the iterator.
struct Slot {
    bool ready = false;
    host::Result opened; // failed: the file could not be opened
    // Empty when opening failed, so opened must be tested before this is dereferenced.
    std::optional<DocumentRead> read;
};

// The jobs use this object through its address, hence no copies, and the runner thread must be
// joined before the members go: the destructor does it through Close.
class DocumentBatch {
  public:
    DocumentBatch(py::iterable paths, py::handle jobs, py::kwargs kwargs)
    {
        py::dict rest(kwargs);
        // Taken out first, so that ParseOptions is left with the conversion options.
        sha256_ = TakeFlag(rest, "sha256");
        const convert::JobOptions options = ParseOptions(rest, "read_files");
        if (IsPathLike(paths) || py::isinstance<py::bytes>(paths)) {
            // A str is an iterable of one-letter paths: surely one path was meant.
            throw py::type_error("read_files() takes an iterable of paths, not one path "
                                 "(read() reads one document)");
        }
        for (py::handle path : paths) {
            if (!IsPathLike(path)) {
                throw py::type_error("read_files() takes paths (str or os.PathLike), not " +
                                     py::repr(path).cast<std::string>());
            }
            const std::string bytes = FsPath(path);
            if (bytes.empty() || bytes.find('\0') != std::string::npos) {
                throw py::value_error("a path is empty or holds a NUL character");
            }
            // The pair handed back carries the caller's own object, not the byte form kept in
            // paths_.
            given_.push_back(py::reinterpret_borrow<py::object>(path));
            // "-" is a file of that name, as read() takes it.
            paths_.push_back(bytes == "-" ? "./-" : bytes);
        }
        jobs_ = JobsArgument(jobs);
        // With jobs=4 the window is 8: while path 0 is not yet taken, paths 0 to 7 may be read,
        // and path 8 waits until next_ is 1.
        window_ = size_t(jobs_) * 2;
        module_ = &LoadedModule();
        job_ = MakeJob(ModelOutputType(), options, true);
        job_.stop = [this] { return stopped_.load(); };
        limits_ = convert::InputLimitsOf(options);
        slots_.resize(paths_.size());
        // Started last: the jobs use the members set above, and an argument error thrown before
        // this point leaves no thread to join.
        runner_ = std::thread([this] {
            convert::RunJobs(
                paths_.size(), jobs_, [this](size_t i) { ReadOne(i); },
                [this] { return stopped_.load(); });
        });
    }

    ~DocumentBatch() { Close(); }
    DocumentBatch(const DocumentBatch &) = delete;
    DocumentBatch &operator=(const DocumentBatch &) = delete;

    py::object Next()
    {
        if (next_ >= slots_.size() || stopped_) {
            Close();
            throw py::stop_iteration();
        }
        // WaitFor releases the GIL, so a second Python thread can get here while the first still
        // waits; without this test both would take the same slot.
        if (busy_) {
            throw py::value_error("read_files() iterator already executing in another thread");
        }
        const size_t i = next_;
        busy_ = true;
        try {
            WaitFor(i);
        } catch (...) {
            busy_ = false;
            throw;
        }
        busy_ = false;
        Slot slot;
        {
            std::lock_guard lock(mutex_);
            slot = std::move(slots_[i]);
            // A moved-from optional still counts as filled; a fresh Slot drops whatever is left of
            // the document.
            slots_[i] = Slot{};
            ++next_;
        }
        moved_.notify_all();
        return py::make_tuple(given_[i], Outcome(slot, i));
    }

    // Stops the jobs (the reads under way end at their next paragraph) and
    // waits for them; the iterator gives nothing more.
    void Close()
    {
        stopped_ = true;
        moved_.notify_all();
        if (runner_.joinable()) {
            // Other Python threads can run while the reads under way come to their end.
            py::gil_scoped_release released;
            runner_.join();
        }
    }

  private:
    void ReadOne(size_t i)
    {
        {
            std::unique_lock lock(mutex_);
            moved_.wait(lock, [&] { return stopped_ || i < next_ + window_; });
            if (stopped_) {
                return;
            }
        }
        // Filled without the lock, so that jobs read side by side; the mutex covers only the move
        // into slots_.
        Slot slot;
        try {
            std::unique_ptr<host::Stream> stream;
            slot.opened = host::OpenInput(paths_[i], stream, limits_);
            if (slot.opened) {
                slot.read = ReadDocument(*module_, *stream, job_, sha256_);
            }
        } catch (const std::bad_alloc &) {
            // This document failed; the others go on.
            slot.read.emplace().result =
                convert::ConversionResult(convert::Outcome::Failed, "out of memory");
        }
        // Set for a failed read as well: WaitFor looks at this flag, not at what came of the read.
        slot.ready = true;
        {
            std::lock_guard lock(mutex_);
            slots_[i] = std::move(slot);
        }
        ready_.notify_all();
    }

    // Waits, the GIL released, for slot i; on Python's main thread a Ctrl-C
    // stops the batch and raises KeyboardInterrupt.
    void WaitFor(size_t i)
    {
        const bool main = OnMainThread();
        for (;;) {
            {
                // Declared before the lock and so destroyed after it: the mutex is free again by
                // the time this thread waits for the GIL.
                py::gil_scoped_release released;
                std::unique_lock lock(mutex_);
                if (ready_.wait_for(lock, std::chrono::milliseconds(50),
                                    [&] { return slots_[i].ready; })) {
                    return;
                }
            }
            // The GIL is held again here, as the check requires; the loop comes round every 50 ms
            // while the slot is not filled.
            if (main && PyErr_CheckSignals() != 0) {
                Close();
                throw py::error_already_set();
            }
        }
    }

    // The Document of slot i, or the exception read() would raise for it.
    py::object Outcome(Slot &slot, size_t i)
    {
        const std::string name = paths_[i] == "./-" ? "-" : paths_[i];
        // The raising functions build the exception, which is caught below and returned as a
        // value, so one bad path does not end the iteration.
        try {
            if (!slot.opened) {
                RaiseOpenFailure(slot.opened, name, FileNameOf(given_[i]));
            }
            if (!slot.read->result.Written()) {
                RaiseFor(slot.read->result, name, given_[i]);
            }
            if (sha256_ && !slot.read->digest) {
                RaiseFileError(name + ": cannot read it again for its SHA-256", 0,
                               FileNameOf(given_[i]));
            }
        } catch (py::error_already_set &e) {
            // An interrupt concerns the whole run, not this path, so it is raised instead of being
            // returned.
            if (e.matches(PyExc_KeyboardInterrupt)) {
                throw;
            }
            return e.value();
        }
        return DocumentOf(*slot.read);
    }

    std::vector<py::object> given_;
    std::vector<std::string> paths_;
    bool sha256_ = false;
    unsigned jobs_ = 1;
    size_t window_ = 2;
    const host::Module *module_ = nullptr;
    convert::Job job_;
    host::InputLimits limits_;

    std::mutex mutex_;
    std::condition_variable ready_; // a slot was filled
    std::condition_variable moved_; // the iterator moved on, or stopped
    std::vector<Slot> slots_;
    // Changed with both the GIL and the mutex held, so Next may read it under the GIL alone and
    // the jobs under the mutex alone.
    size_t next_ = 0;
    bool busy_ = false; // a thread of Python's waits in Next
    std::atomic<bool> stopped_{false};
    std::thread runner_;
};

} // namespace

void RegisterBatchReading(py::module_ &m)
{
    // __iter__ and __enter__ give back the same Python object, since pybind11 finds the instance
    // already registered for the reference. __exit__ returns None, so an exception raised in the
    // with block goes on.
    py::class_<DocumentBatch>(m, "DocumentBatch",
                              "The (path, Document) pairs of read_files(), in the paths' order.")
        .def("__iter__", [](DocumentBatch &b) -> DocumentBatch & { return b; })
        .def("__next__", &DocumentBatch::Next)
        .def("close", &DocumentBatch::Close, "Stops the reads under way and gives nothing more.")
        .def("__enter__", [](DocumentBatch &b) -> DocumentBatch & { return b; })
        .def("__exit__", [](DocumentBatch &b, py::args) { b.Close(); });
    m.def(
        "read_files",
        [](py::iterable paths, py::handle jobs, py::kwargs kwargs) {
            // Made on the heap, because the running jobs hold its address, which must stay the
            // same once Python owns it.
            return std::make_unique<DocumentBatch>(paths, jobs, kwargs);
        },
        py::arg("paths"), py::kw_only(), py::arg("jobs") = py::none(),
        "read_files(paths, *, jobs=None, sha256=False, **options) -> Iterator[tuple[path, "
        "Document | Error]]\n\n"
        "Reads every path as read() does, on jobs threads of the converter's job pool (None:\n"
        "the usable CPUs), and yields (path, Document) in the paths' order, the path as given.\n"
        "A path that cannot be read gives (path, the exception read() would raise: a\n"
        "FileError, NotPfsDocument, ...) and the batch goes on. At most 2 x jobs documents\n"
        "are held read ahead of the caller; close() (or leaving a with block) stops the rest.");
}

} // namespace pfs::python
