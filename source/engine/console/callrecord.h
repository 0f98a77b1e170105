// One parsed command of the command language: the table row and its evaluated arguments, and for
// a script entry the time at which it falls due. A plain value.
#pragma once

#include <string>
#include <vector>

struct CallRecord
{
    // Seconds after the script was loaded; unused for a console line.
    float time = 0;
    // Row of the CommandTable.
    int commandIndex = -1;
    std::vector<float> numbers;
    std::vector<std::string> strings;
};
