// One FindFirstFileA search: the entries of a folder that match a wildcard pattern, taken when the
// search starts and handed out one at a time. Owned by the search table behind the HANDLE.
#pragma once

#include "win32.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileSearch
{
public:
    // Null when the pattern names no folder that can be read or nothing matches.
    static std::optional<FileSearch> start(std::string_view pattern);
    // The wildcard test: '*' any run of characters, '?' one character, ASCII case ignored, and
    // "*.*" every name.
    static bool matches(std::string_view name, std::string_view wildcard);

    // Fills the next match; false after the last one.
    bool next(WIN32_FIND_DATAA& found);

private:
    struct Entry
    {
        std::string name;
        DWORD attributes;
    };

    explicit FileSearch(std::vector<Entry> entries) : entries(std::move(entries)) {}

    std::vector<Entry> entries;
    std::size_t position = 0;
};
