// The light of a landscape ("lightmap.jpg" of its engine folder) as a square grid of float
// colours, one cell per heightmap sample; white outside the grid. Owned by the terrain module.
#pragma once

#include <string>
#include <vector>

struct LightmapColor
{
    float r = 1, g = 1, b = 1, a = 1;
};

class Lightmap
{
public:
    // Loads directory + "lightmap.jpg".
    explicit Lightmap(const std::string& directory);

    // Reads the picture as JPEG; its width gives the size. A missing or unreadable picture
    // leaves an empty grid.
    void load(const std::string& path);

    int getSize() const { return size; }
    // Cell (x, y), y counted from the bottom row; white outside the grid.
    LightmapColor color(int x, int y) const;

private:
    // Cell (x, y) at index x x size + y.
    std::vector<LightmapColor> cells;
    int size = 0;
};
