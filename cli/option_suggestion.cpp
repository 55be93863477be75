/*
 * Finds the known option that a mistyped one most likely meant. NearestOption compares the typed
 * name with each known name of the same dash form, takes a prefix match at once, and otherwise
 * keeps the smallest EditDistance within a limit.
 */
#include "cli/option_suggestion.h"

#include <algorithm>

namespace pfs::cli {

namespace {

// Levenshtein distance in a single row: at step j, row[j] still belongs to the previous i, row[j -
// 1] already to this one, and diagonal holds the value that row[j - 1] had before it was
// overwritten.
size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::optional<std::string> NearestOption(std::string_view given,
                                         const std::vector<std::string> &known)
{
    // "--report=x" is judged by its name.
    given = given.substr(0, given.find('='));
    const bool longForm = given.rfind("--", 0) == 0;
    std::optional<std::string> best;
    size_t bestDistance = 0;
    for (const std::string &name : known) {
        if (longForm != (name.rfind("--", 0) == 0)) {
            continue;
        }
        // A prefix needs two characters after the dashes; the first match in the order of known
        // wins, whatever its distance.
        if (longForm && given.size() > 3 && name.rfind(given, 0) == 0) {
            return name;
        }
        const size_t d = EditDistance(given, name);
        // --force has 7 characters, so 2 edits are allowed, and --forse is 1 away. On equal
        // distances the earlier name stays.
        const size_t limit = std::clamp<size_t>(name.size() / 3, 1, 3);
        if (d <= limit && (!best || d < bestDistance)) {
            best = name;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace pfs::cli
