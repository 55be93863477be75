// Event scripts for the renderer tests: a document written as the events
// that the host library delivers, in the order the filter makes them.
#ifndef PFS_TESTS_RENDER_EVENT_SCRIPT_H
#define PFS_TESTS_RENDER_EVENT_SCRIPT_H

#include "host/events.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace pfs::render::test {

using host::Alignment;
using host::Attribute;
using host::Sink;
using host::TabStop;

using Step = std::function<void(Sink &)>;
using Script = std::vector<Step>;

inline void Play(Sink &sink, const Script &script)
{
    for (const Step &step : script) {
        step(sink);
    }
}

inline Step Begin(int id = 1015, std::string name = "Professional Write 2")
{
    return [=](Sink &s) { s.DocumentBegin(host::DocumentInfo{id, name, {}, {}}); };
}
inline Step Stops(std::vector<TabStop> stops)
{
    return [=](Sink &s) { s.TabStops(stops); };
}
inline TabStop LeftStop(int column)
{
    return TabStop{column * 144, false, 0};
}
inline TabStop DecimalStop(int column)
{
    return TabStop{column * 144, true, U'.'};
}
inline Step On(Attribute a)
{
    return [=](Sink &s) { s.AttributeChange(a, true); };
}
inline Step Off(Attribute a)
{
    return [=](Sink &s) { s.AttributeChange(a, false); };
}
inline Step Align(Alignment a)
{
    return [=](Sink &s) { s.ParagraphAlignment(a); };
}
// Indentation in columns, as the filter counts leading spaces.
inline Step IndentColumns(int left, int firstLine)
{
    return [=](Sink &s) { s.Indent(left * 144, firstLine * 144); };
}
inline Step Spacing(int twips)
{
    return [=](Sink &s) { s.LineSpacing(twips); };
}
inline Step Text(std::string text)
{
    return [=](Sink &s) { s.Text(text); };
}
inline Step TabChar()
{
    return [](Sink &s) { s.Tab(); };
}
inline Step Break()
{
    return [](Sink &s) { s.PageBreak(); };
}
inline Step Subdoc(uint32_t n)
{
    return [=](Sink &s) { s.SubdocBegin(n); };
}
inline Step SubdocEnd()
{
    return [](Sink &s) { s.SubdocEnd(); };
}
inline Step Para()
{
    return [](Sink &s) { s.ParagraphEnd(); };
}
inline Step End()
{
    return [](Sink &s) { s.DocumentEnd(); };
}
inline Step Damage(int code)
{
    return [=](Sink &s) { s.DataError(code); };
}

// The start of a read as the filter makes it: the tab stops, the five
// attributes announced off, the paragraph properties reset.
inline Script ReadStart(std::vector<TabStop> stops)
{
    return {Stops(stops),           Off(Attribute::Bold),   Off(Attribute::Underline),
            Off(Attribute::Flag04), Off(Attribute::Flag08), Off(Attribute::Flag10),
            IndentColumns(0, 0),    Align(Alignment::Left), Spacing(240)};
}

inline Script Concat(std::initializer_list<Script> parts)
{
    Script all;
    for (const Script &p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// A letter as the filter delivers it: a centred bold header line, a right
// aligned footer line, a first-line indented paragraph with bold and
// underlined words, a tabbed table with a decimal stop, a page break and a
// closing paragraph.
inline Script Letter()
{
    const std::vector<TabStop> stops = {LeftStop(10), DecimalStop(30)};
    return Concat({{Begin()},
                   ReadStart(stops),
                   {Subdoc(0),
                    On(Attribute::Bold),
                    Align(Alignment::Center),
                    Text("ACME Supply & Co."),
                    Para(),
                    Off(Attribute::Bold),
                    SubdocEnd(),
                    IndentColumns(0, 0),
                    Align(Alignment::Left),
                    Subdoc(1),
                    Align(Alignment::Right),
                    Text("Page 1"),
                    Para(),
                    SubdocEnd(),
                    IndentColumns(0, 0),
                    Align(Alignment::Left),
                    Text("Dear "),
                    On(Attribute::Bold),
                    Text("Customer"),
                    Off(Attribute::Bold),
                    Text(", your order is "),
                    On(Attribute::Underline),
                    Text("ready"),
                    Off(Attribute::Underline),
                    Text("."),
                    IndentColumns(0, 5),
                    Para(),
                    IndentColumns(0, 0),
                    TabChar(),
                    Text("Nails"),
                    TabChar(),
                    Text("12.50"),
                    Para(),
                    TabChar(),
                    Text("Hammer"),
                    TabChar(),
                    Text("1.75"),
                    Para(),
                    Break(),
                    Text("*NEW PAGE*"),
                    Para(),
                    Text("Yours truly"),
                    IndentColumns(20, 20),
                    Para(),
                    IndentColumns(0, 0),
                    End()}});
}

} // namespace pfs::render::test

#endif
