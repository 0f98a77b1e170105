/*
 * Builds a tile's vertex buffer from the heightmap and measures how far each coarser level would
 * stray from the samples. For each copy it then picks a level of detail from the eye distance and
 * the configured level. init has to run before the level queries. linkNeighbours has to run once
 * every tile of the array exists, since getLod and the seam tests read the neighbours' levels. The
 * terrain sets the index buffer before draw and drawSeam, which only choose how many triangles to
 * draw.
 */
#include "engine/terrain/terraintile.h"

#include "data/log.h"
#include "engine/common/quadtree.h"
#include "engine/common/release.h"
#include "engine/config.h"
#include "engine/module.h"
#include "engine/terrain/terrainindexlayout.h"

#include "d3dx9.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace TerrainIndexLayout;

namespace {

constexpr int errorLevel = 32;
constexpr int coarsestLod = levelCount - 1;
static_assert(sizeof(TerrainTile::Vertex) == 28);

struct LevelSettings
{
    // The eye distance below which isNearer holds.
    float detailDistance;
    // The distance per unit of allowed height error; a larger divisor keeps finer levels out to a
    // greater distance.
    float lodDivisor;
};
// By terrainLOD 0 (low) to 3 (full detail).
constexpr LevelSettings levelSettings[] = {{30, 30}, {40, 60}, {50, 120}, {50, 120}};

} // namespace

TerrainTile::TerrainTile()
{
    // Without a configuration the tiles take its default, the middle level.
    const int configured = gConfig ? gConfig->terrainLOD : 1;
    // A level outside 0 to 3 would index past levelSettings.
    terrainLOD = std::clamp(configured, 0, coarsestLod);
    detailDistance = levelSettings[terrainLOD].detailDistance;
    lodDivisor = levelSettings[terrainLOD].lodDivisor;
}

int TerrainTile::init(int tileX, int tileY, int mapSize, bool mirrored, const Heightmap* heightmap,
                      IDirect3DDevice9* device)
{
    this->tileX = tileX;
    this->tileY = tileY;
    this->mapSize = mapSize;
    this->mirrored = mirrored;
    this->heightmap = heightmap;
    this->device = device;
    const int result = createVertexBuffer();
    // Computed even when the buffer fails, as it only reads the heightmap.
    computeLodErrors();
    return result;
}

int TerrainTile::createVertexBuffer()
{
    std::vector<Vertex> vertices;
    std::vector<Vec3> positions;
    vertices.reserve(vertexCount);
    positions.reserve(vertexCount);
    for (int i = 0; i < verticesPerSide; ++i) {
        for (int j = 0; j < verticesPerSide; ++j) {
            // Row i runs along z and column j along x, so index 33 i + j matches the index layout;
            // tile (1, 2) starts at sample (32, 64).
            const int gx = cellsPerSide * tileX + j, gz = cellsPerSide * tileY + i;
            const float y = heightmap->relativeHeight(gx, gz);
            // The tile texture spans the tile once, with v flipped so that row 0 has v = 1; the
            // detail coordinates count cells, one unit per cell.
            vertices.push_back({float(gx), y, float(gz), float(j) / cellsPerSide,
                                1 - float(i) / cellsPerSide, float(j), float(cellsPerSide - i)});
            positions.emplace_back(float(gx), y, float(gz));
        }
    }
    // Culling and the eye distance both use this box.
    boundingBox.fromVertices(positions);

    const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
    HRESULT result = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, vertexFormat,
                                                D3DPOOL_MANAGED, &vertexBuffer, nullptr);
    if (FAILED(result)) {
        vertexBuffer = nullptr;
        LOG_MESSAGE("Creating vertex buffer failed", errorLevel);
        return result;
    }
    void* data = nullptr;
    result = vertexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE("vertex buffer lock failed", errorLevel);
        return result;
    }
    std::memcpy(data, vertices.data(), bytes);
    vertexBuffer->Unlock();
    return 0;
}

int TerrainTile::loadTexture(const std::string& path)
{
    const HRESULT result = D3DXCreateTextureFromFileExA(
        device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_DXT1,
        D3DPOOL_MANAGED, D3DX_FILTER_BOX | D3DX_FILTER_MIRROR, D3DX_FILTER_BOX | D3DX_FILTER_MIRROR,
        0, nullptr, nullptr, &texture);
    if (FAILED(result)) {
        texture = nullptr;
        LOG_MESSAGE("Loading terrain texture failed", errorLevel);
        return result;
    }
    return 0;
}

void TerrainTile::linkNeighbours(TerrainTile* tiles, int n)
{
    this->tiles = tiles;
    tilesPerSide = n;
    // The row neighbour is the next tile in y, whose first vertex row is this tile's last. The
    // column neighbour is the previous tile in x, whose last column is this tile's first. Each is
    // null at the map's edge.
    rowNeighbour = tileY < n - 1 ? &tiles[tileX + n * (tileY + 1)] : nullptr;
    columnNeighbour = tileX > 0 ? &tiles[tileX - 1 + n * tileY] : nullptr;
}

// The last row and column of vertices lie on the coarser surface of every level (they are the
// first ones of the neighbouring tile), so they are skipped.
void TerrainTile::computeLodErrors()
{
    lodError[0] = 0;
    for (int lod = 1; lod < levelCount; ++lod) {
        const int s = lodStep(lod);
        float largest = 0;
        for (int i = 0; i < cellsPerSide; ++i) {
            for (int j = 0; j < cellsPerSide; ++j) {
                const int gx = cellsPerSide * tileX + j, gz = cellsPerSide * tileY + i;
                // Floors to the enclosing coarse cell: with s = 4, sample 37 lies in the cell from
                // 36 to 40. Tile origins are multiples of 32, so these cells match the tile's
                // coarse grid.
                const int x0 = gx / s * s, z0 = gz / s * s;
                const float coarse = heightmap->interpolatedRelativeHeightInCell(
                    x0, z0, x0 + s, z0 + s, float(gx), float(gz));
                largest = std::max(largest, std::fabs(heightmap->relativeHeight(gx, gz) - coarse));
            }
        }
        lodError[size_t(lod)] = largest;
    }
}

void TerrainTile::updateDistance(const Vec3& eye)
{
    boundingBox.distanceTo(eye, &distance);
}

// The middle copy, and in a mirrored landscape the tiles of the copies beside it that touch the
// same tile mirrored, so that they match its level exactly.
bool TerrainTile::isRefined(int copy) const
{
    if (copy == QuadTree::middleCopy)
        return true;
    if (!mirrored)
        return false;
    const bool lastColumn = tileX == tilesPerSide - 1, firstRow = tileY == 0;
    return (copy == 5 && lastColumn) || (copy == 1 && firstRow) ||
           (copy == 2 && lastColumn && firstRow);
}

int TerrainTile::getLod(int copy) const
{
    // Unrefined copies always draw the coarsest level, which is also what sideLod assumes for a
    // missing neighbour.
    if (!isRefined(copy))
        return coarsestLod;
    // At full detail, every refined copy draws level 0.
    if (terrainLOD == coarsestLod)
        return 0;
    // The coarsest level whose error lies below distance / lodDivisor wins. With divisor 60 and
    // distance 300, d is 5, and errors {0, 2, 4, 9} choose level 2. Distance 0, inside the box,
    // passes no test and gives level 0.
    const float d = distance / lodDivisor;
    if (lodError[3] < d)
        return 3;
    if (lodError[2] < d)
        return 2;
    if (lodError[1] < d)
        return 1;
    return 0;
}

bool TerrainTile::isNearer() const
{
    return distance < detailDistance;
}

int TerrainTile::getRowNeighbourLod(int copy) const
{
    if (rowNeighbour)
        return rowNeighbour->getLod(copy);
    // Copy 1's last row borders the middle copy's first row.
    if (!mirrored && copy == 1)
        return tiles[tileX].getLod(QuadTree::middleCopy);
    return -1;
}

int TerrainTile::getColumnNeighbourLod(int copy) const
{
    if (columnNeighbour)
        return columnNeighbour->getLod(copy);
    // Copy 5's first column borders the middle copy's last column.
    if (!mirrored && copy == 5)
        return tiles[tilesPerSide - 1 + tilesPerSide * tileY].getLod(QuadTree::middleCopy);
    return -1;
}

bool TerrainTile::needsSeam(int lod, int copy) const
{
    // Seams are needed when either side's level differs; when both match, the whole grid is drawn,
    // edges included.
    return lod != sideLod(getRowNeighbourLod(copy)) || lod != sideLod(getColumnNeighbourLod(copy));
}

int TerrainTile::draw(int pass, int lod, int copy)
{
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(Vertex));
    if (pass != depthPass)
        device->SetTexture(0, texture);
    int triangles = gridTriangles(lod);
    // The grid list puts the interior first, so dropping the 4 k − 2 edge triangles (k = 32 /
    // step) leaves the 2 (k − 1)² interior ones; at step 2 that is 512 − 62 = 450.
    if (needsSeam(lod, copy))
        triangles -= 4 * (cellsPerSide / lodStep(lod)) - 2;
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, 0, UINT(triangles));
    return 0;
}

int TerrainTile::drawSeam(int lod, int neighbourLod)
{
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount, 0,
                                 UINT(seamTriangles(lod, neighbourLod)));
    return 0;
}

int TerrainTile::release()
{
    ::release(vertexBuffer);
    ::release(texture);
    return 0;
}
