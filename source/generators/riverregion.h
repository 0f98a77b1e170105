// One connected body of water found by the river generator's post-processing.
#pragma once

#include <vector>

struct RiverRegion
{
    // The cells of the region as index x + size x y.
    std::vector<int> cells;
    bool hasSource = false;
    // Index of that source in the page's source array.
    int sourceIndex = -1;
    int cellCount = 0;
    // The region grew in the current pass.
    bool changed = false;
};
