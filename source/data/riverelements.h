// The rivers of a landscape as a square grid of cells, read from "rivers.txt" of its engine
// folder: which cells hold water, how deep it is and which cells lie on a river's edge. Owned by
// its reader (the rivers module, the lightmap generator or the water page).
#pragma once

#include "data/vec3.h"

#include <cstdint>
#include <string>
#include <vector>

struct RiverElement
{
    bool present = false;
    bool border = false;
    // Set by the rivers module for cells below the sea level: 1 or 2.
    int kind = 0;
    // Water depth in world units.
    float amount = 0;
    float streamStrength = 0;
    // Texture coordinates across and along the stream.
    float tu = 0;
    float tv = 0;
    // Drawing data of the rivers module.
    Vec3 position;
    Vec3 normal{0, 1, 0};
    float factor = 1;
    uint16_t vertexIndex = 0;
};

class RiverElements
{
public:
    // World units per metre of water depth on a terrain whose height range is not flat.
    static constexpr float worldUnitsPerMetre = 0.02f;

    // n x n empty cells; a negative n gives an empty grid.
    explicit RiverElements(int n);

    // Fills the grid from a river file: every element inside the grid becomes a present cell
    // with the file's depth x amountScale and the other keys that are present. Elements outside
    // the grid and values that are not finite are skipped; depths are limited to 3000 metres
    // either way, the other values to a million. False when the file or its group could not be
    // read.
    bool read(const std::string& path, float amountScale = worldUnitsPerMetre);

    int getSize() const { return size; }
    // Cell (x, y) inside the grid; otherwise out is set to null and the result is false.
    bool element(int x, int y, RiverElement** out);

    // Queries with both indices limited to 0 to size - 1; an empty grid answers dry ground.
    float amount(int x, int y) const;
    bool present(int x, int y) const;
    bool border(int x, int y) const;
    // The water depth interpolated over the triangle of the cell that holds (x, z); border
    // corners count as -0.2 so the surface meets the bank below the ground.
    float depthAt(float x, float z) const;

private:
    const RiverElement* clampedCell(int x, int y) const;
    float cornerDepth(int x, int y) const;

    // Cell (x, y) at index x x size + y.
    std::vector<RiverElement> cells;
    int size = 0;
};
