/*
 * Builds and draws one square tile of the sea from the shared cell grid. create numbers the tile's
 * sea points in row order in each cell's vertexIndex, counts the triangles and sets the box, then
 * fills a vertex buffer and a 16-bit index buffer. The index buffer reads those numbers, so it
 * must be built before another tile's create renumbers the edge points they share. render draws
 * the tile once for each copy the quad tree shows it in.
 */
#include "engine/water/seatile.h"

#include "data/log.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/quadtree.h"
#include "engine/common/release.h"

#include <cstring>
#include <vector>

namespace {

constexpr int errorLevel = 32;

} // namespace

// The quad to the lower left of (x, z) yields triangles only when both ends of its diagonal, (x,
// z) and (x - 1, z + 1), are sea. The tile's first column and last row start none, so every quad
// stays within the tile's own points.
bool SeaTile::startsTriangles(int x, int z) const
{
    return x > x0 && z < z0 + pointsPerSide - 1 && isSea(x - 1, z + 1);
}

int SeaTile::create(IDirect3DDevice9* newDevice, int newX0, int newZ0, int newPointsPerSide,
                    int newGridSize, const D3DXCOLOR& newColour, SeaCellGrid* newCells)
{
    device = newDevice;
    x0 = newX0;
    z0 = newZ0;
    pointsPerSide = newPointsPerSide;
    gridSize = newGridSize;
    colour = newColour;
    cells = newCells;
    vertexCount = 0;
    indexCount = 0;
    std::vector<Vec3> positions;
    for (int z = z0; z < z0 + pointsPerSide; ++z) {
        for (int x = x0; x < x0 + pointsPerSide; ++x) {
            SeaCell& cell = cells->at(x, z);
            if (!cell.sea)
                continue;
            cell.vertexIndex = uint16_t(vertexCount++);
            positions.push_back(cell.position);
            // Each of the two triangles also needs its third corner to be sea: a quad that is all
            // sea adds 6 indices, and one with a single side corner missing adds 3.
            if (startsTriangles(x, z))
                indexCount += 3 * (int(isSea(x - 1, z)) + int(isSea(x, z + 1)));
        }
    }
    hasGeometry = true;
    // Without triangles no buffers are made, and the box shrinks to one point at height 0 in the
    // tile's middle, 16.5 past x0 and z0 for 33 points per side; render then skips the tile.
    if (indexCount == 0) {
        hasGeometry = false;
        const float middle = float(pointsPerSide - 1) / 2 + 0.5f;
        const Vec3 centre(float(x0) + middle, 0, float(z0) + middle);
        box.fromVertices({&centre, 1});
        return 0;
    }
    box.fromVertices(positions);
    // Vertex numbers go into 16-bit indices, so a tile may hold at most 65535 vertices.
    if (vertexCount >= 65536) {
        LOG_MESSAGE("Too many sea elements... please wait for further versions of Quorvant",
                    errorLevel);
        return E_FAIL;
    }
    const int result = createVertexBuffer();
    if (FAILED(result))
        return result;
    return createIndexBuffer();
}

int SeaTile::createVertexBuffer()
{
    const UINT bytes = UINT(vertexCount) * sizeof(Vertex);
    HRESULT result = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, vertexFormat,
                                                D3DPOOL_MANAGED, &vertexBuffer, nullptr);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating environment vertex buffer failed", errorLevel);
        return result;
    }
    void* data = nullptr;
    result = vertexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE("Locking environment vertex buffer failed", errorLevel);
        return result;
    }
    auto* vertex = static_cast<Vertex*>(data);
    const float n = float(gridSize);
    // Written in the same z-then-x order and with the same sea test as create's numbering, so the
    // k-th vertex is the cell numbered k.
    for (int z = z0; z < z0 + pointsPerSide; ++z) {
        for (int x = x0; x < x0 + pointsPerSide; ++x) {
            const SeaCell& cell = cells->at(x, z);
            if (!cell.sea)
                continue;
            D3DXCOLOR pointColour = colour;
            // The first texture pair repeats every 10 grid points; the second spans the whole grid
            // once, with v running from 1 at z = 0 down to 0 at z = gridSize.
            pointColour.a = cell.alpha;
            *vertex++ = {cell.position.x, cell.position.y, cell.position.z, pointColour,
                         0.1f * float(x), 0.1f * float(z), float(x) / n,    1 - float(z) / n};
        }
    }
    vertexBuffer->Unlock();
    return 0;
}

int SeaTile::createIndexBuffer()
{
    HRESULT result =
        device->CreateIndexBuffer(UINT(indexCount) * sizeof(uint16_t), D3DUSAGE_WRITEONLY,
                                  D3DFMT_INDEX16, D3DPOOL_MANAGED, &indexBuffer, nullptr);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating index buffer failed", errorLevel);
        return result;
    }
    void* data = nullptr;
    result = indexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE("Locking index buffer failed", errorLevel);
        return result;
    }
    auto* index = static_cast<uint16_t*>(data);
    const auto vertexOf = [&](int x, int z) { return cells->at(x, z).vertexIndex; };
    // Clockwise seen from above: the quad splits along its diagonal from (x - 1, z + 1) to (x, z).
    for (int z = z0; z < z0 + pointsPerSide; ++z) {
        for (int x = x0; x < x0 + pointsPerSide; ++x) {
            // This is the same test as the counting in create, so exactly indexCount indices are
            // written.
            if (!isSea(x, z) || !startsTriangles(x, z))
                continue;
            if (isSea(x, z + 1)) {
                *index++ = vertexOf(x, z);
                *index++ = vertexOf(x - 1, z + 1);
                *index++ = vertexOf(x, z + 1);
            }
            if (isSea(x - 1, z)) {
                *index++ = vertexOf(x, z);
                *index++ = vertexOf(x - 1, z);
                *index++ = vertexOf(x - 1, z + 1);
            }
        }
    }
    indexBuffer->Unlock();
    return 0;
}

int SeaTile::destroy()
{
    release(vertexBuffer);
    release(indexBuffer);
    // Cleared so that render skips the tile until create builds it again.
    hasGeometry = false;
    return 0;
}

int SeaTile::render(const QuadTree& quadTree, int pass)
{
    // Tiles without buffers, or outside every copy's view, bind nothing.
    if (!hasGeometry || !quadTree.isVisibleInAnyCopy(this))
        return 0;
    device->SetIndices(indexBuffer);
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(Vertex));
    for (int copy = 0; copy < QuadTree::copyCount; ++copy) {
        if (!quadTree.isVisible(this, copy))
            continue;
        // Each copy takes its own cull mode and world matrix from the quad tree. The first failing
        // draw ends the call and leaves the later copies undrawn.
        device->SetRenderState(D3DRS_CULLMODE, DWORD(quadTree.cullModeForCopy(copy)));
        setWorldTransform(device, quadTree.copyMatrices[size_t(copy)], pass == 2);
        const HRESULT result = device->DrawIndexedPrimitive(
            D3DPT_TRIANGLELIST, 0, 0, UINT(vertexCount), 0, UINT(indexCount / 3));
        if (FAILED(result)) {
            LOG_MESSAGE("Rendering sea tile failed", errorLevel);
            return result;
        }
    }
    return 0;
}
