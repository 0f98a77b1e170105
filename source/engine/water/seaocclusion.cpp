#include "engine/water/seaocclusion.h"

#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr int tileCells = 32;

// The lines of sight pass this far below the ground at least, in height units at the given
// distance: a tenth of a pixel of a 1024 x 768 frame, far above the rasteriser's rounding.
float heightMargin(float distance)
{
    return 0.001f + 0.0001f * distance;
}

// The distance between the ground and the sea over which the depth buffer still orders them.
float depthSeparation(float distance)
{
    return 1 + 0.02f * distance;
}

void include(SeaOcclusion::Bounds* bounds, float height)
{
    bounds->lowest = std::min(bounds->lowest, height);
    bounds->highest = std::max(bounds->highest, height);
}

float distanceToRange(float value, float low, float high)
{
    return std::max({low - value, 0.0f, value - high});
}

} // namespace

void SeaOcclusion::build(const Terrain& terrain, const SeaCellGrid& cells)
{
    mapSize = terrain.size;
    tilesPerSide = mapSize / tileCells;
    mirrored = terrain.isMirrored();
    // The heightmap folds the samples past the last one, as the tiles do.
    samples.resize(size_t(mapSize + 1) * size_t(mapSize + 1));
    for (int z = 0; z <= mapSize; ++z)
        for (int x = 0; x <= mapSize; ++x)
            samples[size_t(z) * size_t(mapSize + 1) + size_t(x)] = terrain.getGridHeight(x, z);
    // A seam joins the tile's own level to its neighbour's with corners on the edges of its cell
    // of the coarser step or inside it: the bounds of all samples of that cell hold for those.
    for (int level = 0; level < int(cellBounds.size()); ++level) {
        const int step = 1 << level, side = mapSize / step;
        std::vector<Bounds>& cells = cellBounds[size_t(level)];
        cells.assign(size_t(side) * size_t(side), {infinity, -infinity});
        for (int cellZ = 0; cellZ < side; ++cellZ) {
            for (int cellX = 0; cellX < side; ++cellX) {
                const size_t at = size_t(cellZ) * size_t(side) + size_t(cellX);
                for (int z = cellZ * step; z <= (cellZ + 1) * step; ++z) {
                    for (int x = cellX * step; x <= (cellX + 1) * step; ++x)
                        include(&cells[at], sample(x, z));
                }
            }
        }
    }
    const int blocks = blocksPerSide();
    sea.assign(size_t(blocks) * size_t(blocks), false);
    for (int x = 0; x < cells.size(); ++x) {
        for (int z = 0; z < cells.size(); ++z) {
            if (!cells.at(x, z).sea)
                continue;
            for (const int blockZ : {z / blockCells - 1, z / blockCells}) {
                for (const int blockX : {x / blockCells - 1, x / blockCells}) {
                    if (blockX >= 0 && blockZ >= 0 && blockX < blocks && blockZ < blocks &&
                        x <= (blockX + 1) * blockCells && z <= (blockZ + 1) * blockCells)
                        sea[size_t(blockZ) * size_t(blocks) + size_t(blockX)] = true;
                }
            }
        }
    }
}

void SeaOcclusion::clear()
{
    mapSize = tilesPerSide = 0;
    samples.clear();
    for (std::vector<Bounds>& bounds : cellBounds)
        bounds.clear();
    for (std::vector<TileLevel>& levels : tileLevels)
        levels.clear();
    sea.clear();
}

void SeaOcclusion::takeLevels(const Terrain& terrain)
{
    for (int copy = 0; copy < QuadTree::copyCount; ++copy) {
        std::vector<TileLevel>& levels = tileLevels[size_t(copy)];
        levels.assign(size_t(tilesPerSide) * size_t(tilesPerSide), {3, 3});
        if (terrain.tiles.size() != levels.size())
            continue;
        for (size_t t = 0; t < levels.size(); ++t) {
            const TerrainTile& tile = terrain.tiles[t];
            const int lod = tile.getLod(copy);
            levels[t] = {lod,
                         tile.needsSeam(lod, copy)
                             ? std::max({lod, TerrainTile::sideLod(tile.getRowNeighbourLod(copy)),
                                         TerrainTile::sideLod(tile.getColumnNeighbourLod(copy))})
                             : -1};
        }
    }
}

// Splits the rectangle at the tiles of the 3 x 3 copies.
SeaOcclusion::Bounds SeaOcclusion::groundBounds(float x0, float z0, float x1, float z1) const
{
    Bounds bounds{infinity, -infinity};
    const float tileSide = tileCells;
    const int firstX = int(std::floor(x0 / tileSide)), lastX = int(std::floor(x1 / tileSide));
    const int firstZ = int(std::floor(z0 / tileSide)), lastZ = int(std::floor(z1 / tileSide));
    for (int tileZ = firstZ; tileZ <= lastZ; ++tileZ) {
        for (int tileX = firstX; tileX <= lastX; ++tileX) {
            if (tileX < -tilesPerSide || tileX >= 2 * tilesPerSide || tileZ < -tilesPerSide ||
                tileZ >= 2 * tilesPerSide) {
                bounds.lowest = -infinity;
                continue;
            }
            const int column = tileX < 0 ? 0 : tileX < tilesPerSide ? 1 : 2;
            const int row = tileZ < 0 ? 0 : tileZ < tilesPerSide ? 1 : 2;
            addTileBounds(3 * row + column, std::max(x0, float(tileX) * tileSide),
                          std::max(z0, float(tileZ) * tileSide),
                          std::min(x1, float(tileX + 1) * tileSide),
                          std::min(z1, float(tileZ + 1) * tileSide), &bounds);
        }
    }
    return bounds;
}

// The part x0 to x1, z0 to z1 of one tile of the copy, in world positions.
void SeaOcclusion::addTileBounds(int copy, float x0, float z0, float x1, float z1,
                                 Bounds* bounds) const
{
    const float size = float(mapSize);
    // Into the map: the outer copies are shifted or mirrored at the map's edges.
    const auto toMap = [&](float* low, float* high, int part) {
        if (part == 1)
            return;
        const float edge = part == 0 ? 0 : size;
        if (mirrored) {
            const float mirroredLow = 2 * edge - *high;
            *high = 2 * edge - *low;
            *low = mirroredLow;
        } else {
            const float shift = part == 0 ? size : -size;
            *low += shift;
            *high += shift;
        }
    };
    toMap(&x0, &x1, copy % 3);
    toMap(&z0, &z1, copy / 3);
    const int tileX = std::clamp(int(std::floor((x0 + x1) / 2 / tileCells)), 0, tilesPerSide - 1);
    const int tileZ = std::clamp(int(std::floor((z0 + z1) / 2 / tileCells)), 0, tilesPerSide - 1);
    const TileLevel tileLevel =
        tileLevels[size_t(copy)].empty()
            ? TileLevel{3, 3}
            : tileLevels[size_t(copy)][size_t(tileZ * tilesPerSide + tileX)];
    const int level = tileLevel.level;
    const int step = 1 << level, perTile = tileCells / step;
    // Only the tile's own cells: a point on its edge lies on the edge of one of them.
    const auto cellRange = [&](float low, float high, int tile, int* first, int* last) {
        *first = std::clamp(int(std::floor(low / float(step))), tile * perTile,
                            (tile + 1) * perTile - 1);
        *last = std::clamp(int(std::floor(high / float(step))), tile * perTile,
                           (tile + 1) * perTile - 1);
    };
    int firstX, lastX, firstZ, lastZ;
    cellRange(x0, x1, tileX, &firstX, &lastX);
    cellRange(z0, z1, tileZ, &firstZ, &lastZ);
    for (int z = firstZ; z <= lastZ; ++z) {
        for (int x = firstX; x <= lastX; ++x) {
            // The seams take the tile's first column and last row of quads.
            if (tileLevel.seamLevel >= 0 &&
                (x == tileX * perTile || z == (tileZ + 1) * perTile - 1)) {
                const int seamStep = 1 << tileLevel.seamLevel;
                const Bounds& cell =
                    cellBounds[size_t(tileLevel.seamLevel)]
                              [size_t(z * step / seamStep) * size_t(mapSize / seamStep) +
                               size_t(x * step / seamStep)];
                bounds->lowest = std::min(bounds->lowest, cell.lowest);
                bounds->highest = std::max(bounds->highest, cell.highest);
                continue;
            }
            const float cellStep = float(step);
            const auto along = [&](float value, int cell) {
                return std::clamp((value - float(cell) * cellStep) / cellStep, 0.0f, 1.0f);
            };
            addQuadBounds(x * step, z * step, step, along(x0, x), along(z0, z), along(x1, x),
                          along(z1, z), bounds);
        }
    }
}

// The quad of the given step with its lower left corner at sample (x, z), over the part u0 to
// u1, v0 to v1 (0 to 1 across the quad). Its two triangles meet along the diagonal u + v = 1, so
// each plane takes its extremes at the corners of the part or where the diagonal crosses its
// edges.
void SeaOcclusion::addQuadBounds(int x, int z, int step, float u0, float v0, float u1, float v1,
                                 Bounds* bounds) const
{
    const float h00 = sample(x, z), h10 = sample(x + step, z), h01 = sample(x, z + step),
                h11 = sample(x + step, z + step);
    const auto heightAt = [&](float u, float v) {
        if (u + v <= 1)
            return h00 + u * (h10 - h00) + v * (h01 - h00);
        return h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
    };
    const auto add = [&](float u, float v) { include(bounds, heightAt(u, v)); };
    add(u0, v0);
    add(u1, v0);
    add(u0, v1);
    add(u1, v1);
    for (const float u : {u0, u1}) {
        if (1 - u >= v0 && 1 - u <= v1)
            add(u, 1 - u);
    }
    for (const float v : {v0, v1}) {
        if (1 - v >= u0 && 1 - v <= u1)
            add(1 - v, v);
    }
}

bool SeaOcclusion::hides(float x0, float z0, float x1, float z1, float level,
                         const SeaViewer& viewer) const
{
    if (mapSize == 0 || !(viewer.eye.y > level))
        return false;
    const BoundingBox box(Vec3(x0, level, z0), Vec3(x1, level, z1));
    if (viewer.frustum.classifyBox(box) == Frustum::Outside ||
        oneRidgeHides(x0, z0, x1, z1, level, viewer))
        return true;
    // Different parts may lie behind different ridges or outside the view: down to quarters of
    // cells, each quarter on its own.
    if (x1 - x0 <= 0.25f)
        return false;
    const float middleX = (x0 + x1) / 2, middleZ = (z0 + z1) / 2;
    return hides(x0, z0, middleX, middleZ, level, viewer) &&
           hides(middleX, z0, x1, middleZ, level, viewer) &&
           hides(x0, middleZ, middleX, z1, level, viewer) &&
           hides(middleX, middleZ, x1, z1, level, viewer);
}

// Every line of sight from the eye to the rectangle crosses the height eye.y - f drop above the
// rectangle shrunk by f towards the eye. Where the lowest ground under that cross-section lies
// above it, every line has gone into the ground before: the ground hides the rectangle.
bool SeaOcclusion::oneRidgeHides(float x0, float z0, float x1, float z1, float level,
                                 const SeaViewer& viewer) const
{
    const Vec3& eye = viewer.eye;
    const float drop = eye.y - level;
    const float nearest =
        std::hypot(distanceToRange(eye.x, x0, x1), distanceToRange(eye.z, z0, z1));
    const float farthest = std::hypot(std::max(std::abs(x0 - eye.x), std::abs(x1 - eye.x)),
                                      std::max(std::abs(z0 - eye.z), std::abs(z1 - eye.z)));
    // Within guard of the eye a point may lie before the near plane; the ground there must stay
    // below every line of sight, so that the lines enter the ground where it is drawn.
    const float tanHalf = std::tan(viewer.fieldOfView / 2);
    const float guard =
        viewer.nearPlane * std::sqrt(1 + tanHalf * tanHalf * (1 + viewer.aspect * viewer.aspect));
    if (nearest <= 2 * guard ||
        groundBounds(eye.x - guard, eye.z - guard, eye.x + guard, eye.z + guard).highest >=
            eye.y - drop * guard / nearest)
        return false;
    // The ground that hides must be drawn (within the distance limit) and lie far enough before
    // the sea.
    const float last = std::min((nearest - depthSeparation(nearest)) / nearest,
                                (viewer.distanceLimit - 1) / std::hypot(farthest, drop));
    // The cross-section moves by at most one cell a step.
    const float step = 1 / farthest;
    for (float f = guard / nearest; f <= last; f += step) {
        const float ground = groundBounds(eye.x + f * (x0 - eye.x), eye.z + f * (z0 - eye.z),
                                          eye.x + f * (x1 - eye.x), eye.z + f * (z1 - eye.z))
                                 .lowest;
        if (ground > eye.y - f * drop + heightMargin(f * farthest))
            return true;
    }
    return false;
}
