// One heightmap cell of the river generator's water grid; the grid exists only while a
// simulation and its post-processing run.
#pragma once

struct RiverCell
{
    // Water standing on the cell in metres, moved around by the simulation.
    double water = 0;
    // Smoothed water: what the river file stores.
    double amount = 0;
    // Smoothed flow in metres of water per step.
    float flowX = 0;
    float flowY = 0;
    bool coordinateDone = false;
    // Texture coordinates across and along the stream.
    float tu = 0;
    float tv = 0;
    bool isSource = false;
    // Added as a river edge by the post-processing.
    bool border = false;
    // Metres the ground under the cell has been lowered.
    double erosion = 0;
    double startHeight = 0;
};
