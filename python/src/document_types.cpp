/*
 * Builds the Python objects of a read document from the C++ model. RegisterDocumentTypes makes
 * five struct sequence types, keeps them in the g_ pointers and registers the Document class;
 * MakeDocument relies on both, so it can only run afterwards. It walks the model's running lines
 * and paragraphs and hands Make a row of new references for each. Rows and field tables are
 * matched by position alone, as are the two halves of the pickling code, so a change to one needs
 * the same change in its partner.
 */
#include "python/src/document_types.h"

#include "render/page/page_geometry.h"

#include <cstring>
#include <memory>
#include <pybind11/stl.h>
#include <vector>

namespace py = pybind11;

namespace pfs::python {

namespace {

// A column is a tenth of an inch (144 twips), a line a sixth (240 twips).
constexpr double kTwipsPerColumn = 144.0;
// The division keeps the fraction: a spacing of 360 twips is 1.5 lines, 480 is 2.0.
constexpr double kTwipsPerLine = 240.0;

// Apart from the flag, the members are Python references, so an instance may be made, copied or
// destroyed only with the GIL held.
struct Document {
    py::object format;
    bool complete;
    py::object damageOffset;
    py::object layout;
    py::list runningLines;
    py::list paragraphs;
    py::str text;
    py::dict metadata;
};

// The three alignment names, made once per document.
struct AlignmentNames {
    // Of hands out further references to these strings, so the paragraphs of a document share
    // three objects.
    py::str left{"left"}, right{"right"}, center{"center"};
    py::object Of(host::Alignment a) const
    {
        switch (a) {
        case host::Alignment::Right:
            return right;
        case host::Alignment::Center:
            return center;
        // Left comes here, and so would a value that is none of the three.
        default:
            return left;
        }
    }
};

// The order is a contract with the g_run row in MakeDocument: a field added here needs its item
// there. The null entry ends the table, and MakeType counts up to it.
PyStructSequence_Field kRunFields[] = {
    {"text", "The text; a tab is '\\t'."},
    {"bold", nullptr},
    {"underline", nullptr},
    {"flag04", "The attribute of flag 0x04, which the formats do not name."},
    {"flag08", "The attribute of flag 0x08, which the formats do not name."},
    {"flag10", "The attribute of flag 0x10, which the formats do not name."},
    {"command", "The run is embedded command text."},
    {nullptr, nullptr}};

PyStructSequence_Field kParagraphFields[] = {
    {"text", "The paragraph's text (its runs joined)."},
    {"runs", "The runs, a tuple of Run."},
    {"alignment", "'left', 'center' or 'right'."},
    {"left_indent", "The left indentation in columns (0.1 inch) from the left margin."},
    {"first_line_indent",
     "The first line's indentation in columns (0.1 inch) from the left margin."},
    {"line_spacing", "In lines (1/6 inch): 1.0, 1.5, 2.0."},
    {"page_break_before", "A page break comes before the paragraph."},
    {"page", "The laid-out page its first line is printed on, from 1 (as pfsconv -t text "
             "--layout and -t pdf print it)."},
    {nullptr, nullptr}};

PyStructSequence_Field kGapFields[] = {
    {"offset", "Where the unreadable bytes begin in the document (bytes)."},
    {"length", "How many bytes could not be read."},
    {"reason", "How they were known: 'filler', 'zeros', 'f6' or 'mapfile'."},
    {"image_offset", "Where they begin in the disk image, or None outside one."},
    {"page", "The laid-out page its note is printed on, from 1."},
    {nullptr, nullptr}};

// The margins and the width are filled with ints, the two paper sizes with floats.
PyStructSequence_Field kLayoutFields[] = {
    {"left_margin",
     "The left margin's column (0.1 inch), counted from 0 at the paper's left edge."},
    {"right_margin", "The right margin's column (0.1 inch), the text column's last."},
    {"width", "The text column's width in columns (0.1 inch)."},
    {"page_width", "The paper's width in inches (US Letter, wider when the text needs it)."},
    {"page_height", "The paper's height in inches."},
    {nullptr, nullptr}};

PyStructSequence_Field kRunningLineFields[] = {
    {"kind", "'header' or 'footer', or None where the document does not say."},
    {"text", nullptr},
    {"alignment", "'left', 'center' or 'right'."},
    {"bold", "All of the line's text is bold."},
    {"underline", "All of the line's text is underlined."},
    {nullptr, nullptr}};

// Made once, when the extension is loaded; the module holds them too.
PyTypeObject *g_run = nullptr;
PyTypeObject *g_paragraph = nullptr;
PyTypeObject *g_gap = nullptr;
PyTypeObject *g_runningLine = nullptr;
PyTypeObject *g_layout = nullptr;

// Makes a struct sequence type from a field table and adds it to the module. add_object takes a
// reference of its own, so the returned pointer stays valid even if the module's attribute is
// deleted.
PyTypeObject *
MakeType(py::module_ &m, const char *name, const char *doc, PyStructSequence_Field *fields)
{
    // Keeps the descriptors for the life of the process, so that no pointer into one can dangle.
    static std::vector<std::unique_ptr<PyStructSequence_Desc>> descs;
    // The part before the last dot becomes the type's __module__, which is where pickle looks for
    // the class: pfsfilter.Run is sought as Run in pfsfilter.
    std::string qualified = std::string("pfsfilter.") + name;
    auto desc = std::make_unique<PyStructSequence_Desc>();
    // The descriptor outlives this call and qualified does not, so it gets its own copy of the
    // name.
    desc->name = strdup(qualified.c_str());
    desc->doc = doc;
    desc->fields = fields;
    int n = 0;
    while (fields[n].name != nullptr) {
        ++n;
    }
    // Makes every field a visible tuple item, so len, indexing and unpacking cover them all: 7 for
    // Run.
    desc->n_in_sequence = n;
    PyTypeObject *type = PyStructSequence_NewType(desc.get());
    if (type == nullptr) {
        throw py::error_already_set();
    }
    descs.push_back(std::move(desc));
    m.add_object(name, py::handle(reinterpret_cast<PyObject *>(type)));
    return type;
}

// A new instance of type with the given items (references taken over).
PyObject *Make(PyTypeObject *type, std::initializer_list<PyObject *> items)
{
    PyObject *o = PyStructSequence_New(type);
    if (o == nullptr) {
        // The caller gave its references away with the call, so they are dropped here although no
        // object took them. An item may itself be null, hence Py_XDECREF.
        for (PyObject *item : items) {
            Py_XDECREF(item);
        }
        throw py::error_already_set();
    }
    Py_ssize_t i = 0;
    for (PyObject *item : items) {
        // A null item comes from a call that failed and has already set the Python error. Testing
        // for it here lets callers write a whole row without checking each item. Dropping o also
        // drops the items already placed in it.
        if (item == nullptr) {
            Py_DECREF(o);
            throw py::error_already_set();
        }
        // Takes over the reference, so the item must not be released again.
        PyStructSequence_SetItem(o, i++, item);
    }
    return o;
}

// Gives up the wrapper's ownership, so that the caller gets a reference it can pass to Make.
PyObject *Bool(bool b)
{
    return py::bool_(b).release().ptr();
}

// Returns a new reference, or null with the Python error set. Malformed bytes become U+FFFD
// instead of making the read fail.
PyObject *Utf8(std::string_view text)
{
    return PyUnicode_DecodeUTF8(text.data(), Py_ssize_t(text.size()), "replace");
}

} // namespace

void RegisterDocumentTypes(py::module_ &m)
{
    // Run, Paragraph and RunningLine are struct sequences (named tuples of
    // the C API): a document has hundreds of thousands of runs, and these
    // cost a fraction of an extension class's instance to make.
    g_run =
        MakeType(m, "Run", "A stretch of a paragraph's text in one set of attributes.", kRunFields);
    g_paragraph = MakeType(m, "Paragraph", "A paragraph of the document's body.", kParagraphFields);
    g_gap = MakeType(m, "Gap",
                     "Bytes of the document that could not be read from the medium, between "
                     "paragraphs; never read as text.",
                     kGapFields);
    g_runningLine =
        MakeType(m, "RunningLine", "A line of the running header or footer.", kRunningLineFields);
    g_layout =
        MakeType(m, "Layout", "The page as the document set it at its start.", kLayoutFields);

    // def_readonly bars assignment to the attributes, but the lists and the dict it hands out are
    // the Document's own and not copies: a caller's change to them stays in the Document.
    py::class_<Document>(m, "Document", "A document read whole by pfsfilter.read().")
        .def_readonly("format", &Document::format, "The document's Format.")
        .def_readonly("complete", &Document::complete,
                      "False when the data ended before the end of the document.")
        .def_readonly("damage_offset", &Document::damageOffset,
                      "Where the data ended early (a byte offset), or None.")
        .def_readonly("layout", &Document::layout,
                      "The page as the document set it (a Layout), or None where the "
                      "filter's state does not give it.")
        .def_readonly("running_lines", &Document::runningLines,
                      "The running header and footer lines, a list of RunningLine.")
        .def_readonly("paragraphs", &Document::paragraphs,
                      "The body, a list of Paragraph, with a Gap where bytes could not be read.")
        .def_readonly("text", &Document::text, "The text, as pfsconv -t text writes it.")
        .def_readonly("metadata", &Document::metadata,
                      "What is known of the document, a dict: format, format_id, version, "
                      "puid, mime, size (bytes; None for a seekable file object, which is read "
                      "through its own "
                      "seeks), "
                      "complete, damage_offset, the body's counts as pfsconv -t json gives "
                      "them (paragraphs, words, characters, pages laid out), and the margins "
                      "(left_margin, right_margin, columns from the paper's left edge, or None "
                      "without a layout).")
        .def("__repr__",
             [](const Document &d) {
                 // Gaps are counted as well, since they stand in the same list.
                 return "Document(format=" + py::repr(d.format).cast<std::string>() + ", " +
                        std::to_string(d.paragraphs.size()) + " paragraphs)";
             })
        // Pickled as its values, for a process pool or a Dask worker to hand
        // back.
        .def(py::pickle(
            [](const Document &d) {
                // The order of these values is the pickled format. The loader below takes them by
                // index, so a member added here must be added there too, along with the size it
                // tests.
                return py::make_tuple(d.format, d.complete, d.damageOffset, d.layout,
                                      d.runningLines, d.paragraphs, d.text, d.metadata);
            },
            [](const py::tuple &t) {
                if (t.size() != 8) {
                    throw py::value_error("not the state of a pfsfilter.Document");
                }
                return Document{t[0],
                                t[1].cast<bool>(),
                                t[2],
                                t[3],
                                t[4].cast<py::list>(),
                                t[5].cast<py::list>(),
                                t[6].cast<py::str>(),
                                t[7].cast<py::dict>()};
            }));
}

// Keeps the cyclic garbage collector off while it lives: the hundreds of
// thousands of objects of a large document would set it off every few
// hundred allocations, to find no cycle among them.
class CollectorPause {
  public:
    // PyGC_Disable returns whether the collector was on. If a caller, or an outer pause, had
    // already switched it off, it stays off afterwards.
    CollectorPause() : wasOn_(PyGC_Disable() != 0) {}
    ~CollectorPause()
    {
        if (wasOn_) {
            PyGC_Enable();
        }
    }
    // A copy's destructor would turn the collector on while the original still needs it off.
    CollectorPause(const CollectorPause &) = delete;
    CollectorPause &operator=(const CollectorPause &) = delete;

  private:
    bool wasOn_;
};

py::object MakeDocument(const DocumentModel &model, std::string text, const ReadFacts &facts)
{
    // Declared first and so destroyed last: the collector comes back on after the other locals are
    // gone, and also when an exception leaves the function.
    CollectorPause pause;
    AlignmentNames names;
    Document doc;
    doc.format = facts.format;
    doc.complete = facts.complete;
    // Tests the optional and not the number, so damage at byte 0 gives 0 and not None. Both arms
    // are py::object because the conditional needs one common type.
    doc.damageOffset = facts.damageOffset ? py::object(py::int_(*facts.damageOffset)) : py::none();
    doc.layout = py::none();
    if (model.layout) {
        const render::page::PageGeometry page = render::page::GeometryOf(model.layout);
        // A double, so the paper sizes keep their fraction: 12240 twips, at 1440 to the inch, are
        // 8.5.
        const double inch = render::page::kTwipsPerInch;
        doc.layout = py::reinterpret_steal<py::object>(
            Make(g_layout, {PyLong_FromLong(model.layout->leftMargin),
                            PyLong_FromLong(model.layout->rightMargin),
                            PyLong_FromLong(model.layout->TextColumns()),
                            PyFloat_FromDouble(page.paperWidthTwips / inch),
                            PyFloat_FromDouble(page.paperHeightTwips / inch)}));
    }
    doc.text = py::reinterpret_steal<py::str>(Utf8(text));
    py::dict &meta = doc.metadata;
    meta["format"] = facts.format.attr("name");
    meta["format_id"] = facts.format.attr("id");
    meta["version"] = facts.format.attr("version");
    meta["puid"] = facts.format.attr("puid");
    meta["mime"] = facts.format.attr("mime");
    // A digest's size wins over the one in the model; the entry is None when neither is known.
    const std::optional<uint64_t> size = facts.digest ? facts.digest->size : model.dataSize;
    meta["size"] = size ? py::object(py::int_(*size)) : py::none();
    meta["sha256"] = facts.digest ? py::object(py::str(facts.digest->sha256)) : py::none();
    meta["complete"] = py::bool_(facts.complete);
    meta["damage_offset"] = doc.damageOffset;
    meta["paragraphs"] = py::int_(model.counts.paragraphs);
    meta["words"] = py::int_(model.counts.words);
    meta["characters"] = py::int_(model.counts.characters);
    meta["pages"] = py::int_(model.counts.pages);
    meta["left_margin"] =
        model.layout ? py::object(py::int_(model.layout->leftMargin)) : py::none();
    meta["right_margin"] =
        model.layout ? py::object(py::int_(model.layout->rightMargin)) : py::none();
    doc.runningLines = py::list(model.runningLines.size());
    for (size_t i = 0; i < model.runningLines.size(); ++i) {
        const RunningLineData &l = model.runningLines[i];
        // Make takes over a reference to each item, None included, so None too must come as a
        // counted reference.
        PyObject *kind = l.kind ? Utf8(*l.kind) : py::none().release().ptr();
        doc.runningLines[i] = py::reinterpret_steal<py::object>(
            Make(g_runningLine, {kind, Utf8(l.text), names.Of(l.alignment).release().ptr(),
                                 Bool(l.bold), Bool(l.underline)}));
    }
    // Made at full length with empty slots, and the loop fills each slot once. That is what allows
    // PyList_SET_ITEM, which does not release an item already in the slot. Paragraphs and gaps
    // keep the index they have in the model.
    doc.paragraphs = py::list(model.paragraphs.size());
    py::str empty("");
    std::string joined;
    for (size_t i = 0; i < model.paragraphs.size(); ++i) {
        const ParagraphData &p = model.paragraphs[i];
        // Besides the gap itself, only the entry's page is used; the paragraph code below is
        // skipped.
        if (p.gap) {
            const host::Gap &g = *p.gap;
            PyObject *image = g.imageOffset ? PyLong_FromUnsignedLongLong(*g.imageOffset)
                                            : py::none().release().ptr();
            PyObject *o =
                Make(g_gap,
                     {PyLong_FromUnsignedLongLong(g.offset), PyLong_FromUnsignedLongLong(g.length),
                      Utf8(host::GapReasonName(g.reason)), image, PyLong_FromLong(p.page)});
            PyList_SET_ITEM(doc.paragraphs.ptr(), Py_ssize_t(i), o);
            continue;
        }
        py::tuple runs(p.runs.size());
        // Stays the shared empty string when the paragraph has no runs.
        py::object paragraphText = empty;
        joined.clear();
        for (size_t r = 0; r < p.runs.size(); ++r) {
            const RunData &run = p.runs[r];
            auto has = [&](host::Attribute a) { return Bool(render::Has(run.attributes, a)); };
            py::object runText = py::reinterpret_steal<py::object>(Utf8(run.text));
            // A single run and its paragraph share one string object, so the text is decoded and
            // stored once. With several runs the bytes are gathered and decoded after the loop:
            // "ab" and "c" give "abc".
            if (p.runs.size() == 1) {
                paragraphText = runText;
            } else {
                joined += run.text;
            }
            // The items follow kRunFields. runText gives up its reference here, while
            // paragraphText, if it shares the string, holds another.
            PyObject *o = Make(g_run, {runText.release().ptr(), has(host::Attribute::Bold),
                                       has(host::Attribute::Underline),
                                       has(host::Attribute::Flag04), has(host::Attribute::Flag08),
                                       has(host::Attribute::Flag10), Bool(run.command)});
            PyTuple_SET_ITEM(runs.ptr(), Py_ssize_t(r), o);
        }
        if (p.runs.size() > 1) {
            paragraphText = py::reinterpret_steal<py::object>(Utf8(joined));
        }
        // The items follow kParagraphFields. At 144 twips to a column, a leftTwips of 720 gives
        // 5.0 and a firstLineTwips of 1080 gives 7.5.
        PyObject *o = Make(g_paragraph, {paragraphText.release().ptr(), runs.release().ptr(),
                                         names.Of(p.alignment).release().ptr(),
                                         PyFloat_FromDouble(p.leftTwips / kTwipsPerColumn),
                                         PyFloat_FromDouble(p.firstLineTwips / kTwipsPerColumn),
                                         PyFloat_FromDouble(p.lineSpacingTwips / kTwipsPerLine),
                                         Bool(p.pageBreakBefore), PyLong_FromLong(p.page)});
        PyList_SET_ITEM(doc.paragraphs.ptr(), Py_ssize_t(i), o);
    }
    // Moves the Document into a new Python instance, so its references pass over.
    return py::cast(std::move(doc));
}

} // namespace pfs::python
