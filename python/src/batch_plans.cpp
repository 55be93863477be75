#include "python/src/batch_plans.h"

#include "convert/carving.h"
#include "convert/file_list.h"
#include "convert/image_plan.h"
#include "convert/input_files.h"
#include "convert/job_pool.h"
#include "convert/report_place.h"
#include "host/identify.h"
#include "python/src/errors.h"
#include "python/src/loaded_module.h"
#include "python/src/sources.h"
#include "records/name_encoding.h"
#include "records/utc_time.h"

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>

namespace py = pybind11;
namespace fs = std::filesystem;

namespace pfs::python {

namespace {

// The client reads the start of each file to tell the documents; it holds
// none, for the workers read the files.
convert::PlanIdentity IdentifyOnly(const fs::path &path)
{
    return convert::IdentifyForPlan(path);
}

fs::path PathOf(py::handle path)
{
    return fs::path(FsPath(path));
}

std::vector<fs::path> PathsOf(py::handle paths)
{
    std::vector<fs::path> out;
    for (py::handle p : py::reinterpret_borrow<py::iterable>(paths)) {
        out.push_back(PathOf(p));
    }
    return out;
}

py::object BytesOrNone(const fs::path &path)
{
    return path.empty() ? py::object(py::none()) : py::object(py::bytes(path.native()));
}

std::optional<uint64_t> SizeOf(const convert::BatchItem &item)
{
    if (item.inner) {
        return item.inner->size;
    }
    std::error_code ec;
    if (item.escapedName || !item.regular || !fs::is_regular_file(item.input, ec)) {
        return std::nullopt;
    }
    const uintmax_t size = fs::file_size(item.input, ec);
    return ec ? std::nullopt : std::optional<uint64_t>(size);
}

// The items' dicts. A disk image on disk and everything read through it
// (its files, the parts that could not be listed, an image inside it and
// that image's files) carry the image's path as "image" and, but for the
// image's own item, their name after the image's, "inner_name", by which a
// worker finds each again when it walks the image.
py::list DictsOf(const std::vector<convert::BatchItem> &items,
                 const std::vector<bool> &outputIsInput)
{
    py::list out;
    fs::path image;
    std::string prefix;
    for (size_t i = 0; i < items.size(); ++i) {
        const convert::BatchItem &item = items[i];
        py::object innerName = py::none();
        if (item.container && !item.image && !item.escapedName) {
            image = item.input;
            prefix = records::ContainerName(image.string(), "");
            innerName = py::str("");
        } else if (item.escapedName && !image.empty() && item.input.native().starts_with(prefix)) {
            innerName = py::str(item.input.native().substr(prefix.size()));
        } else {
            image.clear();
        }
        py::dict d;
        d["input"] = py::bytes(item.input.native());
        d["output"] = BytesOrNone(item.output);
        d["named"] = item.named;
        d["regular"] = item.regular;
        d["document"] = item.document;
        d["container"] = item.container;
        d["escaped"] = item.escapedName;
        d["plan_error"] =
            item.planError.empty() ? py::object(py::none()) : py::object(py::str(item.planError));
        d["format_id"] = item.format ? py::object(py::int_(item.format->id)) : py::none();
        const std::optional<uint64_t> size = SizeOf(item);
        d["size"] = size ? py::object(py::int_(*size)) : py::none();
        d["image"] = innerName.is_none() ? py::object(py::none()) : BytesOrNone(image);
        d["inner_name"] = innerName;
        d["output_is_input"] = bool(outputIsInput[i]);
        out.append(d);
    }
    return out;
}

// The documents whose outputs are files of the batch on disk, which
// pfsconv refuses to write over when it comes to them: a worker knows only
// its task's items, and the input may be another task's.
std::vector<bool> OutputsThatAreInputs(const std::vector<convert::BatchItem> &items)
{
    convert::InputFiles inputs;
    for (const convert::BatchItem &item : items) {
        if (!item.escapedName && item.regular && item.planError.empty()) {
            inputs.Add(item.input.string());
        }
    }
    std::vector<bool> found(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        const convert::BatchItem &item = items[i];
        found[i] = item.document && item.planError.empty() && !item.output.empty() &&
                   !item.container && inputs.Contains(item.output);
    }
    return found;
}

py::list PlanBatch(py::handle inputs,
                   py::handle outDir,
                   const std::string &extension,
                   bool recursive,
                   bool keepExtension,
                   py::handle files,
                   bool images,
                   bool carve,
                   py::handle report,
                   py::handle jobs)
{
    convert::PlanOptions plan{PathOf(outDir),
                              extension,
                              recursive,
                              &IdentifyOnly,
                              jobs.is_none() ? convert::DefaultJobs() : jobs.cast<unsigned>(),
                              keepExtension};
    plan.images = images;
    if (carve) {
        plan.carve = convert::ModuleBodyCheck(LoadedModule());
    }
    std::vector<fs::path> given = PathsOf(inputs);
    std::optional<std::vector<fs::path>> listed;
    if (!files.is_none()) {
        if (!given.empty()) {
            throw py::value_error("a file list takes no inputs beside it");
        }
        listed = PathsOf(files);
    }
    std::vector<convert::BatchItem> items;
    {
        py::gil_scoped_release released;
        items = listed ? convert::PlanFileList(std::move(*listed), plan)
                       : convert::PlanBatch(given, plan);
    }
    if (!report.is_none()) {
        const fs::path place = PathOf(report);
        if (std::string why = convert::SettleReportPlace(place, items); !why.empty()) {
            Raise(ErrorKind::Error, place.string() + ": " + why);
        }
    }
    return DictsOf(items, OutputsThatAreInputs(items));
}

std::string Text(const py::dict &d, const char *key)
{
    const py::object value = d[key];
    if (value.is_none()) {
        return {};
    }
    return py::isinstance<py::bytes>(value) ? value.cast<std::string>() : FsPath(value);
}

bool Flag(const py::dict &d, const char *key)
{
    return d[key].cast<bool>();
}

// A file on disk as the plan left it.
convert::BatchItem ItemOnDisk(const py::dict &d)
{
    convert::BatchItem item;
    item.input = Text(d, "input");
    item.output = Text(d, "output");
    item.named = Flag(d, "named");
    item.regular = Flag(d, "regular");
    item.document = Flag(d, "document");
    item.planError = Text(d, "plan_error");
    if (const py::object id = d["format_id"]; !id.is_none()) {
        const int n = id.cast<int>();
        item.format = host::Format{n, host::FormatName(n)};
    }
    return item;
}

// The items of one disk image that a plan named (the image's own item
// among them or not), found again by walking the image: each keeps the
// name, output and refusal the plan gave it. One the walk does not find
// again fails, with the reason the image could not be read where it
// could not.
void AddItemsOfImage(const fs::path &image,
                     const std::vector<py::dict> &wanted,
                     const std::string &extension,
                     bool carve,
                     std::vector<convert::BatchItem> &items)
{
    convert::PlanOptions plan{{}, extension, true, &IdentifyOnly, 1};
    if (carve) {
        plan.carve = convert::ModuleBodyCheck(LoadedModule());
    }
    // The walk names outputs after the image's; the plan's are kept.
    convert::BatchItem imageItem{
        image, image.parent_path() / convert::OutputName(image, extension), false, true, {}, false};
    std::vector<convert::BatchItem> walked{std::move(imageItem)};
    {
        py::gil_scoped_release released;
        convert::ExpandImages(walked, plan);
    }
    const std::string prefix = records::ContainerName(image.string(), "");
    std::map<std::string, convert::BatchItem *> byName;
    for (convert::BatchItem &item : walked) {
        if (&item == &walked.front()) {
            byName.emplace("", &item);
        } else if (item.input.native().starts_with(prefix)) {
            byName.emplace(item.input.native().substr(prefix.size()), &item);
        }
    }
    const convert::BatchItem &front = walked.front();
    const std::string lost = !front.planError.empty() ? front.planError
                             : front.container        ? "no longer in the disk image"
                                                      : "no longer a disk image";
    for (const py::dict &d : wanted) {
        const std::string name = d["inner_name"].cast<std::string>();
        const auto found = byName.find(name);
        convert::BatchItem item;
        if (found != byName.end() && (!name.empty() || found->second->container)) {
            item = *found->second;
        } else {
            item.input = image;
            item.planError = lost;
            item.document = true; // reported as a failure, not as a file of no interest
        }
        if (!name.empty()) {
            item.input = Text(d, "input"); // the plan's name, never opened as a path
            item.escapedName = true;
        }
        item.output = Text(d, "output");
        item.named = Flag(d, "named");
        if (std::string refused = Text(d, "plan_error"); !refused.empty()) {
            item.planError = refused;
            item.document = true;
        }
        items.push_back(std::move(item));
    }
}

} // namespace

PlannedItems ItemsOfPlan(py::handle dicts, const std::string &extension, bool carve)
{
    PlannedItems planned;
    std::vector<convert::BatchItem> &items = planned.items;
    std::vector<py::dict> group; // consecutive items of one disk image
    std::string groupImage;
    const auto flush = [&] {
        if (!group.empty()) {
            AddItemsOfImage(groupImage, group, extension, carve, items);
            group.clear();
        }
    };
    for (py::handle h : py::reinterpret_borrow<py::iterable>(dicts)) {
        const py::dict d = py::reinterpret_borrow<py::dict>(h);
        if (d.contains("output_is_input") && Flag(d, "output_is_input")) {
            planned.inputsElsewhere.insert(Text(d, "output"));
        }
        const std::string image = d.contains("image") ? Text(d, "image") : std::string();
        if (image.empty()) {
            flush();
            items.push_back(ItemOnDisk(d));
            continue;
        }
        if (image != groupImage) {
            flush();
            groupImage = image;
        }
        group.push_back(d);
    }
    flush();
    return planned;
}

void RegisterBatchPlans(py::module_ &m)
{
    m.def("plan_batch", &PlanBatch, py::arg("inputs"), py::arg("out_dir"), py::arg("extension"),
          py::kw_only(), py::arg("recursive") = false, py::arg("keep_extension") = false,
          py::arg("files") = py::none(), py::arg("images") = true, py::arg("carve") = false,
          py::arg("report") = py::none(), py::arg("jobs") = py::none(),
          "plan_batch(inputs, out_dir, extension, *, recursive=False, keep_extension=False,\n"
          "           files=None, images=True, carve=False, report=None, jobs=None)\n"
          "           -> list[dict]\n\n"
          "pfsconv's plan of a batch into out_dir: the inputs walked (with -r; disk images\n"
          "walked like folders unless images=False, their free space scanned for\n"
          "documents with carve), or the paths of a file list (files),\n"
          "each file identified on jobs threads. One dict per item in pfsconv's order: input,\n"
          "output (bytes or None), named, regular, document, container, escaped (input is a\n"
          "name inside a disk image, IMAGE#PATH), plan_error (the reason the item fails, or\n"
          "None), format_id, size, image and inner_name (the disk image an item is read\n"
          "through, and its name after the image's). report: the report's path, refused\n"
          "(pfsfilter.Error) when it is one of the inputs.");
    m.def(
        "run_id", [] { return records::RunId(std::time(nullptr), long(::getpid())); },
        "run_id() -> str\n\nThe id of a run starting now, as pfsconv's reports write it: its "
        "start in UTC and the process id (20261222T100000Z-42).");
}

} // namespace pfs::python
