/*
 * Builds and draws the river surface of one square of grid points. layout walks the tile's points
 * row by row and numbers each wet cell by writing a vertex index into it. It keeps those cells in
 * that order and counts the triangles of every quad whose corners are wet. create turns the same
 * cells into three vertex buffers, one per drawing layer, plus one shared 16-bit index buffer that
 * indices builds from the same walk. layout must run before the vertex and index builders, which
 * read wetPoints and the numbers it stored.
 */
#include "engine/water/riverstile.h"

#include "data/log.h"
#include "data/riverelements.h"
#include "engine/common/quadtree.h"
#include "engine/common/release.h"

#include "d3dx9math.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Level passed with every failure message of this file.
constexpr int errorLevel = 32;
// A 16-bit index reaches at most 65535, so create refuses a tile with this many wet points or
// more.
constexpr int maximumVertices = 65536;

} // namespace

D3DCOLOR RiversTile::alphaColour(float opacity)
{
    // Clamping first keeps the byte within 0 to 255, and adding 0.5 rounds to nearest. For
    // example, opacity 0.5 gives 127.5 + 0.5 = 128, and opacity 1.2 gives 255, shifted into the
    // top byte.
    return D3DCOLOR(int(std::clamp(opacity, 0.0f, 1.0f) * 255 + 0.5f)) << 24;
}

void RiversTile::tangentFrame(const Vec3& normal, float rows[3][3])
{
    // The tangent of the ratio, not its arc tangent: the water shader was tuned to this tilt.
    float pitch = 0, roll = 0;
    // A normal with y near 0 would divide by almost nothing, so pitch and roll stay 0 and the
    // frame is the identity. A normal of (0, 1, 0) gives the identity as well.
    if (std::fabs(normal.y) > 0.00001f) {
        pitch = -std::tan(normal.z / normal.y);
        roll = -std::tan(normal.x / normal.y);
    }
    D3DXMATRIX rotation;
    D3DXMatrixRotationYawPitchRoll(&rotation, 0, pitch, roll);
    // Transposing makes the rows copied out the rotation's columns, the layout the vertex's
    // tangent field holds.
    D3DXMatrixTranspose(&rotation, &rotation);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rows[row][column] = rotation(row, column);
}

bool RiversTile::isWet(int x, int z) const
{
    RiverElement* cell = nullptr;
    // When element() returns false the point counts as dry and cell is never read.
    return elements->element(x, z, &cell) && cell->present;
}

bool RiversTile::startsTriangles(int x, int z) const
{
    // Points on the last column or the first row own no quad here. The diagonal corner must be wet
    // for either of the quad's triangles to exist.
    return x < x0 + pointsPerSide - 1 && z > z0 && isWet(x + 1, z - 1);
}

void RiversTile::layout(int newX0, int newZ0, int newPointsPerSide, int newGridSize,
                        RiverElements* newElements)
{
    x0 = newX0;
    z0 = newZ0;
    pointsPerSide = newPointsPerSide;
    gridSize = newGridSize;
    elements = newElements;
    // Resetting the counts and the list makes a repeated layout start over instead of appending.
    vertexCount = indexCount = 0;
    wetPoints.clear();
    std::vector<Vec3> positions;
    // z outer and x inner: the vertex numbers follow rows, and every builder below walks wetPoints
    // in this order, so buffer positions match these numbers.
    for (int z = z0; z < z0 + pointsPerSide; ++z) {
        for (int x = x0; x < x0 + pointsPerSide; ++x) {
            RiverElement* cell = nullptr;
            if (!elements->element(x, z, &cell) || !cell->present)
                continue;
            // Stored in the cell so that indices() can look up a neighbour's number through the
            // grid.
            cell->vertexIndex = uint16_t(vertexCount++);
            wetPoints.push_back(cell);
            positions.push_back(cell->position);
            // Each quad adds up to two triangles of 3 indices. With (x, z - 1) and (x + 1, z) both
            // wet, indexCount grows by 6; with only one of them wet, it grows by 3.
            if (startsTriangles(x, z))
                indexCount += (isWet(x, z - 1) ? 3 : 0) + (isWet(x + 1, z) ? 3 : 0);
        }
    }
    hasGeometry = indexCount > 0;
    // A tile without triangles draws nothing; its box marks its middle for the quad tree.
    const float middle = float(pointsPerSide - 1) * 0.5f + 0.5f;
    const Vec3 centre(float(x0) + middle, 0, float(z0) + middle);
    box = BoundingBox();
    // The box spans every wet point, including those that belong to no triangle.
    if (hasGeometry)
        box.fromVertices(positions);
    else
        box.fromVertices(std::span<const Vec3>(&centre, 1));
}

int RiversTile::create(IDirect3DDevice9* newDevice, int newX0, int newZ0, int newPointsPerSide,
                       int newGridSize, RiverElements* newElements)
{
    // Stored before anything else because the buffer creation and renderLayer both use it.
    device = newDevice;
    layout(newX0, newZ0, newPointsPerSide, newGridSize, newElements);
    // A dry tile returns success with no buffers, and renderLayer skips it through hasGeometry.
    if (!hasGeometry)
        return 0;
    if (vertexCount >= maximumVertices) {
        LOG_MESSAGE("Too many river elements... please wait for further versions of Quorvant",
                    errorLevel);
        return E_FAIL;
    }
    // Each buffer is made only after the previous one succeeded, so the first failure's code is
    // returned. Buffers already made stay until release, which the destructor also calls.
    int result = createVertexBuffer(
        environmentVertices(), environmentFormat, &environmentVertexBuffer,
        "Creating environment vertex buffer failed", "Locking environment vertex buffer failed");
    if (SUCCEEDED(result))
        result = createVertexBuffer(textureVertices(), textureFormat, &textureVertexBuffer,
                                    "Creating texture vertex buffer failed",
                                    "Locking texture vertex buffer failed");
    if (SUCCEEDED(result))
        result = createVertexBuffer(lightMapVertices(), lightMapFormat, &lightMapVertexBuffer,
                                    "Creating lightmap vertex buffer failed",
                                    "Locking lightmap vertex buffer failed");
    if (SUCCEEDED(result))
        result = createIndexBuffer();
    return result;
}

// The wave coordinates depend on world x and z alone, so the wave pattern continues across tile
// edges. The colour carries only the cell's factor, as alpha.
std::vector<RiversTile::EnvironmentVertex> RiversTile::environmentVertices() const
{
    std::vector<EnvironmentVertex> vertices;
    vertices.reserve(wetPoints.size());
    for (const RiverElement* cell : wetPoints) {
        EnvironmentVertex vertex{};
        vertex.x = cell->position.x;
        vertex.y = cell->position.y;
        vertex.z = cell->position.z;
        vertex.diffuse = alphaColour(cell->factor);
        vertex.u = 0.1f * cell->position.x;
        vertex.v = 0.1f * cell->position.z;
        tangentFrame(cell->normal, vertex.tangent);
        vertices.push_back(vertex);
    }
    return vertices;
}

std::vector<RiversTile::TextureVertex> RiversTile::textureVertices() const
{
    std::vector<TextureVertex> vertices;
    vertices.reserve(wetPoints.size());
    for (const RiverElement* cell : wetPoints) {
        const Vec3& p = cell->position;
        // The stream strength is scaled by 0.2 and the factor before clamping. Strength 2 and
        // factor 1 give opacity 0.4, which is alpha 102.
        vertices.push_back({p.x, p.y, p.z, alphaColour(cell->streamStrength * 0.2f * cell->factor),
                            cell->tu, cell->tv});
    }
    return vertices;
}

std::vector<RiversTile::LightMapVertex> RiversTile::lightMapVertices() const
{
    std::vector<LightMapVertex> vertices;
    vertices.reserve(wetPoints.size());
    const float n = float(gridSize);
    for (const RiverElement* cell : wetPoints) {
        const Vec3& p = cell->position;
        // Dividing by the grid size places the point in the landscape-wide map, with v flipped.
        // With gridSize 512, the point (128, y, 384) maps to (0.25, 0.25).
        vertices.push_back({p.x, p.y, p.z, p.x / n, 1 - p.z / n});
    }
    return vertices;
}

std::vector<uint16_t> RiversTile::indices() const
{
    std::vector<uint16_t> list;
    list.reserve(size_t(indexCount));
    RiverElement* cell = nullptr;
    // Reads the vertex number that layout wrote into the neighbour's cell.
    const auto index = [&](int x, int z) {
        elements->element(x, z, &cell);
        return cell->vertexIndex;
    };
    // Each quad is split from (x, z) to (x + 1, z - 1); both triangles run clockwise from above.
    for (int z = z0; z < z0 + pointsPerSide; ++z) {
        for (int x = x0; x < x0 + pointsPerSide; ++x) {
            // These are the same tests layout counted with, so the list ends with exactly
            // indexCount entries, the count renderLayer draws.
            if (!isWet(x, z) || !startsTriangles(x, z))
                continue;
            if (isWet(x, z - 1))
                list.insert(list.end(), {index(x, z), index(x + 1, z - 1), index(x, z - 1)});
            if (isWet(x + 1, z))
                list.insert(list.end(), {index(x, z), index(x + 1, z), index(x + 1, z - 1)});
        }
    }
    return list;
}

template <class Vertex>
int RiversTile::createVertexBuffer(const std::vector<Vertex>& vertices, DWORD format,
                                   IDirect3DVertexBuffer9** buffer, const char* createFailure,
                                   const char* lockFailure)
{
    // A write-only managed buffer that is filled once here: a lock with offset and size 0 covers
    // all of it, and the bytes are copied in.
    const UINT bytes = UINT(vertices.size() * sizeof(Vertex));
    HRESULT result = device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED,
                                                buffer, nullptr);
    if (FAILED(result)) {
        *buffer = nullptr;
        LOG_MESSAGE(createFailure, errorLevel);
        return result;
    }
    void* data = nullptr;
    result = (*buffer)->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE(lockFailure, errorLevel);
        return result;
    }
    std::memcpy(data, vertices.data(), bytes);
    (*buffer)->Unlock();
    return 0;
}

int RiversTile::createIndexBuffer()
{
    const std::vector<uint16_t> list = indices();
    const UINT bytes = UINT(list.size() * sizeof(uint16_t));
    // 16-bit indices, matching the uint16_t numbers layout stored.
    HRESULT result = device->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                               D3DPOOL_MANAGED, &indexBuffer, nullptr);
    if (FAILED(result)) {
        indexBuffer = nullptr;
        LOG_MESSAGE("Creating index buffer failed", errorLevel);
        return result;
    }
    void* data = nullptr;
    result = indexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE("Locking index buffer failed", errorLevel);
        return result;
    }
    std::memcpy(data, list.data(), bytes);
    indexBuffer->Unlock();
    return 0;
}

int RiversTile::release()
{
    // A creation that failed halfway leaves only some of the buffers.
    ::release(environmentVertexBuffer);
    ::release(textureVertexBuffer);
    ::release(lightMapVertexBuffer);
    ::release(indexBuffer);
    return 0;
}

int RiversTile::renderEnvironmentLayer(const QuadTree& quadTree)
{
    // The three layers differ only in their vertex buffer and stride.
    return renderLayer(quadTree, environmentVertexBuffer, sizeof(EnvironmentVertex),
                       "Rendering rivers failed (environment layer)");
}

int RiversTile::renderTextureLayer(const QuadTree& quadTree)
{
    return renderLayer(quadTree, textureVertexBuffer, sizeof(TextureVertex),
                       "Rendering rivers failed (texture layer)");
}

int RiversTile::renderLightMapLayer(const QuadTree& quadTree)
{
    return renderLayer(quadTree, lightMapVertexBuffer, sizeof(LightMapVertex),
                       "Rendering rivers failed (light map layer)");
}

int RiversTile::renderLayer(const QuadTree& quadTree, IDirect3DVertexBuffer9* buffer, UINT stride,
                            const char* failure)
{
    // A dry tile has no buffers, so the hasGeometry test comes first.
    if (!hasGeometry || !quadTree.isVisibleInAnyCopy(this))
        return 0;
    // All three layers share the index buffer; only the stream source changes.
    device->SetIndices(indexBuffer);
    device->SetStreamSource(0, buffer, 0, stride);
    // Vertices 0 to vertexCount cover the whole buffer. indexCount / 3 triangles are drawn, so 6
    // indices draw 2.
    const HRESULT result = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(vertexCount),
                                                        0, UINT(indexCount / 3));
    if (FAILED(result)) {
        LOG_MESSAGE(failure, errorLevel);
        return result;
    }
    return 0;
}
