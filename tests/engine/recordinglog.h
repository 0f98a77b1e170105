// A log for engine tests that keeps the lines it is given, with their levels, instead of writing
// them; it stands in for gLog while it lives.
#pragma once

#include "data/log.h"

#include <algorithm>
#include <string>
#include <vector>

class RecordingLog : public Log
{
public:
    struct Line
    {
        std::string text;
        int level;
        bool operator==(const Line&) const = default;
    };

    RecordingLog() { gLog = this; }
    ~RecordingLog() { gLog = nullptr; }

    void writeMessage(const char*, int, std::string_view text, int level) override
    {
        lines.push_back({std::string(text), level});
    }
    void enter(const char*, int, std::string_view, int) override {}
    void leave(std::string_view, int) override {}

    int count(const Line& line) const { return int(std::count(lines.begin(), lines.end(), line)); }
    bool has(const Line& line) const { return count(line) > 0; }

    std::vector<Line> lines;
};
