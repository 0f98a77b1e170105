/*
 * Builds the sun for one sky. createGeometry first offsets the given position by the landscape's
 * centre and loads the picture. It then reads the sample mesh into world-space points and builds a
 * four-corner square from the mesh's extent. Last, it records the drawing states. loadSamplePoints
 * must run before createSquare, because it sets the world matrix that the corners are built with;
 * afterwards world is reset to the identity for the recorded states. Any failure releases
 * everything made so far, so render draws only after the whole chain succeeded, and only by day.
 */
#include "engine/sky/sun.h"

#include "data/log.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/meshlock.h"
#include "engine/common/release.h"
#include "engine/sky/skysprite.h"
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr const char* textureFile = "./enginefiles/sun.png";
constexpr const char* meshFile = "./enginefiles/sunvertices.x";
// The sample mesh is a disc of radius 1; the square shows its extent enlarged by half.
constexpr float sampleScale = 80;
constexpr float squareScale = 1.5f;
constexpr int errorLevel = 32;
constexpr int successLevel = 18;

// Stage 0 takes its colour from the vertex colour and its alpha from the picture, so the picture
// only shapes the disc and the colour given to createGeometry tints it. These are set after the
// shared sprite states so that they override them.
void setSunStates(IDirect3DDevice9* device, IDirect3DTexture9* texture, const D3DXMATRIX& world)
{
    setSkySpriteStates(device, texture, world);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

} // namespace

Sun::Sun()
{
    D3DXMatrixIdentity(&world);
}

Sun::~Sun()
{
    releaseResources();
}

int Sun::createGeometry(IDirect3DDevice9* newDevice, const Vec3& relativePosition,
                        const D3DXCOLOR& colour, bool isDay, float newIntensity)
{
    FUNCTION_LOGGER("createGeometry()");
    // Releasing first lets a second call replace the old sun instead of keeping its objects alive.
    releaseResources();
    device = newDevice;
    day = isDay;
    intensity = newIntensity;

    HRESULT result = loadTexture(device, textureFile, D3DFMT_UNKNOWN, &texture);
    if (FAILED(result)) {
        LOG_MESSAGE("Loading sun texture failed", errorLevel);
        releaseResources();
        return result;
    }
    LOG_MESSAGE("Texture loaded OK", successLevel);

    // This is the integer half of the map size plus one: a 256-cell map gives centre 128. Without
    // a terrain the centre is 0, and position equals relativePosition.
    const int centre = ((gTerrain ? gTerrain->size : 0) + 1) / 2;
    position = Vec3(relativePosition.x + float(centre), relativePosition.y,
                    relativePosition.z + float(centre));
    D3DXVECTOR3 extentMin(0, 0, 0);
    D3DXVECTOR3 extentMax(0, 0, 0);
    result = loadSamplePoints(float(centre), &extentMin, &extentMax);
    if (SUCCEEDED(result))
        result = createSquare(colour, extentMin, extentMax);
    if (SUCCEEDED(result)) {
        // The corners were already built with world, so the states recorded below see the
        // identity.
        D3DXMatrixIdentity(&world);
        result = states.record(
            device, [this](IDirect3DDevice9* target) { setSunStates(target, texture, world); },
            "Ending state block failed", "Ending saved state block failed");
    }
    if (FAILED(result)) {
        releaseResources();
        return result;
    }
    return 0;
}

// The mesh's vertices scaled, turned towards the centre and placed at the sun; extentMin and
// extentMax receive the smallest and largest y and z of the mesh, each starting at 0.
int Sun::loadSamplePoints(float centre, D3DXVECTOR3* extentMin, D3DXVECTOR3* extentMax)
{
    ID3DXMesh* mesh = nullptr;
    HRESULT result = D3DXLoadMeshFromXA(meshFile, D3DXMESH_SYSTEMMEM, device, nullptr, nullptr,
                                        nullptr, nullptr, &mesh);
    if (FAILED(result)) {
        LOG_MESSAGE("Loading vertices mesh from x-file failed", errorLevel);
        return result;
    }
    // createSquare also builds its corners with this matrix, so it must be set here first.
    world = spriteTransformation(sampleScale, turnTowardsCentre(position, centre), position);
    {
        const MeshLock lock(mesh);
        const DWORD stride = mesh->GetNumBytesPerVertex();
        const auto* bytes = static_cast<const unsigned char*>(lock.vertices);
        // Only the first 12 bytes of each vertex are read, as its position; memcpy copies them at
        // any stride.
        if (!bytes || stride < sizeof(D3DXVECTOR3)) {
            result = E_FAIL;
        } else {
            samplePoints.resize(size_t(lock.vertexCount));
            for (int i = 0; i < lock.vertexCount; ++i) {
                D3DXVECTOR3 vertex;
                std::memcpy(&vertex, bytes + size_t(i) * stride, sizeof vertex);
                D3DXVECTOR3 point;
                D3DXVec3TransformCoord(&point, &vertex, &world);
                samplePoints[size_t(i)] = Vec3(point.x, point.y, point.z);
                // Only y and z widen the extent. Each starts at 0, so the range always contains 0,
                // even for a mesh lying off centre.
                extentMin->y = std::min(extentMin->y, vertex.y);
                extentMin->z = std::min(extentMin->z, vertex.z);
                extentMax->y = std::max(extentMax->y, vertex.y);
                extentMax->z = std::max(extentMax->z, vertex.z);
            }
        }
    }
    mesh->Release();
    return result;
}

int Sun::createSquare(const D3DXCOLOR& colour, const D3DXVECTOR3& extentMin,
                      const D3DXVECTOR3& extentMax)
{
    // For the unit disc the extents are -1 to 1 on y and z, so the corners lie at -1.5 and 1.5 in
    // the mesh's plane x = 0.
    const float minY = squareScale * extentMin.y;
    const float minZ = squareScale * extentMin.z;
    const float maxY = squareScale * extentMax.y;
    const float maxZ = squareScale * extentMax.z;
    const D3DCOLOR packed = colour;
    const std::array<SkySpriteVertex, 4> corners = {
        spriteVertex(world, {0, minY, minZ}, packed, 0, 0),
        spriteVertex(world, {0, maxY, minZ}, packed, 1, 0),
        spriteVertex(world, {0, minY, maxZ}, packed, 0, 1),
        spriteVertex(world, {0, maxY, maxZ}, packed, 1, 1)};
    return createSkyVertexBuffer(device, corners.data(), UINT(sizeof corners), skySpriteFormat,
                                 "Creating sun vertex buffer failed",
                                 "Locking sun vertex buffer failed", &vertexBuffer);
}

int Sun::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseResources();
    return 0;
}

void Sun::releaseResources()
{
    samplePoints.clear();
    release(vertexBuffer);
    release(texture);
    states.release();
}

int Sun::render()
{
    // Nothing is drawn by night or without a vertex buffer.
    if (!day || !vertexBuffer)
        return 0;
    return drawSkySprite(device, states, vertexBuffer, "Rendering sun failed");
}

const Vec3* Sun::getSamplePoints(int* count) const
{
    *count = int(samplePoints.size());
    return samplePoints.data();
}
