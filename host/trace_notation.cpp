/*
 * Formats each output callback as one line of text, a fixed name followed by its arguments with
 * single spaces between them. Most functions pass their numbers to Join; those with a hex or
 * 64-bit unsigned argument build the line themselves. No newline is added, so ending the line is
 * left to the caller.
 */
#include "trace_notation.h"

#include <cstdio>

namespace pfs::trace {

namespace {

// Widening to long long keeps signed values signed and 16-bit character codes positive: Break(1,
// -2) gives "break 1 -2".
std::string Join(const char *name, std::initializer_list<long long> values)
{
    std::string line = name;
    for (long long v : values) {
        line += ' ';
        line += std::to_string(v);
    }
    return line;
}

std::string Hex(uint32_t v)
{
    // "0x", eight digits and the terminator take 11 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

} // namespace

std::string Char(uint16_t ch)
{
    return Join("char", {ch});
}
std::string PageBreak(int32_t kind)
{
    return Join("page-break", {kind});
}
std::string StartValue(uint16_t value)
{
    return Join("start-value", {value});
}
std::string TabStop(const TabStopRec &s)
{
    return Join("tab-stop", {s.kind, s.alignChar, s.reserved, s.position});
}
std::string Break(int16_t kind, int16_t value)
{
    return Join("break", {kind, value});
}
std::string Section(int32_t a, int32_t b, int32_t c)
{
    return Join("section", {a, b, c});
}
std::string Gap(uint64_t offset, uint64_t length, std::string_view reason)
{
    // The reason goes last and unquoted, so it may contain spaces.
    return "gap " + std::to_string(offset) + " " + std::to_string(length) + " " +
           std::string(reason);
}
std::string DataError(int32_t code)
{
    return Join("data-error", {code});
}
std::string LineSpacing(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return Join("line-spacing", {a, b, c, d});
}
std::string SubdocBegin(uint32_t kind, uint32_t number, int32_t c)
{
    return "subdoc-begin " + Hex(kind) + ' ' + std::to_string(number) + ' ' + std::to_string(c);
}
std::string SubdocEnd(uint32_t kind, int32_t b)
{
    return "subdoc-end " + Hex(kind) + ' ' + std::to_string(b);
}
std::string Property(int32_t code, int32_t v1, int32_t v2, int32_t v3)
{
    return Join("property", {code, v1, v2, v3});
}

} // namespace pfs::trace
