/*
 * Reads a count of seconds from the environment and formats such a count as a UTC date; a value
 * that does not parse counts as no date.
 */
#include "pdf_date.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pfs::render::pdf {

// 9999-12-31T23:59:59Z.
constexpr int64_t kLastSecond = 253402300799;

std::optional<int64_t> ParseSourceDateEpoch(const char *value)
{
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    int64_t seconds = 0;
    for (const char *p = value; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') {
            return std::nullopt;
        }
        seconds = seconds * 10 + (*p - '0');
        // Checked after each digit, so the product above stays far below the int64_t limit however
        // long the string is.
        if (seconds > kLastSecond) {
            return std::nullopt;
        }
    }
    return seconds;
}

std::optional<int64_t> SourceDateEpoch()
{
    return ParseSourceDateEpoch(std::getenv("SOURCE_DATE_EPOCH"));
}

std::string PdfDate(int64_t secondsSince1970)
{
    using namespace std::chrono;
    const sys_seconds t{seconds{secondsSince1970}};
    // floor rounds toward the earlier day, which keeps the time of day from going negative: -1
    // gives 1969-12-31T23:59:59Z.
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{t - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    return text;
}

} // namespace pfs::render::pdf
