/*
 * Formats times in UTC and picks the time a record carries. The three public formatters differ
 * mainly in the pattern they hand to Format.
 */
#include "records/utc_time.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace pfs::records {

namespace {

std::string Format(std::time_t t, const char *pattern)
{
    std::tm parts{};
    // Fails when the year does not fit; the result is then an empty string.
    if (gmtime_r(&t, &parts) == nullptr) {
        return {};
    }
    char text[40];
    size_t n = std::strftime(text, sizeof text, pattern, &parts);
    return std::string(text, n);
}

} // namespace

std::string Rfc3339(std::time_t t)
{
    return Format(t, "%Y-%m-%dT%H:%M:%SZ");
}

std::string DroidTime(std::time_t t)
{
    return Format(t, "%Y-%m-%dT%H:%M:%S");
}

std::string RunId(std::time_t start, long processId)
{
    return Format(start, "%Y%m%dT%H%M%SZ") + "-" + std::to_string(processId);
}

std::time_t RecordTime()
{
    if (const char *epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        long long value = 0;
        const char *end = epoch + std::strlen(epoch);
        auto [ptr, ec] = std::from_chars(epoch, end, value);
        // The whole variable must be a number: "12x", "-1" or an empty value falls back to the
        // clock.
        if (ec == std::errc() && ptr == end && ptr != epoch && value >= 0) {
            return std::time_t(value);
        }
    }
    return std::time(nullptr);
}

} // namespace pfs::records
