// The index layouts every terrain tile shares: the 33 x 33 vertex grid of each level of detail and
// the seam strips that join a tile's last row or first column to a neighbour drawn at another
// level. Pure functions; the terrain copies their results into its index buffers. Every triangle
// is listed clockwise seen from above.
#pragma once

#include <cstdint>
#include <vector>

namespace TerrainIndexLayout {

// Cells per tile side and vertices per side.
inline constexpr int cellsPerSide = 32;
inline constexpr int verticesPerSide = cellsPerSide + 1;
inline constexpr int vertexCount = verticesPerSide * verticesPerSide;
inline constexpr int levelCount = 4;

// The vertex step of a level of detail: 1, 2, 4 or 8; 0 for any other level.
int lodStep(int lod);
// Triangles of the whole grid of a level: 2048 / step².
int gridTriangles(int lod);
// Triangles of a seam strip between the two levels: 32 / a + 32 / b - 1.
int seamTriangles(int lod, int neighbourLod);

// The interior quads first, then the last row, then the first column of quads.
std::vector<uint16_t> gridIndices(int lod);
// The last row of quads, its upper edge at the row neighbour's step.
std::vector<uint16_t> rowSeamIndices(int lod, int neighbourLod);
// The first column of quads, its left edge at the column neighbour's step.
std::vector<uint16_t> columnSeamIndices(int lod, int neighbourLod);

} // namespace TerrainIndexLayout
