/*
 * Turns the arguments of a Python call into a batch of the conversion core and its outcome into
 * Python records or an exception. Each converting function takes its own keywords first, lets
 * Settings read the common ones, gets its items from a folder walk, from pairs or from an earlier
 * plan, and hands both to RunItems. PlanTree stops after the walk and returns pairs. Bad arguments
 * and refused places raise before anything is converted, while a file that cannot be converted
 * stays an item with its reason in planError. Python's lock is let go only around core work that
 * touches no Python object.
 */
#include "python/src/batch_conversions.h"

#include "convert/batch_plan.h"
#include "convert/batch_run.h"
#include "convert/dfxml_output.h"
#include "convert/earlier_outcomes.h"
#include "convert/job_pool.h"
#include "convert/report_place.h"
#include "python/src/batch_plans.h"
#include "python/src/batch_records.h"
#include "python/src/call_arguments.h"
#include "python/src/errors.h"
#include "python/src/interruption.h"
#include "python/src/loaded_module.h"
#include "python/src/options.h"
#include "records/report_file.h"
#include "render/output_types.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <pybind11/stl.h>
#include <set>
#include <sys/stat.h>

namespace py = pybind11;
namespace fs = std::filesystem;

namespace pfs::python {

namespace {

// What RunItems needs besides the items. Settings fills the part that comes from common keywords;
// the calling function then adds temporaries, digests, aligned and inputsElsewhere where they
// apply, and the defaults here stand for the rest.
struct BatchSettings {
    // Not owned, and null until Settings sets it. RunItems dereferences it without a check, so a
    // BatchSettings has to come from Settings.
    const render::OutputType *type = nullptr;
    // The report file (--report), "" for none.
    std::string report;
    // The report whose last records settle the documents of existing
    // outputs with skip_existing: the report itself unless another is named.
    std::string earlierReport;
    convert::JobOptions options;
    unsigned jobs = 1;
    bool force = false;
    bool skipExisting = false;
    // out_dir for convert_tree, job_folder for the other two, and empty when job_folder is None.
    fs::path temporaries;
    std::string function; // "convert_tree", "convert_files"
    // The records carry SHA-256 digests even without a report file.
    bool digests = false;
    // One record per item, None for one not done.
    bool aligned = false;
    // Files of the run that are not among the items.
    std::set<fs::path> inputsElsewhere;
};

// Raises when the DFXML file of the options may not be written at the end
// of the batch of items (takes one of ours found among them out of it).
void SettleDfxml(const BatchSettings &s, std::vector<convert::BatchItem> &items)
{
    if (s.options.dfxml.empty()) {
        return;
    }
    // An absent report is "" and dfxml is not empty here, so the two can match only when both were
    // named.
    if (s.options.dfxml == s.report) {
        throw py::value_error("report and dfxml are different files: name two");
    }
    // skip_existing counts as leave to replace the file, just as force does, and RunItems passes
    // the same pair of flags to DfxmlOutput. The items may change here, so this has to come before
    // RunItems, whose observer and DFXML output are built on the list.
    if (std::string why =
            convert::DfxmlOutput::SettlePlace(s.options.dfxml, items, s.force || s.skipExisting);
        !why.empty()) {
        Raise(ErrorKind::Error, s.options.dfxml + ": " + why);
    }
}

// The common end of the converting functions. It opens the outputs of the batch as a whole, runs
// the items, then deals with interruption, a failed report and the DFXML document in that order,
// returning records only when none of them raised.
py::list RunItems(const std::vector<convert::BatchItem> &items, const BatchSettings &s)
{
    const host::Module &module = LoadedModule();
    const convert::Job job = MakeJob(*s.type, s.options);
    convert::BatchOptions batch{s.jobs, s.force, s.temporaries};
    batch.skipExisting = s.skipExisting;
    if (!s.inputsElsewhere.empty()) {
        // Left unset when the set is empty. The lambda refers to s, which the caller holds until
        // RunItems returns. Paths are compared as written, so the output has to be spelled as the
        // plan spelled it.
        batch.inputElsewhere = [&](const fs::path &path) {
            return s.inputsElsewhere.count(path) != 0;
        };
    }
    // Done before the report is opened below: by default it is the same file, and what counts is
    // what earlier runs left in it, not the records this run appends. The braces end the release,
    // so the lock is held again for the code that may raise.
    if (s.skipExisting && !s.earlierReport.empty()) {
        py::gil_scoped_release released;
        batch.earlier = convert::EarlierOutcomeOf(convert::ReadEarlierOutcomes(s.earlierReport));
    }
    std::unique_ptr<records::ReportFile> report;
    if (!s.report.empty()) {
        std::string error;
        // ReportKindOf has a value here because Settings raised for a name without one.
        report = records::ReportFile::Open(s.report, *records::ReportKindOf(s.report), error);
        if (!report) {
            RaiseFileError(s.report + ": " + error, ErrnoOfReason(error), DecodedPath(s.report));
        }
    }
    std::unique_ptr<convert::DfxmlOutput> dfxml;
    if (!s.options.dfxml.empty()) {
        // The document names the Python function as its command: a run of convert_files is entered
        // as "pfsfilter.convert_files".
        dfxml = std::make_unique<convert::DfxmlOutput>(
            s.options.dfxml, items,
            convert::DfxmlCreator{"pfsfilter (Python)", PFS_VERSION, "pfsfilter." + s.function},
            s.force || s.skipExisting);
    }
    // Holds plain pointers to the report and the DFXML output, null where there is none. Both are
    // declared above it and so are destroyed after it.
    RecordObserver observer(items, report.get(), dfxml.get(), s.digests);
    // Shared between RunInterruptibly, which gets it by reference, and the batch, which asks for
    // it through stop. It is atomic because the two sides may be on different threads.
    std::atomic<bool> stopped{false};
    const std::function<bool()> stop = [&] { return stopped.load(); };
    // The observer takes part in two ways: it wraps the converter, and RunBatch is given it
    // directly as well.
    convert::ItemConverter convert = observer.Recording(convert::ModuleConverter(module, job));
    const bool interrupted = RunInterruptibly(
        [&] { convert::RunBatch(items, batch, convert, observer, stop); }, stopped);
    // error_already_set picks up the Python exception that is pending in this thread, so
    // RunInterruptibly has to leave one set when it returns true. The DFXML document is not
    // published on this path.
    if (interrupted) {
        throw py::error_already_set();
    }
    if (!observer.ReportError().empty()) {
        // The documents were converted as their records say: the error
        // carries them, so that no output on disk is taken for a failure.
        RaiseFileError(s.report + ": the report could not be written: " + observer.ReportError(),
                       ErrnoOfReason(observer.ReportError()), DecodedPath(s.report), false,
                       observer.Records());
    }
    // Reached only when the run was not interrupted and the report has no error. The inner braces
    // take the lock back before Raise, which needs it to make a Python exception.
    if (dfxml) {
        std::string error;
        bool published = false;
        {
            py::gil_scoped_release released;
            published = dfxml->Publish(error);
        }
        if (!published) {
            Raise(ErrorKind::Error, s.options.dfxml + ": " + error);
        }
    }
    return observer.Records(s.aligned);
}

// Reads the keywords common to the converting functions. It takes its own out of kwargs before
// ParseOptions gets the same dict, so a keyword that only one function knows, such as
// keep_extension or digests, has to be taken by that function before it calls this.
BatchSettings Settings(py::handle to, py::handle jobs, py::dict &kwargs, const char *function)
{
    BatchSettings s;
    py::object report = TakeKeyword(kwargs, "report", py::none());
    if (!report.is_none()) {
        s.report = PathArgument(report, "report").string();
        // Checked early so that a name like "run.txt" is a ValueError before any planning, and so
        // that RunItems can rely on the kind.
        if (!records::ReportKindOf(s.report)) {
            throw py::value_error("a report's name ends in .jsonl or .csv");
        }
    }
    // The default, replaced just below if earlier_report is given. With neither keyword it stays
    // "", and RunItems then reads no earlier outcomes.
    s.earlierReport = s.report;
    py::object earlier = TakeKeyword(kwargs, "earlier_report", py::none());
    if (!earlier.is_none()) {
        s.earlierReport = PathArgument(earlier, "earlier_report").string();
    }
    s.type = &TypeArgument(to);
    s.force = TakeFlag(kwargs, "force");
    s.skipExisting = TakeFlag(kwargs, "skip_existing");
    s.jobs = JobsArgument(jobs);
    s.options = ParseOptions(kwargs, function);
    s.function = function;
    return s;
}

// Walks one source folder into items. The defaults of images and carve serve PlanTree, which has
// no such options: its plan walks disk images and does not carve.
std::vector<convert::BatchItem> Plan(const fs::path &srcDir,
                                     const fs::path &outDir,
                                     const render::OutputType &type,
                                     bool keepExtension,
                                     unsigned jobs,
                                     bool images = true,
                                     bool carve = false)
{
    // What the system says of the folder's name (ENOENT, ENOTDIR, EACCES),
    // as Python's os.listdir would.
    struct stat info {};
    // stat follows symbolic links, so a link to a folder is accepted. errno is copied at once
    // because building the message could change it.
    if (::stat(srcDir.c_str(), &info) != 0) {
        const int error = errno;
        RaiseFileError(srcDir.string() + ": " + std::strerror(error), error, DecodedPath(srcDir));
    }
    if (!S_ISDIR(info.st_mode)) {
        RaiseFileError(srcDir.string() + ": not a folder", ENOTDIR, DecodedPath(srcDir));
    }
    // The bare true is the recursive field: a tree is walked to its full depth.
    convert::PlanOptions plan{outDir, std::string(type.extension), true,
                              convert::HoldingIdentifier(), jobs};
    plan.keepExtension = keepExtension;
    plan.images = images;
    if (carve) {
        plan.carve = convert::ModuleBodyCheck(LoadedModule());
    }
    // Held until the return, so the planning threads run without Python's lock. The module for
    // carving is fetched above, while the lock is still held.
    py::gil_scoped_release released;
    return convert::PlanBatch({srcDir}, plan);
}

// Plans the whole tree, then settles the report and the DFXML file against the planned items, and
// only then converts. Both checks need the full list, since either file may be one of the inputs
// found by the walk.
py::list
ConvertTree(py::handle srcDir, py::handle outDir, py::handle to, py::handle jobs, py::kwargs kwargs)
{
    // py::dict made from a dict adds a reference instead of copying, so rest and kwargs are one
    // dict, and what is taken from it is gone for the later readers too.
    py::dict rest(kwargs);
    const bool keepExtension = TakeFlag(rest, "keep_extension");
    BatchSettings s = Settings(to, jobs, rest, "convert_tree");
    const fs::path out = PathArgument(outDir, "out_dir");
    s.temporaries = out;
    std::vector<convert::BatchItem> items =
        Plan(PathArgument(srcDir, "src_dir"), out, *s.type, keepExtension, s.jobs, s.options.images,
             s.options.carve);
    if (!s.report.empty()) {
        if (std::string why = convert::SettleReportPlace(s.report, items); !why.empty()) {
            Raise(ErrorKind::Error, s.report + ": " + why);
        }
    }
    SettleDfxml(s, items);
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
        // Files that are no PFS documents and items the plan refused are left out silently; a
        // refusal raises nothing here.
        if (item.document && item.regular && item.planError.empty()) {
            pairs.append(py::make_tuple(DecodedPath(item.input), DecodedPath(item.output)));
        }
    }
    return pairs;
}

// Builds the items directly from the pairs, with no walk and no identification. The whole iterable
// is read before the first conversion, so a malformed pair raises with nothing converted, while an
// unusable input becomes an item with a planError.
py::list ConvertFiles(
    py::iterable pairs, py::handle to, py::handle jobFolder, py::handle jobs, py::kwargs kwargs)
{
    py::dict rest(kwargs);
    BatchSettings s = Settings(to, jobs, rest, "convert_files");
    if (!jobFolder.is_none()) {
        s.temporaries = PathArgument(jobFolder, "job_folder");
    }
    std::vector<convert::BatchItem> items;
    for (py::handle pair : pairs) {
        py::sequence p = py::reinterpret_borrow<py::sequence>(pair);
        // The borrow above checks nothing, so the type is tested before p is used, and the short
        // circuit keeps len away from an object that is no sequence.
        if (!py::isinstance<py::sequence>(pair) || py::len(p) != 2) {
            throw py::type_error("each pair must be (input, output)");
        }
        convert::BatchItem item;
        item.input = PathArgument(p[0], "an input");
        item.output = PathArgument(p[1], "an output");
        item.named = true;
        std::error_code ec;
        item.regular = fs::is_regular_file(item.input, ec);
        // Asked before regular is looked at, since a missing file is not regular either: a missing
        // path gives "no such file", a folder "not a regular file". The ec overloads report errors
        // without throwing.
        if (!fs::exists(item.input, ec)) {
            item.planError = "no such file";
        } else if (!item.regular) {
            item.planError = "not a regular file";
        }
        items.push_back(std::move(item));
    }
    SettleDfxml(s, items);
    return RunItems(items, s);
}

// The items of a plan made by plan_batch (see batch_plans.h), as a worker
// of the distributed batch converts its share of them.
py::list ConvertPlanned(
    py::iterable items, py::handle to, py::handle jobFolder, py::handle jobs, py::kwargs kwargs)
{
    py::dict rest(kwargs);
    const bool digests = TakeFlag(rest, "digests");
    BatchSettings s = Settings(to, jobs, rest, "convert_planned");
    s.digests = digests;
    // Keeps the result as long as the input, so that the caller can match record i to item i.
    s.aligned = true;
    if (!jobFolder.is_none()) {
        s.temporaries = PathArgument(jobFolder, "job_folder");
    }
    // Items inside a disk image are found again by walking the image, so carve has to be as it was
    // for the plan, or carved items are not found. Outputs the plan flagged as inputs come back in
    // inputsElsewhere.
    PlannedItems planned = ItemsOfPlan(items, std::string(s.type->extension), s.options.carve);
    s.inputsElsewhere = std::move(planned.inputsElsewhere);
    return RunItems(planned.items, s);
}

} // namespace

// Only the parameters named with py::arg are known to pybind11. The other keywords arrive in
// kwargs, so the signatures in the help texts are written by hand and have to follow what Settings
// and the functions take.
void RegisterBatchConversions(py::module_ &m)
{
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
        "path) gets the records appended as the batch goes, as pfsconv --report does; one\n"
        "that cannot be written raises pfsfilter.Error after the batch, its records in the\n"
        "error's records attribute (the outputs they name are on disk); dfxml (a path) gets\n"
        "the run's DFXML document at its end, as pfsconv --dfxml writes it (replaced only\n"
        "with force or skip_existing).");
    // Takes no kwargs, so an option of convert_tree such as images is a TypeError here.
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
}

} // namespace pfs::python
