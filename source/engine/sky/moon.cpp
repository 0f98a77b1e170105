/*
 * Creates, draws and releases the moon as one textured square. createGeometry releases the old
 * resources and then, only at night hours, loads the picture, builds four sprite vertices faded by
 * alphaAt and records the states. render draws nothing by day or after a failed creation.
 */
#include "engine/sky/moon.h"

#include "data/log.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/sky/skysprite.h"
#include "engine/sky/sunpath.h"
#include "engine/terrain/terrain.h"

#include <array>
#include <cmath>

namespace {

constexpr const char* textureFile = "./enginefiles/moon.png";
constexpr float scale = 700;
constexpr int lastHourFromMidnight = 5;
constexpr int errorLevel = 32;
constexpr int successLevel = 18;

void setMoonStates(IDirect3DDevice9* device, IDirect3DTexture9* texture, const D3DXMATRIX& world)
{
    // Texture colour and alpha are multiplied by the vertex colour, so the vertices' alpha from
    // alphaAt fades the picture.
    setSkySpriteStates(device, texture, world);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

} // namespace

Moon::Moon()
{
    D3DXMatrixIdentity(&world);
}

Moon::~Moon()
{
    releaseResources();
}

float Moon::alphaAt(int hour)
{
    // With h hours from midnight this is sqrt(1 - h/6): h = 0 gives 1, h = 3 gives about 0.71, and
    // h = 5 gives about 0.41.
    return std::sqrt(1 - float(hoursFromMidnight(hour)) * 0.16666667f);
}

int Moon::createGeometry(IDirect3DDevice9* newDevice, const Vec3& relativePosition, int hour)
{
    FUNCTION_LOGGER("createGeometry()");
    releaseResources();
    device = newDevice;
    // Cleared first, so the moon stays hidden by day.
    visible = false;
    if (hoursFromMidnight(hour) > lastHourFromMidnight)
        return 0;
    visible = true;

    // Integer division: a terrain of size 256 gives a centre of 257 / 2 = 128.
    const int centre = ((gTerrain ? gTerrain->size : 0) + 1) / 2;
    const Vec3 position(relativePosition.x + float(centre), relativePosition.y,
                        relativePosition.z + float(centre));
    HRESULT result = loadTexture(device, textureFile, D3DFMT_UNKNOWN, &texture);
    if (FAILED(result)) {
        LOG_MESSAGE("Loading moon texture failed", errorLevel);
        releaseResources();
        return result;
    }
    LOG_MESSAGE("Texture loaded OK", successLevel);

    const D3DXMATRIX transform =
        spriteTransformation(scale, turnTowardsCentre(position, float(centre)), position);
    const D3DCOLOR colour = D3DXCOLOR(1, 1, 1, alphaAt(hour));
    const std::array<SkySpriteVertex, 4> corners = {
        spriteVertex(transform, {0, -1, -1}, colour, 0, 0),
        spriteVertex(transform, {0, 1, -1}, colour, 1, 0),
        spriteVertex(transform, {0, -1, 1}, colour, 0, 1),
        spriteVertex(transform, {0, 1, 1}, colour, 1, 1)};
    result = createSkyVertexBuffer(device, corners.data(), UINT(sizeof corners), skySpriteFormat,
                                   "Creating moon vertex buffer failed",
                                   "Locking moon vertex buffer failed", &vertexBuffer);
    if (SUCCEEDED(result)) {
        D3DXMatrixIdentity(&world);
        result = states.record(
            device, [this](IDirect3DDevice9* target) { setMoonStates(target, texture, world); },
            "Ending state block failed", "Ending saved state block failed");
    }
    if (FAILED(result)) {
        releaseResources();
        return result;
    }
    return 0;
}

int Moon::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseResources();
    return 0;
}

void Moon::releaseResources()
{
    release(vertexBuffer);
    release(texture);
    states.release();
}

int Moon::render()
{
    // The vertexBuffer check also covers a night-hour creation that failed after visible was set.
    if (!visible || !vertexBuffer)
        return 0;
    return drawSkySprite(device, states, vertexBuffer, "Rendering moon failed");
}
