/*
 * Offers the conversions to Python: one document read into a model or converted to memory or a
 * file, and batches over a folder, a list of pairs or a ready plan. Each batch function gathers
 * its settings and items in its own way, then hands both to RunItems, which runs the jobs, watches
 * for Ctrl-C and returns the records. The GIL is released around the conversions, so Python
 * objects are touched before and after them, or after taking it again. Own keywords are removed
 * from the keyword dict before the rest is parsed as conversion options.
 */
#include "python/src/conversions.h"

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/conversion.h"
#include "convert/convert_file.h"
#include "convert/earlier_outcomes.h"
#include "convert/image_record.h"
#include "convert/input_files.h"
#include "convert/item_record.h"
#include "convert/job_pool.h"
#include "convert/memory_need.h"
#include "convert/publisher.h"
#include "convert/report_place.h"
#include "family/format_family.h"
#include "python/src/batch_plans.h"
#include "python/src/document_types.h"
#include "python/src/errors.h"
#include "python/src/format_info.h"
#include "python/src/loaded_module.h"
#include "python/src/model_output_type.h"
#include "python/src/options.h"
#include "python/src/sources.h"
#include "python/src/string_output.h"
#include "python/src/text.h"
#include "records/file_record.h"
#include "records/report_file.h"
#include "records/report_format.h"
#include "records/utc_time.h"
#include "render/output_types.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <pybind11/stl.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace py = pybind11;
namespace fs = std::filesystem;

namespace pfs::python {

namespace {

// What convert() returns.
struct ConvertResult {
    // These members are Python objects, so a ConvertResult must be made, changed and destroyed
    // with the GIL held.
    py::object data;
    std::string outcome;
    py::object damageOffset;
    py::object outputPath;
    py::object format;
};

// The permissions of a new output file (0666 less the umask), taken once,
// when the extension is loaded: asking for the umask sets it for a moment,
// which must not happen while other threads create files.
mode_t g_newFileMode = 0644;

const render::OutputType &TypeArgument(py::handle to)
{
    // Tested before the cast, so that the message can name the type that was given.
    if (!py::isinstance<py::str>(to)) {
        throw py::type_error("the output type must be a str such as 'text', not " +
                             py::str(py::type::handle_of(to).attr("__name__")).cast<std::string>());
    }
    std::string name = to.cast<std::string>();
    // Points at the entry itself; a batch keeps this address in its settings instead of a copy.
    const render::OutputType *type = render::FindOutputType(name);
    if (type == nullptr) {
        std::string known;
        for (const std::string &n : render::OutputTypeNames()) {
            known += known.empty() ? n : ", " + n;
        }
        throw py::value_error("unknown output type '" + name + "' (the types are: " + known + ")");
    }
    return *type;
}

// Takes a keyword the function has of its own out of kwargs.
py::object Take(py::dict &kwargs, const char *name, py::object fallback)
{
    if (!kwargs.contains(name)) {
        return fallback;
    }
    // Holds a reference of its own, so the value survives the deletion on the next line.
    py::object value = kwargs[name];
    PyDict_DelItemString(kwargs.ptr(), name);
    return value;
}

bool TakeFlag(py::dict &kwargs, const char *name)
{
    py::object value = Take(kwargs, name, py::bool_(false));
    // Truthy values such as 1 or "yes" are refused, not converted.
    if (!PyBool_Check(value.ptr())) {
        throw py::value_error(std::string(name) + " must be True or False, not " +
                              py::repr(value).cast<std::string>());
    }
    return value.ptr() == Py_True;
}

unsigned JobsArgument(py::handle jobs)
{
    if (jobs.is_none()) {
        return convert::DefaultJobs();
    }
    // bool derives from int in Python, so jobs=True would otherwise mean one job.
    if (!py::isinstance<py::int_>(jobs) || PyBool_Check(jobs.ptr())) {
        throw py::type_error("jobs must be an int or None");
    }
    long n = jobs.cast<long>();
    // The range is tested on the signed value, before the cast to unsigned could turn a negative
    // number into a large one.
    if (n < 1 || n > long(convert::kMaxJobs)) {
        throw py::value_error("jobs must be between 1 and " + std::to_string(convert::kMaxJobs));
    }
    return unsigned(n);
}

fs::path PathArgument(py::handle path, const char *what)
{
    if (!IsPathLike(path) && !py::isinstance<py::bytes>(path)) {
        throw py::type_error(std::string(what) + " must be a path (str or os.PathLike)");
    }
    std::string bytes = FsPath(path);
    // An empty string passes the type test above, so it is refused here, under the argument's
    // name.
    if (bytes.empty()) {
        throw py::value_error(std::string(what) + " is empty");
    }
    return fs::path(bytes);
}

py::str Decode(const fs::path &path)
{
    return FsDecode(path.string());
}

// The exception of a conversion that made no output, naming what it is
// about: the input, or the output (with the keyword that overwrites one
// that exists).
[[noreturn]] void RaiseFor(const convert::Result &r, const std::string &name)
{
    if (r.outcome == convert::Outcome::Interrupted) {
        // The conversion must have run on the calling thread, since the Python error is kept per
        // thread.
        throw py::error_already_set(); // a KeyboardInterrupt from the signal check
    }
    // The refusal is looked at before the outcome, so an output that exists gives OutputExists
    // whatever the outcome says.
    const ErrorKind kind = r.refusal == convert::Refusal::Exists   ? ErrorKind::OutputExists
                           : r.outcome == convert::Outcome::NotPfs ? ErrorKind::NotPfsDocument
                                                                   : ErrorKind::Error;
    // Without a message of its own for the subject, the text falls back to the input's name and
    // the plain reason.
    const std::optional<convert::FileMessage> message =
        convert::SubjectMessage(r, name, "force=True overwrites it");
    Raise(kind, message ? message->name + ": " + message->reason : name + ": " + r.reason);
}

bool OnMainThread()
{
    // Compares Python's own thread objects, so the GIL must be held.
    py::module_ threading = py::module_::import("threading");
    return threading.attr("current_thread")().is(threading.attr("main_thread")());
}

// Asked at every paragraph end of a conversion on Python's main thread, the
// one that runs signal handlers: a Ctrl-C stops it. On other threads, none.
std::function<bool()> SignalCheck()
{
    // An empty function stands for no check at all.
    if (!OnMainThread()) {
        return {};
    }
    // The count lives in the closure: the first real check is at call 4096, the next at 8192, and
    // a document with fewer paragraphs is converted without one.
    return [n = 0]() mutable {
        // Taking the GIL at every paragraph would cost the reads their speed.
        if (++n % 4096 != 0) {
            return false;
        }
        // The conversion runs with the GIL released, so it is taken just for this check.
        py::gil_scoped_acquire gil;
        // Non-zero means a handler raised: the exception stays set on this thread, and RaiseFor
        // throws it once the conversion has returned as interrupted.
        return PyErr_CheckSignals() != 0;
    };
}

// What to reserve for an output in memory: about the input's size, which
// a text output comes near (a bounded guess: a stream may lie about it).
size_t ExpectedSize(const host::Stream &stream)
{
    // A stream that does not know its length counts as 0, so nothing is reserved on its account.
    const uint64_t size = stream.Length().value_or(0);
    // An eighth is added for growth: 8000 bytes of input reserve 9000. The cap of 1 GiB keeps a
    // huge stated length from becoming a huge allocation.
    return size_t(std::min<uint64_t>(size + size / 8, uint64_t(1) << 30));
}

py::object Read(py::handle src, py::kwargs kwargs)
{
    // Parsed before the source is opened, so a wrong option is reported without touching the
    // input.
    Options options = ParseOptions(kwargs, "read");
    const host::Module &module = LoadedModule();
    Source source = OpenSource(src, InputBound(options));
    convert::Job job = MakeJob(ModelOutputType(), options, true);
    job.stop = SignalCheck();
    DocumentModel model;
    StringOutput text(ExpectedSize(*source.stream));
    convert::Result result;
    {
        py::gil_scoped_release released;
        // Lives just for the conversion; the model is read after the slot is gone and the GIL is
        // back.
        ModelSlot slot(model);
        result = convert::Convert(module, *source.stream, text, job);
    }
    if (!result.Written()) {
        RaiseFor(result, source.name);
    }
    ReadFacts facts;
    // Id 0 stands in when the result names no format.
    facts.format = MakeFormat(result.format ? result.format->id : 0);
    // A damaged document is also Written() and gets this far; it is told apart here by its
    // outcome.
    facts.complete = result.outcome == convert::Outcome::Converted;
    facts.damageOffset = result.damageOffset;
    return MakeDocument(model, text.Take(), facts);
}

ConvertResult Convert(py::handle src, py::handle to, py::handle out, bool force, py::kwargs kwargs)
{
    const render::OutputType &type = TypeArgument(to);
    Options options = ParseOptions(kwargs, "convert");
    std::optional<fs::path> target;
    if (!out.is_none()) {
        target = PathArgument(out, "out");
    }
    const host::Module &module = LoadedModule();
    Source source = OpenSource(src, InputBound(options));
    if (source.path) {
        // Must come before MakeJob, which builds the job from these options. A source without a
        // path, such as bytes, gets no title here.
        options.render.title = fs::path(*source.path).filename().string();
    }
    convert::Job job = MakeJob(type, options);
    job.stop = SignalCheck();
    ConvertResult r;
    convert::Result result;
    // Without a target the whole output is gathered in memory and handed over as one Python
    // object.
    if (!target) {
        StringOutput data(ExpectedSize(*source.stream));
        {
            py::gil_scoped_release released;
            result = convert::Convert(module, *source.stream, data, job);
        }
        if (!result.Written()) {
            RaiseFor(result, source.name);
        }
        std::string bytes = data.Take();
        // py::str decodes the bytes as UTF-8, which a binary package is not, so that one goes out
        // as bytes.
        r.data = type.binary ? py::object(py::bytes(bytes)) : py::object(py::str(bytes));
        r.outputPath = py::none();
    } else {
        // The input is registered by the device and inode of the open file and by its path, as far
        // as the source has them, so that the rules can refuse to write over it.
        convert::InputFiles inputs;
        if (source.file) {
            inputs.Add(source.file->device, source.file->inode);
        }
        if (source.path) {
            inputs.Add(*source.path);
        }
        // The closure refers to inputs and target, so the rules must not outlive this branch.
        const convert::PublishRules rules{force, [&] { return inputs.Contains(*target); }};
        // Asked before the conversion, so that a refused target costs no reading. The same rules
        // go to ConvertToFile as well, for the time of writing.
        if (convert::Refusal refusal = convert::Publisher::Check(*target, rules);
            refusal != convert::Refusal::None) {
            RaiseFor(convert::Refused(refusal, *target), source.name);
        }
        {
            py::gil_scoped_release released;
            convert::Publisher publisher({}, g_newFileMode);
            result = convert::ConvertToFile(module, *source.stream, *target, job, publisher, rules);
        }
        if (!result.Written()) {
            RaiseFor(result, source.name);
        }
        r.data = py::none();
        r.outputPath = Decode(*target);
    }
    r.outcome = std::string(convert::OutcomeName(result.outcome));
    // Tests whether there is an offset, not its value: damage at byte 0 gives the int 0, not None.
    r.damageOffset = result.damageOffset ? py::object(py::int_(*result.damageOffset)) : py::none();
    r.format = MakeFormat(result.format ? result.format->id : 0);
    return r;
}

using convert::ItemFacts;

// The per-file records of a batch, as pfsconv --report writes them (the
// same fields, the same values), gathered in the items' order and appended
// to the report file as the batch goes when there is one. The digests cost
// a second read of every input and are taken, as pfsconv takes them, only
// when a report is written; without one the records give the sizes alone.
class RecordObserver final : public convert::BatchObserver {
  public:
    // items is kept by reference and lines_ and facts_ take its size now, so the vector must be
    // complete and must outlive the observer.
    RecordObserver(const std::vector<convert::BatchItem> &items,
                   records::ReportFile *report,
                   bool digests)
        : items_(items), report_(report), digests_(digests || report != nullptr),
          run_(records::RunId(std::time(nullptr), long(::getpid()))), lines_(items.size()),
          facts_(items.size())
    {
    }

    void FileDone(const convert::BatchItem &item, const convert::Result &result) override
    {
        // The position follows from the address: the third element gives 2. An item copied out of
        // the vector would give a meaningless index.
        const size_t i = size_t(&item - items_.data());
        const records::FileRecord r = convert::RecordOf(
            result, facts_[i],
            {run_, item.input.string(), convert::RecordedOutput(item, result), digests_,
             item.regular, item.escapedName, convert::ImagePlaceOf(item)});
        std::string error;
        // Stored before the report is written, so a failed write does not lose the record for the
        // caller.
        lines_[i] = records::ReportJsonLine(r);
        // The test for an earlier error comes last on purpose: placed before Write, it would stop
        // the remaining records from being written after one failure.
        if (report_ != nullptr && !report_->Write(r, error) && reportError_.empty()) {
            reportError_ = error;
        }
    }

    // The converter of the batch, timing each item and taking its digests
    // when a report is written.
    convert::ItemConverter Recording(convert::ItemConverter inner)
    {
        // FileDone later reads facts_ by the item's index, so the batch must run through this
        // converter and not through inner directly.
        return convert::RecordingConverter(std::move(inner), items_, facts_, digests_);
    }

    // The records as dicts, the keys and values of the report's JSON lines;
    // aligned: one per item, None for an item not done (interrupted).
    py::list Records(bool aligned) const
    {
        // Parsing the stored lines back gives the dicts the same keys and values as the report,
        // with no second list of fields to keep in step.
        py::object loads = py::module_::import("json").attr("loads");
        py::list list;
        for (const std::string &line : lines_) {
            if (!line.empty()) {
                list.append(loads(LenientText(line)));
            } else if (aligned) {
                // Holds the place of an item not done, so that record k still belongs to item k.
                list.append(py::none());
            }
        }
        return list;
    }

    // Why the report could not be written, or empty.
    const std::string &ReportError() const { return reportError_; }

  private:
    const std::vector<convert::BatchItem> &items_;
    records::ReportFile *report_;
    bool digests_;
    std::string run_;
    std::vector<std::string> lines_; // empty: no record (interrupted)
    std::vector<ItemFacts> facts_;
    std::string reportError_;
};

// What RunItems needs besides the items. Settings fills the common part, and each batch function
// adds its temporary folder and what else is its own.
struct BatchSettings {
    // Must be set before RunItems, which dereferences it without a test.
    const render::OutputType *type = nullptr;
    // The report file (--report), "" for none.
    std::string report;
    // The report whose last records settle the documents of existing
    // outputs with skip_existing: the report itself unless another is named.
    std::string earlierReport;
    Options options;
    unsigned jobs = 1;
    bool force = false;
    bool skipExisting = false;
    fs::path temporaries;
    // The records carry SHA-256 digests even without a report file.
    bool digests = false;
    // One record per item, None for one not done.
    bool aligned = false;
    // Files of the run that are not among the items.
    std::set<fs::path> inputsElsewhere;
};

// Runs the items and returns their records. The vector must stay unchanged until this returns,
// since the observer finds each item by its address.
py::list RunItems(const std::vector<convert::BatchItem> &items, const BatchSettings &s)
{
    const host::Module &module = LoadedModule();
    const convert::Job job = MakeJob(*s.type, s.options);
    convert::BatchOptions batch{s.jobs, s.force, s.temporaries};
    batch.skipExisting = s.skipExisting;
    if (!s.inputsElsewhere.empty()) {
        // Refers to s, which outlives the batch because RunItems returns only after the jobs have
        // ended.
        batch.inputElsewhere = [&](const fs::path &path) {
            return s.inputsElsewhere.count(path) != 0;
        };
    }
    // Read before the report is opened for this run: the two are the same file by default, and
    // only the records of earlier runs are to count.
    if (s.skipExisting && !s.earlierReport.empty()) {
        py::gil_scoped_release released;
        batch.earlier = convert::EarlierOutcomeOf(convert::ReadEarlierOutcomes(s.earlierReport));
    }
    std::unique_ptr<records::ReportFile> report;
    if (!s.report.empty()) {
        std::string error;
        // The kind can be dereferenced because Settings has already refused names that have none.
        report = records::ReportFile::Open(s.report, *records::ReportKindOf(s.report), error);
        if (!report) {
            Raise(ErrorKind::Error, s.report + ": " + error);
        }
    }
    RecordObserver observer(items, report.get(), s.digests);
    // Set by the thread that watches for signals and read by the jobs, hence atomic.
    std::atomic<bool> stopped{false};
    const std::function<bool()> stop = [&] { return stopped.load(); };
    // The variable has the name of the namespace; lookup before :: passes over variables, so
    // convert::RunBatch below still means the namespace.
    convert::ItemConverter convert = observer.Recording(convert::ModuleConverter(module, job));
    bool interrupted = false;
    // Off the main thread a signal check would find nothing, so the batch runs right here, without
    // a second thread.
    if (!OnMainThread()) {
        py::gil_scoped_release released;
        convert::RunBatch(items, batch, convert, observer, stop);
    } else {
        // Python runs its signal handlers on the main thread only, and only
        // when that thread asks: the batch runs on a thread of its own while
        // this one looks for a Ctrl-C every 50 ms and stops the jobs.
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::thread runner([&] {
            convert::RunBatch(items, batch, convert, observer, stop);
            // The flag is set under the mutex, so the waiting thread cannot miss the change
            // between its test and its sleep.
            std::lock_guard lock(mutex);
            done = true;
            finished.notify_one();
        });
        {
            // Released before the mutex is taken; the loop below in turn gives the mutex up before
            // it asks for the GIL, so this thread does not wait for one while holding the other.
            py::gil_scoped_release released;
            std::unique_lock lock(mutex);
            while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
                lock.unlock();
                {
                    py::gil_scoped_acquire gil;
                    // After the first interrupt the check is left out: the exception already set
                    // has to stay as it is until it is thrown below.
                    if (!interrupted && PyErr_CheckSignals() != 0) {
                        interrupted = true;
                        // Only asks the jobs to stop; the loop goes on until RunBatch has
                        // returned.
                        stopped = true;
                    }
                }
                // wait_for needs the lock held on entry.
                lock.lock();
            }
        }
        // Joined before anything is thrown, because the runner uses locals of this function.
        runner.join();
    }
    if (interrupted) {
        // Thrown here with the GIL held again: it picks up the exception the signal check left set
        // on this thread. Records already written stay in the report, but no list is returned.
        throw py::error_already_set();
    }
    // Raised only after the whole batch has run, so the outputs made by then remain even though
    // the caller gets an exception.
    if (!observer.ReportError().empty()) {
        Raise(ErrorKind::Error,
              s.report + ": the report could not be written: " + observer.ReportError());
    }
    return observer.Records(s.aligned);
}

// Takes the keywords the batch functions share out of kwargs. A caller with further keywords of
// its own must take them before this, as ParseOptions gets all that is left.
BatchSettings Settings(py::handle to, py::handle jobs, py::dict &kwargs, const char *function)
{
    BatchSettings s;
    py::object report = Take(kwargs, "report", py::none());
    if (!report.is_none()) {
        s.report = PathArgument(report, "report").string();
        // Refused here, before any planning or conversion starts.
        if (!records::ReportKindOf(s.report)) {
            throw py::value_error("a report's name ends in .jsonl or .csv");
        }
    }
    // With report="a.jsonl" alone both names are a.jsonl. With earlier_report alone, existing
    // outputs are settled from it and no report is written.
    s.earlierReport = s.report;
    py::object earlier = Take(kwargs, "earlier_report", py::none());
    if (!earlier.is_none()) {
        s.earlierReport = PathArgument(earlier, "earlier_report").string();
    }
    s.type = &TypeArgument(to);
    s.force = TakeFlag(kwargs, "force");
    s.skipExisting = TakeFlag(kwargs, "skip_existing");
    s.jobs = JobsArgument(jobs);
    // Comes last, when the dict holds nothing but conversion options.
    s.options = ParseOptions(kwargs, function);
    return s;
}

std::vector<convert::BatchItem> Plan(const fs::path &srcDir,
                                     const fs::path &outDir,
                                     const render::OutputType &type,
                                     bool keepExtension,
                                     unsigned jobs,
                                     bool images = true)
{
    std::error_code ec;
    // The overload with an error code does not throw: a missing path simply counts as no folder
    // and gives the message below.
    if (!fs::is_directory(srcDir, ec)) {
        Raise(ErrorKind::Error, srcDir.string() + ": not a folder");
    }
    convert::PlanOptions plan{outDir, std::string(type.extension), true, &convert::IdentifyForPlan,
                              jobs};
    plan.keepExtension = keepExtension;
    plan.images = images;
    // Planning makes no Python objects, so other Python threads may run while the tree is walked.
    py::gil_scoped_release released;
    return convert::PlanBatch({srcDir}, plan);
}

py::list
ConvertTree(py::handle srcDir, py::handle outDir, py::handle to, py::handle jobs, py::kwargs kwargs)
{
    py::dict rest(kwargs);
    // Not one of the shared keywords, so it has to be gone before Settings parses the rest.
    const bool keepExtension = TakeFlag(rest, "keep_extension");
    BatchSettings s = Settings(to, jobs, rest, "convert_tree");
    const fs::path out = PathArgument(outDir, "out_dir");
    // Temporary files go under the output folder, so that finished ones can be renamed into place.
    s.temporaries = out;
    std::vector<convert::BatchItem> items = Plan(PathArgument(srcDir, "src_dir"), out, *s.type,
                                                 keepExtension, s.jobs, s.options.images);
    if (!s.report.empty()) {
        // Needs the planned items to judge the report's place, and must come before RunItems opens
        // the report file.
        if (std::string why = convert::SettleReportPlace(s.report, items); !why.empty()) {
            Raise(ErrorKind::Error, s.report + ": " + why);
        }
    }
    return RunItems(items, s);
}

py::list PlanTree(py::handle srcDir, py::handle outDir, py::handle to, bool keepExtension)
{
    const render::OutputType &type = TypeArgument(to);
    std::vector<convert::BatchItem> items =
        Plan(PathArgument(srcDir, "src_dir"), PathArgument(outDir, "out_dir"), type, keepExtension,
             convert::DefaultJobs());
    py::list pairs;
    for (const convert::BatchItem &item : items) {
        // Leaves out what the plan lists but would not convert: other kinds of file, ones that are
        // not regular, and items the plan has an error for.
        if (item.document && item.regular && item.planError.empty()) {
            pairs.append(py::make_tuple(Decode(item.input), Decode(item.output)));
        }
    }
    return pairs;
}

py::list ConvertFiles(
    py::iterable pairs, py::handle to, py::handle jobFolder, py::handle jobs, py::kwargs kwargs)
{
    py::dict rest(kwargs);
    BatchSettings s = Settings(to, jobs, rest, "convert_files");
    // Without a job folder the path stays empty, which puts each temporary file beside its output.
    if (!jobFolder.is_none()) {
        s.temporaries = PathArgument(jobFolder, "job_folder");
    }
    std::vector<convert::BatchItem> items;
    for (py::handle pair : pairs) {
        py::sequence p = py::reinterpret_borrow<py::sequence>(pair);
        // The borrow above checks nothing, so the type test must stand before len, which is
        // reached only for a real sequence.
        if (!py::isinstance<py::sequence>(pair) || py::len(p) != 2) {
            throw py::type_error("each pair must be (input, output)");
        }
        convert::BatchItem item;
        item.input = PathArgument(p[0], "an input");
        item.output = PathArgument(p[1], "an output");
        item.named = true;
        std::error_code ec;
        // The error code keeps a path that cannot be examined from throwing; it then counts as not
        // regular.
        item.regular = fs::is_regular_file(item.input, ec);
        // Asked first, so that a missing input is not described as one that is not regular. The
        // fault is noted on the item instead of being raised, which leaves the other pairs to run.
        if (!fs::exists(item.input, ec)) {
            item.planError = "no such file";
        } else if (!item.regular) {
            item.planError = "not a regular file";
        }
        items.push_back(std::move(item));
    }
    return RunItems(items, s);
}

// The items of a plan made by plan_batch (see batch_plans.h), as a worker
// of the distributed batch converts its share of them.
py::list ConvertPlanned(
    py::iterable items, py::handle to, py::handle jobFolder, py::handle jobs, py::kwargs kwargs)
{
    py::dict rest(kwargs);
    // Taken before Settings, which would pass it to ParseOptions as a conversion option.
    const bool digests = TakeFlag(rest, "digests");
    BatchSettings s = Settings(to, jobs, rest, "convert_planned");
    s.digests = digests;
    // The caller matches records to its items by position, so an item not done must leave a None
    // and not a gap.
    s.aligned = true;
    if (!jobFolder.is_none()) {
        s.temporaries = PathArgument(jobFolder, "job_folder");
    }
    PlannedItems planned = ItemsOfPlan(items, std::string(s.type->extension));
    // Only this member is moved away; planned.items stays in place and is used by reference until
    // RunItems returns.
    s.inputsElsewhere = std::move(planned.inputsElsewhere);
    return RunItems(planned.items, s);
}

} // namespace

void RegisterConversions(py::module_ &m)
{
    // Done before any function is registered, so the conversions can read the value from several
    // threads without a lock.
    g_newFileMode = convert::NewFileMode();

    RegisterDocumentTypes(m);
    // The fields are read-only in Python: the object reports what happened and has no effect on
    // the files.
    py::class_<ConvertResult>(m, "Result", "What convert() made of a document.")
        .def_readonly("data", &ConvertResult::data,
                      "The output: str for the text types, bytes for a package (odt); None "
                      "when it was written to out.")
        .def_readonly("outcome", &ConvertResult::outcome,
                      "'converted', or 'damaged' when the data ended before the end of the "
                      "document (what was read is in the output).")
        .def_readonly("damage_offset", &ConvertResult::damageOffset,
                      "Where the data ended early (a byte offset), or None.")
        .def_readonly("output_path", &ConvertResult::outputPath, "The file written (out), or None.")
        .def_readonly("format", &ConvertResult::format, "The document's Format.")
        .def("__repr__", [](const ConvertResult &r) {
            return "Result(outcome='" + r.outcome +
                   "', output_path=" + py::repr(r.outputPath).cast<std::string>() + ")";
        });

    m.def("read", &Read, py::arg("src"),
          "read(src, **options) -> Document\n\n"
          "Reads the document src whole: its format, running lines, paragraphs of runs, and\n"
          "text (the bytes of pfsconv -t text). src is a path, the document's bytes or a\n"
          "binary file object. A damaged document gives complete=False and damage_offset;\n"
          "one that is not a PFS document raises NotPfsDocument. Options: header_footer.");
    m.def("convert", &Convert, py::arg("src"), py::arg("to"), py::kw_only(),
          py::arg("out") = py::none(), py::arg("force") = false,
          "convert(src, to, *, out=None, force=False, **options) -> Result\n\n"
          "Converts src to the output type to ('text', 'html', 'rtf', 'json', 'odt', ...;\n"
          "output_types() lists them), byte for byte as pfsconv -t does. Without out the\n"
          "output is Result.data; with out (a path) it is written there as pfsconv -o does:\n"
          "through a temporary file renamed into place, never over the input, and over an\n"
          "existing file only with force=True (else OutputExists).");
    m.def(
        "convert_tree", &ConvertTree, py::arg("src_dir"), py::arg("out_dir"), py::arg("to"),
        py::kw_only(), py::arg("jobs") = py::none(),
        "convert_tree(src_dir, out_dir, to, *, jobs=None, force=False, skip_existing=False,\n"
        "             keep_extension=False, report=None, **options) -> list[dict]\n\n"
        "Converts every PFS document under src_dir into out_dir, as pfsconv -r -o does, on\n"
        "jobs threads (None: the usable CPUs). Returns one record per input, a dict with the keys\n"
        "and values of pfsconv --report's JSON lines: run, path, path_encoded, size,\n"
        "sha256, format_id, format, puid, outcome ('converted', 'damaged', 'not-pfs',\n"
        "'skipped', 'failed'), damage_offset, reason, output, output_encoded, output_size,\n"
        "output_sha256, seconds, and for a file inside a disk image container, inner_path,\n"
        "partition_offset, inode, allocated, carved, byte_runs (docs/report.md; the\n"
        "digests only with a report, as pfsconv takes them\n"
        "only for --report). skip_existing leaves existing outputs alone, each input\n"
        "recorded as the report's last record of it says, else as reading it again finds\n"
        "('converted' with reason 'its output exists', 'damaged', ...); keep_extension names "
        "outputs NAME.doc.EXT; report (a .jsonl or .csv\n"
        "path) gets the records appended as the batch goes, as pfsconv --report does.");
    m.def("plan_tree", &PlanTree, py::arg("src_dir"), py::arg("out_dir"), py::arg("to"),
          py::kw_only(), py::arg("keep_extension") = false,
          "plan_tree(src_dir, out_dir, to, *, keep_extension=False) -> list[tuple[str, str]]\n\n"
          "The (input, output) pairs that convert_tree would convert: every PFS document\n"
          "under src_dir with its output under out_dir. With convert_files, a batch can be\n"
          "spread over processes or machines.");
    m.def("convert_files", &ConvertFiles, py::arg("pairs"), py::arg("to"), py::kw_only(),
          py::arg("job_folder") = py::none(), py::arg("jobs") = py::none(),
          "convert_files(pairs, to, *, job_folder=None, jobs=None, force=False,\n"
          "              skip_existing=False, report=None, earlier_report=None,\n"
          "              **options) -> list[dict]\n\n"
          "Converts each (input, output) pair as convert_tree does, on jobs threads, and\n"
          "returns its records. earlier_report: the report whose records settle existing\n"
          "outputs with skip_existing (default: report). Each job keeps its temporary files in a "
          "folder of its own\n"
          "inside job_folder (on the outputs' file system; None: beside each output).");
    m.def("convert_planned", &ConvertPlanned, py::arg("items"), py::arg("to"), py::kw_only(),
          py::arg("job_folder") = py::none(), py::arg("jobs") = py::none(),
          "convert_planned(items, to, *, job_folder=None, jobs=None, force=False,\n"
          "                skip_existing=False, digests=False, report=None,\n"
          "                earlier_report=None, **options) -> list[dict | None]\n\n"
          "Converts items of plan_batch (their paths absolute) as convert_files does, the\n"
          "files of a disk image read through the image, and returns one record per item\n"
          "(None for one not done); digests: the records carry SHA-256 without a report.");
    m.def("output_types", &render::OutputTypeNames, "The output types convert() takes.");
    // Goes through TypeArgument, so an unknown name gives the same ValueError with the list of
    // types as convert() does.
    m.def(
        "output_extension", [](py::handle to) { return std::string(TypeArgument(to).extension); },
        py::arg("to"),
        "output_extension(to) -> str\n\nThe extension of an output type's files ('.txt', ...).");
}

} // namespace pfs::python
