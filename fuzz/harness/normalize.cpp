/*
 * Reduces recorded callbacks to the output that must be the same wherever the reads stopped, and
 * finds the first place where two such lists differ. Normalize cuts the events at readStarts,
 * skips the announcements at the head of each read, and sorts the rest into body or header and
 * footer by sub-document depth. Depth and pending indentation carry over from read to read. The
 * whole read and the pieces are normalised separately before FirstDifference compares their
 * matching lists.
 */
#include "normalize.h"

#include <algorithm>

namespace pfs::fuzz {

namespace {

bool IsProperty(const Event &e, int32_t code)
{
    return e.cb == Cb::Property && e.a == code;
}

// The end of the tab announcement that begins at i (property 21 to 23), or i
// when none begins there.
size_t SkipTabAnnouncement(const std::vector<Event> &ev, size_t i, size_t end)
{
    if (i >= end || !IsProperty(ev[i], VW_PROP_TABS_BEGIN)) {
        return i;
    }
    size_t j = i + 1;
    while (j < end && ev[j].cb == Cb::TabStop) {
        ++j;
    }
    // A list that the read's end cuts off, or that another event interrupts, is not skipped but
    // left in place as content.
    return j < end && IsProperty(ev[j], VW_PROP_TABS_END) ? j + 1 : i;
}

// The end of the five attribute announcements that begin at i, in the order
// bold, underline, 0x04, 0x08, 0x10, or i when they do not stand there.
size_t SkipAttributeAnnouncement(const std::vector<Event> &ev, size_t i, size_t end)
{
    static constexpr int32_t kOrder[5] = {VW_ATTR_BOLD, VW_ATTR_UNDERLINE, VW_ATTR_FLAG_04,
                                          VW_ATTR_FLAG_08, VW_ATTR_FLAG_10};
    // end - i is unsigned and wraps to a huge number when i lies beyond end; the second test
    // catches that.
    if (end - i < 5 || i > end) {
        return i;
    }
    for (size_t k = 0; k < 5; ++k) {
        const Event &e = ev[i + k];
        if (!IsProperty(e, VW_PROP_ATTRIBUTE) || e.b != kOrder[k]) {
            return i;
        }
    }
    return i + 5;
}

} // namespace

Normalized Normalize(const std::vector<Event> &ev, const std::vector<size_t> &readStarts)
{
    Normalized out;
    int depth = 0;
    int32_t indentLeft = 0;
    int32_t indentFirst = 0;
    for (size_t r = 0; r < readStarts.size(); ++r) {
        size_t begin = readStarts[r];
        // Events recorded before the first read start, such as a section callback, fall in no
        // range and are ignored.
        size_t end = r + 1 < readStarts.size() ? readStarts[r + 1] : ev.size();
        // Every read starts with the tab table and the attributes in force.
        size_t i = SkipTabAnnouncement(ev, begin, end);
        i = SkipAttributeAnnouncement(ev, i, end);
        for (; i < end; ++i) {
            Event e = ev[i];
            std::vector<Event> &to = depth > 0 ? out.headerFooter : out.body;
            switch (e.cb) {
            case Cb::Char:
            case Cb::PageBreak:
            case Cb::TabStop:
            case Cb::DataError:
                to.push_back(e);
                break;
            case Cb::Break:
                // A break inside a header or footer leaves the body's pending indentation alone.
                // Clearing the values here gives the next paragraph 0 unless it announces its own.
                if (depth == 0 && e.a == VW_BREAK_PARAGRAPH) {
                    e.c = indentLeft;
                    e.d = indentFirst;
                    indentLeft = 0;
                    indentFirst = 0;
                }
                to.push_back(e);
                break;
            case Cb::SubdocBegin:
                ++depth;
                out.headerFooter.push_back(e);
                break;
            case Cb::SubdocEnd:
                // An end without a begin must not push depth below 0, or the next header would be
                // taken for body text.
                depth = std::max(0, depth - 1);
                out.headerFooter.push_back(e);
                break;
            case Cb::Property:
                if (e.a == VW_PROP_ATTRIBUTE || e.a == VW_PROP_TABS_BEGIN ||
                    e.a == VW_PROP_TABS_END) {
                    to.push_back(e);
                } else if (e.a == VW_PROP_INDENT && depth == 0) {
                    indentLeft = e.b;
                    indentFirst = e.d;
                }
                break;
            case Cb::StartValue:
            case Cb::Section:
            case Cb::LineSpacing:
                break;
            }
        }
    }
    return out;
}

std::string FirstDifference(const std::vector<Event> &whole, const std::vector<Event> &pieces)
{
    size_t n = std::min(whole.size(), pieces.size());
    size_t i = 0;
    while (i < n && whole[i] == pieces[i]) {
        ++i;
    }
    if (i == n && whole.size() == pieces.size()) {
        return {};
    }
    // Shows up to four equal events before the difference and four from it on: for i = 10, events
    // 6 to 13.
    size_t from = i > 4 ? i - 4 : 0;
    return "first difference at event " + std::to_string(i) + " (whole has " +
           std::to_string(whole.size()) + ", pieces " + std::to_string(pieces.size()) +
           ")\nread whole:\n" + DescribeRange(whole, from, i + 4) + "read in pieces:\n" +
           DescribeRange(pieces, from, i + 4);
}

} // namespace pfs::fuzz
