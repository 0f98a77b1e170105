// One place of a distributed object; the positions list of an ObjectEntry holds them.
#pragma once

struct ObjectPosition
{
    // Heightmap cells, fractional; y counts from the bottom row.
    float x = 0;
    float y = 0;
    // Radians about the vertical axis, 0 to 2 pi.
    float rotationY = 0;
    // Size factor, 1 = the mesh's own size.
    float scale = 1;
};
