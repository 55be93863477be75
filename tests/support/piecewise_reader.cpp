#include "piecewise_reader.h"

#include "filter_instance.h"

#include <sstream>
#include <string>

namespace pfs::test {

namespace {

// The attribute flag of a property 8 subcode; 0 for an unknown subcode.
unsigned FlagOfSubcode(long subcode)
{
    switch (subcode) {
    case VW_ATTR_UNDERLINE:
        return 0x01;
    case VW_ATTR_BOLD:
        return 0x02;
    case VW_ATTR_FLAG_04:
        return 0x04;
    case VW_ATTR_FLAG_08:
        return 0x08;
    case VW_ATTR_FLAG_10:
        return 0x10;
    default:
        return 0;
    }
}

bool StartsWith(const std::string &line, const char *prefix)
{
    return line.rfind(prefix, 0) == 0;
}

void Append(PiecewiseReading &out, FilterInstance &inst)
{
    out.calls.insert(out.calls.end(), inst.rec.calls.begin(), inst.rec.calls.end());
    out.ended = out.ended || inst.rec.documentEnded;
    out.dataError = out.dataError || inst.rec.dataError;
}

} // namespace

Calls Content(const Calls &calls)
{
    Calls out;
    unsigned attr = 0;
    bool charsSinceBreak = false;
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string &line = calls[i];
        if (StartsWith(line, "char ")) {
            out.push_back(line + " attr " + std::to_string(attr));
            charsSinceBreak = true;
        } else if (StartsWith(line, "property 8 ")) {
            std::istringstream in(line.substr(11));
            long subcode = 0;
            long on = 0;
            in >> subcode >> on;
            unsigned flag = FlagOfSubcode(subcode);
            attr = on != 0 ? (attr | flag) : (attr & ~flag);
        } else if (StartsWith(line, "property 13 ")) {
            // A reset right after a paragraph end, or at the start of a
            // read, may directly precede the end of an empty paragraph; it
            // belongs to the cut, not to that paragraph.
            if (charsSinceBreak && i + 1 < calls.size() && calls[i + 1] == "break 1 0") {
                out.push_back(line);
            }
        } else if (StartsWith(line, "break ") || StartsWith(line, "data-error ") ||
                   StartsWith(line, "subdoc-") || StartsWith(line, "page-break ")) {
            out.push_back(line);
            charsSinceBreak = charsSinceBreak && !StartsWith(line, "break ");
        }
    }
    return out;
}

PiecewiseReading ReadInOnePass(const std::vector<uint8_t> &document, int16_t formatId, int maxReads)
{
    PiecewiseReading out;
    FilterInstance inst(document);
    if (inst.Open(formatId) != 0) {
        return out;
    }
    inst.Section();
    while (!inst.rec.documentEnded && out.reads < maxReads) {
        inst.Read();
        ++out.reads;
    }
    Append(out, inst);
    return out;
}

PiecewiseReading ReadInPieces(const std::vector<uint8_t> &document, int16_t formatId, int maxReads)
{
    PiecewiseReading out;
    Bookmark mark;
    bool haveMark = false;
    while (!out.ended && out.reads < maxReads) {
        FilterInstance inst(document);
        inst.rec.StopAtEveryParagraph();
        if (inst.Open(formatId) != 0) {
            return out;
        }
        if (haveMark) {
            inst.Restore(mark);
        } else {
            inst.Section();
        }
        inst.Read();
        ++out.reads;
        mark = inst.Save();
        haveMark = true;
        Append(out, inst);
        // Every read ends at a break call: a stop at a paragraph end or in
        // the header/footer phase, or the end of the document. A read
        // without one would be read again from the same point for ever.
        bool sawBreak = false;
        for (const std::string &line : inst.rec.calls) {
            sawBreak = sawBreak || StartsWith(line, "break ");
        }
        if (!sawBreak) {
            break;
        }
    }
    return out;
}

} // namespace pfs::test
