// Times as the records write them: in UTC, in whole seconds.
#ifndef PFS_RECORDS_UTC_TIME_H
#define PFS_RECORDS_UTC_TIME_H

#include <ctime>
#include <optional>
#include <string>

namespace pfs::records {

// RFC 3339 with the zone "Z": "2026-12-22T10:00:00Z".
std::string Rfc3339(std::time_t t);
// DROID's own form, UTC without a zone: "2026-12-22T10:00:00".
std::string DroidTime(std::time_t t);
// The id of one run of the program: its start time in UTC and its process
// id, "20261222T100000Z-4242".
std::string RunId(std::time_t start, long processId);

// The time a record is made at: SOURCE_DATE_EPOCH when the environment sets
// it to a number (reproducible outputs), else the clock.
std::time_t RecordTime();

} // namespace pfs::records

#endif
