/*
 * Builds a search by splitting the pattern into a folder and a wildcard, listing that folder once,
 * and keeping each matching name with attributes taken from its filesystem status. next then
 * copies the kept entries out one per call, in the order they were collected. When the wildcard
 * matches them, '.' and '..' come first, before the listed names. The list is fixed at start, so
 * later changes to the folder are not seen.
 */
#include "filesearch.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

char lowered(char c)
{
    // ASCII only: bytes outside 'A'..'Z', including any above 127, pass through unchanged, so case
    // is ignored for English letters alone.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

DWORD attributesOf(const fs::directory_entry& entry)
{
    std::error_code error;
    DWORD attributes = 0;
    // One error code serves both queries: a failed directory test just leaves the bit clear, and
    // status below resets the code before it is read.
    if (entry.is_directory(error))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    const fs::file_status status = entry.status(error);
    // A file whose owner has no write permission is reported as read-only; no other permission bit
    // is looked at.
    if (!error && (status.permissions() & fs::perms::owner_write) == fs::perms::none)
        attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL is used only when no other bit was set.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

} // namespace

std::optional<FileSearch> FileSearch::start(std::string_view pattern)
{
    const std::size_t separator = pattern.find_last_of("/\\");
    const std::string_view wildcard =
        separator == std::string_view::npos ? pattern : pattern.substr(separator + 1);
    // A pattern ending in a separator, such as "dir/", names no files and fails.
    if (wildcard.empty())
        return std::nullopt;
    // Without a separator the current folder is searched; a separator at index 0 keeps "/" as the
    // folder, so "/x*" lists the root rather than an empty path.
    std::string folder = separator == std::string_view::npos
                             ? std::string(".")
                             : std::string(pattern.substr(0, separator == 0 ? 1 : separator));
    // Backslashes become forward slashes so the filesystem library can open the folder.
    std::replace(folder.begin(), folder.end(), '\\', '/');

    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error)
        return std::nullopt;

    std::vector<Entry> entries;
    // The directory iterator does not yield "." and "..", so they are added here when they match;
    // "*" and "*.*" add both.
    for (const char* special : {".", ".."}) {
        if (matches(special, wildcard))
            entries.push_back({special, FILE_ATTRIBUTE_DIRECTORY});
    }
    // The error code is checked once the loop stops, so a listing that fails partway is discarded.
    for (; listing != fs::directory_iterator(); listing.increment(error)) {
        const std::string name = listing->path().filename().string();
        if (matches(name, wildcard))
            entries.push_back({name, attributesOf(*listing)});
    }
    // An empty result fails like a missing folder, because FindFirstFileA must return a first
    // entry.
    if (error || entries.empty())
        return std::nullopt;
    return FileSearch(std::move(entries));
}

bool FileSearch::matches(std::string_view name, std::string_view wildcard)
{
    // This shortcut also matches names that have no dot, which the general loop below would
    // reject.
    if (wildcard == "*.*")
        return true;
    // Greedy matching that returns to the last '*' on a mismatch.
    std::size_t n = 0;
    std::size_t w = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t nameAtStar = 0;
    // Example: for name "ab.c" and wildcard "*.c", the '*' sets starAt 0 and nameAtStar 0; '.'
    // fails against 'a', so matching restarts at n 1; it fails against 'b', so it restarts at n 2;
    // then '.' and 'c' match, and w reaches the end.
    while (n < name.size()) {
        if (w < wildcard.size() &&
            (wildcard[w] == '?' || lowered(wildcard[w]) == lowered(name[n]))) {
            ++n;
            ++w;
        } else if (w < wildcard.size() && wildcard[w] == '*') {
            starAt = w++;
            nameAtStar = n;
        } else if (starAt != std::string_view::npos) {
            w = starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name, so "abc" matches "abc*".
    while (w < wildcard.size() && wildcard[w] == '*')
        ++w;
    return w == wildcard.size();
}

bool FileSearch::next(WIN32_FIND_DATAA& found)
{
    if (position >= entries.size())
        return false;
    const Entry& entry = entries[position++];
    found.dwFileAttributes = entry.attributes;
    // Longer names are cut to MAX_PATH - 1 bytes so the terminator always fits in cFileName;
    // fields other than the attributes and the name are left as they were.
    const std::size_t length = std::min<std::size_t>(entry.name.size(), MAX_PATH - 1);
    std::memcpy(found.cFileName, entry.name.data(), length);
    found.cFileName[length] = '\0';
    return true;
}
