// One terrain cell of a dynamic object's window: the instances placed in it, the box around the
// cell's ground and anything standing on it, and what the cell shows. Owned by the window.
#pragma once

#include "engine/common/boundingbox.h"

#include <array>

struct ObjectCell
{
    static constexpr int maxInstances = 15;

    std::array<int, maxInstances> instances{};
    int count = 0;
    BoundingBox box;
    // 1 all instances shown unfaded, 0 all hidden, -1 handled one by one or not yet classified.
    int visible = -1;
};
