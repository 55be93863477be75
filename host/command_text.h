// Finds the embedded commands (*NEW PAGE*, *JUSTIFY YES*, *PRINTER 27*, ...)
// in the characters the filter delivered. The module passes a command's text
// as ordinary characters and marks nothing but the page break that comes
// before a page-break command, so the host applies the same grammar to the
// delivered text: a '*', a keyword of the table (letters in either case, each
// keyword ended by its space or '*'), for JUSTIFY and JY an answer, for NEW
// the word PAGE, and for the commands whose keyword ends with a space
// (PRINTER, P, GRAPH, G, JOIN, J) everything up to the next '*'.
//
// Where the two readings can differ, the module's is kept where it is known:
// a page-break command is one exactly when the page break came right before
// its text. They can still differ where the module read bytes that the host
// sees decoded: a line end between two keywords (byte 13 to the module, a
// space to the host, so "*NEW" at a line's end and "PAGE*" on the next line
// are no command to the module but would be to the host), a letter with an
// attribute inside a keyword (two bytes to the module), and a byte 0 inside
// a word (a stop to the module, a space to the host).
#ifndef PFS_HOST_COMMAND_TEXT_H
#define PFS_HOST_COMMAND_TEXT_H

#include <cstddef>
#include <string_view>
#include <vector>

namespace pfs::host {

struct CommandSpan {
    size_t begin = 0; // index of the opening '*'
    size_t end = 0;   // one past the closing '*'
    bool pageBreak = false;
    bool operator==(const CommandSpan &) const = default;
};

// The commands in the characters of one stretch of delivered text (a
// paragraph, or the part of one after a page break), in order and apart.
// afterPageBreak: a page break came right before text[0].
std::vector<CommandSpan> FindCommands(std::u32string_view text, bool afterPageBreak);

// The command's name by its first keyword, the short forms taken for the
// long: "NEW PAGE" (for *N* and *NEW PAGE*), "JUSTIFY" (JUSTIFY, JY),
// "PRINTER" (PRINTER, P), "CENTER", "GRAPH", "JOIN", "RIGHT"; "" for text
// that is no command. command is a span's text, from its opening '*'.
std::string_view CommandName(std::u32string_view command);

} // namespace pfs::host

#endif
