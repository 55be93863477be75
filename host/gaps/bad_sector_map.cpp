/*
 * Turns the text of a ddrescue mapfile into two lists of byte ranges, read and not read, and
 * answers whether a range of the input lies in them. Each range line is split into tokens, checked
 * and put in a list by its status; only after the last line are the lists sorted, merged and made
 * disjoint. The lookups search by halves and count on that final step, so a map left by a failed
 * parse, which may hold raw ranges in file order, must not be queried.
 */
#include "host/gaps/bad_sector_map.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

namespace pfs::host {

namespace {

// The tokens are views into line and last only as long as the caller's buffer keeps it. A carriage
// return counts as a blank, so lines ending in CR LF parse like the others. No token is ever
// empty.
std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

// A non-negative number, 0x-prefixed hex or decimal, that fits 63 bits.
std::optional<uint64_t> Number(std::string_view text)
{
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = unsigned(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = unsigned(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = unsigned(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Tested before the multiplication, so value cannot wrap. In decimal, with value at
        // 922337203685477580, a digit of 7 just fits; a digit of 8 lowers the right side to
        // 922337203685477579 and the number is refused.
        if (value > (uint64_t(INT64_MAX) - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

bool IsStatus(std::string_view token)
{
    return token.size() == 1 && std::strchr("?*/-+", token[0]) != nullptr;
}

void SortAndMerge(std::vector<ByteRange> &ranges)
{
    std::sort(ranges.begin(), ranges.end(),
              [](const ByteRange &a, const ByteRange &b) { return a.offset < b.offset; });
    std::vector<ByteRange> merged;
    for (const ByteRange &r : ranges) {
        // Ranges that touch are joined as well as those that overlap: {0, 512} and {512, 512}
        // become {0, 1024}. The max keeps a range nested in an earlier one from shortening it.
        if (!merged.empty() && r.offset <= merged.back().End()) {
            merged.back().length = std::max(merged.back().End(), r.End()) - merged.back().offset;
        } else {
            merged.push_back(r);
        }
    }
    ranges = std::move(merged);
}

// The read ranges less every byte that a not-read range holds.
std::vector<ByteRange> Subtract(const std::vector<ByteRange> &read,
                                const std::vector<ByteRange> &unread)
{
    std::vector<ByteRange> out;
    // Both lists must be sorted and merged: u passes only the ranges that end at or before this
    // read range's start, which no later read range can meet either.
    size_t u = 0;
    for (ByteRange r : read) {
        uint64_t at = r.offset;
        while (u < unread.size() && unread[u].End() <= at) {
            ++u;
        }
        // A second index, since an unread range may reach into the next read range too and must
        // still be found from u. Read [0, 1000) less [200, 300) gives {0, 200} here and {300, 700}
        // after the loop.
        for (size_t k = u; k < unread.size() && unread[k].offset < r.End(); ++k) {
            if (unread[k].offset > at) {
                out.push_back({at, unread[k].offset - at});
            }
            at = std::max(at, unread[k].End());
        }
        if (at < r.End()) {
            out.push_back({at, r.End() - at});
        }
    }
    return out;
}

std::string LineError(size_t line, const std::string &what)
{
    return "line " + std::to_string(line) + ": " + what;
}

// Whether [offset, offset + length) lies within the sorted, merged ranges.
bool Within(const std::vector<ByteRange> &ranges, uint64_t offset, uint64_t length)
{
    auto it = std::upper_bound(ranges.begin(), ranges.end(), offset,
                               [](uint64_t o, const ByteRange &r) { return o < r.offset; });
    if (it == ranges.begin()) {
        return false;
    }
    // The last range starting at or before offset is the one candidate: merged ranges have
    // unlisted bytes between them, so no two can hold the range together.
    --it;
    return offset >= it->offset && offset + length <= it->End();
}

bool Touches(const std::vector<ByteRange> &ranges, uint64_t offset, uint64_t length)
{
    auto it = std::upper_bound(ranges.begin(), ranges.end(), offset,
                               [](uint64_t o, const ByteRange &r) { return o < r.offset; });
    if (it != ranges.end() && it->offset < offset + length) {
        return true;
    }
    return it != ranges.begin() && std::prev(it)->End() > offset;
}

} // namespace

bool BadSectorMap::Read(uint64_t offset, uint64_t length) const
{
    return Within(read, offset, length);
}

bool BadSectorMap::Covers(uint64_t offset, uint64_t length) const
{
    return Touches(read, offset, length) || Touches(unread, offset, length);
}

std::string ParseBadSectorMap(std::istream &in, uint64_t inputSize, BadSectorMap &map)
{
    map = {};
    // One byte above the limit, for the terminator getline writes: a line of exactly
    // kMaxMapLineBytes bytes still fits.
    std::array<char, kMaxMapLineBytes + 1> buffer{};
    size_t lineNumber = 0;
    bool statusSeen = false;
    size_t ranges = 0;
    for (;;) {
        in.getline(buffer.data(), std::streamsize(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got == 0 && in.eof()) {
            break;
        }
        ++lineNumber;
        if (in.fail() && !in.eof()) {
            return LineError(lineNumber, "longer than " + std::to_string(kMaxMapLineBytes) +
                                             " bytes; not a ddrescue mapfile");
        }
        const bool atEnd = in.eof();
        // The delimiter counts in gcount() when it was taken.
        const std::string_view line(buffer.data(), size_t(atEnd ? got : got - 1));
        const std::vector<std::string_view> tokens = Tokens(line);
        if (tokens.empty() || tokens[0][0] == '#') {
            if (atEnd) {
                break;
            }
            continue;
        }
        // Any single character passes as the current status; only the range lines are held to
        // IsStatus.
        if (!statusSeen) {
            // The current position, the current status and (newer
            // versions) the pass: checked, not used.
            if (tokens.size() < 2 || tokens.size() > 3 || !Number(tokens[0]) ||
                tokens[1].size() != 1) {
                return LineError(lineNumber,
                                 "expected the current position and status, \"pos status\"");
            }
            statusSeen = true;
        } else {
            if (tokens.size() != 3 || !IsStatus(tokens[2])) {
                return LineError(lineNumber, "expected \"pos size status\" with a status of "
                                             "?, *, /, - or +");
            }
            const std::optional<uint64_t> pos = Number(tokens[0]);
            const std::optional<uint64_t> size = Number(tokens[1]);
            if (!pos || !size) {
                return LineError(
                    lineNumber,
                    "position and size must be non-negative numbers (0x... or decimal)");
            }
            // Keeps *pos + *size, and End() later on, from wrapping, so it has to come before the
            // sums below.
            if (*size > uint64_t(INT64_MAX) - *pos) {
                return LineError(lineNumber, "the range runs past the largest offset");
            }
            if (++ranges > kMaxMapRanges) {
                return LineError(lineNumber,
                                 "more than " + std::to_string(kMaxMapRanges) + " ranges");
            }
            const bool read = tokens[2][0] == '+';
            if (read && *pos + *size > inputSize) {
                return LineError(lineNumber, "a read range (+) runs past the input's end (" +
                                                 std::to_string(inputSize) + " bytes)");
            }
            // Empty ranges are dropped, as are not-read ranges that start at or past the input's
            // end. With an input of 1000 bytes, "900 200 -" is kept as {900, 100} and "1000 50 -"
            // is not kept.
            if (*size != 0 && *pos < inputSize) {
                const uint64_t end = std::min(*pos + *size, inputSize);
                (read ? map.read : map.unread).push_back({*pos, end - *pos});
            }
        }
        if (atEnd) {
            break;
        }
    }
    if (in.bad()) {
        return "cannot read the mapfile";
    }
    if (!statusSeen) {
        return "no status line and no ranges; not a ddrescue mapfile";
    }
    // Subtract needs both lists sorted and merged. Its output keeps that order, so read needs no
    // second pass.
    SortAndMerge(map.unread);
    SortAndMerge(map.read);
    map.read = Subtract(map.read, map.unread);
    return {};
}

std::string
ReadBadSectorMap(const std::filesystem::path &path, uint64_t inputSize, BadSectorMap &map)
{
    std::error_code ec;
    // Opening a directory can succeed on some platforms and fail only when read, so it is refused
    // by name first. A missing path gives false here and is reported by the open below.
    if (std::filesystem::is_directory(path, ec)) {
        return path.string() + ": is a directory";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return path.string() + ": " + std::strerror(errno);
    }
    std::string error = ParseBadSectorMap(in, inputSize, map);
    return error.empty() ? error : path.string() + ": " + error;
}

} // namespace pfs::host
