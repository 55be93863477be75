// A sink that writes every typed event as one short line, for comparing
// what the collector made of a callback sequence.
#ifndef PFS_TESTS_HOST_EVENT_LOG_H
#define PFS_TESTS_HOST_EVENT_LOG_H

#include "host/events.h"

#include <string>
#include <vector>

namespace pfs::test {

// Each event appends its line in the order of the calls, so comparing the whole list checks order
// and number as well as content. Tests depend on the exact wording, including the length of the
// "text " prefix and the space that tells "subdoc 0" from "subdoc-end".
class EventLog : public host::Sink {
  public:
    // Public so that tests can compare it directly and clear it between cases.
    std::vector<std::string> lines;

    void DocumentBegin(const host::DocumentInfo &info) override
    {
        Add("begin " + std::to_string(info.formatId) + " " + info.formatName);
    }
    void TabStops(const std::vector<host::TabStop> &stops) override
    {
        std::string line = "tabs";
        for (const host::TabStop &s : stops) {
            // Only the position and the decimal flag are written: stops at 720 and 2880, the
            // second decimal, give "tabs 720 2880d". An empty list leaves the bare word "tabs".
            line += " " + std::to_string(s.positionTwips) + (s.decimal ? "d" : "");
        }
        Add(line);
    }
    void AttributeChange(host::Attribute a, bool on) override
    {
        Add(std::string(host::AttributeName(a)) + (on ? " on" : " off"));
    }
    void ParagraphAlignment(host::Alignment a) override
    {
        Add("align " + std::string(host::AlignmentName(a)));
    }
    void Indent(int32_t left, int32_t first) override
    {
        Add("indent " + std::to_string(left) + " " + std::to_string(first));
    }
    void LineSpacing(int32_t twips) override { Add("spacing " + std::to_string(twips)); }
    // The bytes go in unescaped, so expected lines hold the same UTF-8.
    void Text(std::string_view utf8) override { Add("text " + std::string(utf8)); }
    void Tab() override { Add("tab"); }
    void PageBreak() override { Add("page"); }
    void SubdocBegin(uint32_t n) override { Add("subdoc " + std::to_string(n)); }
    void SubdocEnd() override { Add("subdoc-end"); }
    void ParagraphEnd() override { Add("para"); }
    void DocumentEnd() override { Add("end"); }
    void DataError(int32_t code) override { Add("data-error " + std::to_string(code)); }

  private:
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

} // namespace pfs::test

#endif
