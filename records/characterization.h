// `pfsconv --characterize`: the facts of one document that an archive keeps
// beside it, written as one XML document (schema: docs/characterization.xsd).
#ifndef PFS_RECORDS_CHARACTERIZATION_H
#define PFS_RECORDS_CHARACTERIZATION_H

#include "records/file_record.h"
#include "records/identification.h"
#include "render/document_counts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pfs::records {

struct Margins {
    int32_t topTwips = 0;
    int32_t bottomTwips = 0;
    int32_t leftTwips = 0;
    int32_t rightTwips = 0;
};

struct TabStopFact {
    int32_t positionTwips = 0;
    bool decimal = false;
    std::string alignChar; // UTF-8, for a decimal stop
};

// A running line group (a header or footer): its number among the
// document's running groups, which it is, alignment and text (lines joined
// by '\n').
struct RunningLine {
    uint32_t number = 0;
    std::string kind;      // "header", "footer", or "" when the layout is not known
    std::string alignment; // "left", "center", "right"
    std::string text;
};

struct EmbeddedCommand {
    std::string name;
    uint64_t count = 0;
};

struct Characterization {
    std::string tool; // "pfsconv 0.1.0"
    std::string path; // bytes
    uint64_t size = 0;
    std::string sha256;
    FormatFacts format;
    std::optional<Margins> margins; // when the page layout is known
    std::vector<TabStopFact> tabStops;
    std::vector<RunningLine> runningLines;
    render::DocumentCounts counts;                                // the laid-out pages among them
    std::vector<std::string> attributes;                          // "bold", "underline", ...
    std::optional<std::vector<EmbeddedCommand>> embeddedCommands; // when they are reported
    bool complete = true;
    std::optional<uint64_t> damageOffset;
    std::string damage; // what was damaged, when not complete
    // The unreadable ranges read around, and the bytes outside them.
    std::vector<UnreadableRange> unreadable;
    uint64_t recoveredBytes = 0;
};

// The XML document, with a final newline.
std::string CharacterizationXml(const Characterization &facts);

} // namespace pfs::records

#endif
