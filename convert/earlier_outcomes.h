// What earlier runs recorded in a per-file report (JSON Lines or CSV) of
// the documents whose outputs they wrote, so that a --skip-existing rerun
// into the same report records what the first run found (converted,
// damaged, where the data ended) without reading the document again.
#ifndef PFS_CONVERT_EARLIER_OUTCOMES_H
#define PFS_CONVERT_EARLIER_OUTCOMES_H

#include "convert/batch_plan.h"
#include "convert/outcome.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace pfs::convert {

// The last record of each input (its name as bytes) and output in the
// report, when that record says converted or damaged: the outcome, reason
// and damage offset as recorded. A last record "unknown" (whose output is
// not known) leaves none for its input, so that it is read again. A report
// that is missing or unreadable
// holds none; a line that is not a whole record is passed over.
using EarlierOutcomes = std::map<std::pair<std::string, std::string>, ConversionResult>;
EarlierOutcomes ReadEarlierOutcomes(const std::string &reportPath);

// BatchOptions::earlier over them: an item's result by its input and
// output names; none for a file inside a disk image or one not recorded.
std::function<std::optional<ConversionResult>(const BatchItem &)>
EarlierOutcomeOf(EarlierOutcomes outcomes);

} // namespace pfs::convert

#endif
