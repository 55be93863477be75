#include "python/src/document_types.h"

#include <pybind11/stl.h>

namespace py = pybind11;

namespace pfs::python {

namespace {

// A column is a tenth of an inch (144 twips), a line a sixth (240 twips).
constexpr double kTwipsPerColumn = 144.0;
constexpr double kTwipsPerLine = 240.0;

struct Run {
    std::string text;
    bool bold, underline, flag04, flag08, flag10, command;
};

struct Paragraph {
    py::str text;
    py::list runs;
    py::object alignment;
    double leftIndent, firstLineIndent, lineSpacing;
    bool pageBreakBefore;
};

struct RunningLine {
    py::object kind;
    std::string text;
    py::object alignment;
    bool bold, underline;
};

struct Document {
    py::object format;
    bool complete;
    py::object damageOffset;
    py::object layout;
    py::list runningLines;
    py::list paragraphs;
    py::str text;
};

// The three alignment names, made once per document.
struct AlignmentNames {
    py::str left{"left"}, right{"right"}, center{"center"};
    py::object Of(host::Alignment a) const
    {
        switch (a) {
        case host::Alignment::Right:
            return right;
        case host::Alignment::Center:
            return center;
        default:
            return left;
        }
    }
};

template <typename T> std::string Repr(const char *cls, const T &text)
{
    return std::string(cls) + "(" + py::repr(py::str(text)).template cast<std::string>() + ")";
}

} // namespace

void RegisterDocumentTypes(py::module_ &m)
{
    py::class_<Run>(m, "Run", "A stretch of a paragraph's text in one set of attributes.")
        .def_readonly("text", &Run::text, "The text; a tab is '\\t'.")
        .def_readonly("bold", &Run::bold)
        .def_readonly("underline", &Run::underline)
        .def_readonly("flag04", &Run::flag04, "The attribute of flag 0x04, which the formats do not name.")
        .def_readonly("flag08", &Run::flag08, "The attribute of flag 0x08, which the formats do not name.")
        .def_readonly("flag10", &Run::flag10, "The attribute of flag 0x10, which the formats do not name.")
        .def_readonly("command", &Run::command, "The run is embedded command text.")
        .def("__repr__", [](const Run &r) { return Repr("Run", r.text); });

    py::class_<Paragraph>(m, "Paragraph", "A paragraph of the document's body.")
        .def_readonly("text", &Paragraph::text, "The paragraph's text (its runs joined).")
        .def_readonly("runs", &Paragraph::runs, "The runs, a list of Run.")
        .def_readonly("alignment", &Paragraph::alignment, "'left', 'center' or 'right'.")
        .def_readonly("left_indent", &Paragraph::leftIndent,
                      "The left indentation in columns from the left margin.")
        .def_readonly("first_line_indent", &Paragraph::firstLineIndent,
                      "The first line's indentation in columns from the left margin.")
        .def_readonly("line_spacing", &Paragraph::lineSpacing, "In lines: 1.0, 1.5, 2.0.")
        .def_readonly("page_break_before", &Paragraph::pageBreakBefore,
                      "A page break comes before the paragraph.")
        .def("__repr__", [](const Paragraph &p) { return Repr("Paragraph", p.text); });

    py::class_<RunningLine>(m, "RunningLine", "A line of the running header or footer.")
        .def_readonly("kind", &RunningLine::kind,
                      "'header' or 'footer', or None where the document does not say.")
        .def_readonly("text", &RunningLine::text)
        .def_readonly("alignment", &RunningLine::alignment, "'left', 'center' or 'right'.")
        .def_readonly("bold", &RunningLine::bold, "All of the line's text is bold.")
        .def_readonly("underline", &RunningLine::underline, "All of the line's text is underlined.")
        .def("__repr__", [](const RunningLine &l) { return Repr("RunningLine", l.text); });

    py::class_<Document>(m, "Document", "A document read whole by pfsfilter.read().")
        .def_readonly("format", &Document::format, "The document's Format.")
        .def_readonly("complete", &Document::complete,
                      "False when the data ended before the end of the document.")
        .def_readonly("damage_offset", &Document::damageOffset,
                      "Where the data ended early (a byte offset), or None.")
        .def_readonly("layout", &Document::layout,
                      "The page layout, or None where it is not known.")
        .def_readonly("running_lines", &Document::runningLines,
                      "The running header and footer lines, a list of RunningLine.")
        .def_readonly("paragraphs", &Document::paragraphs, "The body, a list of Paragraph.")
        .def_readonly("text", &Document::text, "The text, as pfsconv -t text writes it.")
        .def("__repr__", [](const Document &d) {
            return "Document(format=" + py::repr(d.format).cast<std::string>() + ", " +
                   std::to_string(d.paragraphs.size()) + " paragraphs)";
        });
}

py::object MakeDocument(const DocumentModel &model, std::string text, const ReadFacts &facts)
{
    AlignmentNames names;
    Document doc;
    doc.format = facts.format;
    doc.complete = facts.complete;
    doc.damageOffset = facts.damageOffset ? py::object(py::int_(*facts.damageOffset)) : py::none();
    doc.layout = py::none();
    doc.text = py::str(text);
    doc.runningLines = py::list(model.runningLines.size());
    for (size_t i = 0; i < model.runningLines.size(); ++i) {
        const RunningLineData &l = model.runningLines[i];
        doc.runningLines[i] = py::cast(RunningLine{
            l.kind ? py::object(py::str(*l.kind)) : py::none(), l.text, names.Of(l.alignment),
            l.bold, l.underline});
    }
    doc.paragraphs = py::list(model.paragraphs.size());
    std::string joined;
    for (size_t i = 0; i < model.paragraphs.size(); ++i) {
        const ParagraphData &p = model.paragraphs[i];
        py::list runs(p.runs.size());
        joined.clear();
        for (size_t r = 0; r < p.runs.size(); ++r) {
            const RunData &run = p.runs[r];
            auto has = [&](host::Attribute a) { return render::Has(run.attributes, a); };
            joined += run.text;
            runs[r] = py::cast(Run{run.text, has(host::Attribute::Bold),
                                   has(host::Attribute::Underline), has(host::Attribute::Flag04),
                                   has(host::Attribute::Flag08), has(host::Attribute::Flag10),
                                   run.command});
        }
        doc.paragraphs[i] = py::cast(Paragraph{
            py::str(joined), std::move(runs), names.Of(p.alignment), p.leftTwips / kTwipsPerColumn,
            p.firstLineTwips / kTwipsPerColumn, p.lineSpacingTwips / kTwipsPerLine,
            p.pageBreakBefore});
    }
    return py::cast(std::move(doc));
}

} // namespace pfs::python
