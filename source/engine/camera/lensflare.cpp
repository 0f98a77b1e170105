/*
 * Measures each frame how much of the sun the viewer sees and draws a glare sprite over it.
 * measure weights every sample point of the sun's disc by what the frustum, the terrain, the
 * clouds, the objects and the fog let through. It smooths the weighted centre and the intensity
 * over time and projects them to a pixel rectangle with a size and an alpha. update writes that
 * rectangle into a screen-space quad, and render draws it with the states recorded in
 * createGeometry, so createGeometry must come first for anything to appear.
 */
#include "engine/camera/lensflare.h"

#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/clouds/clouds.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/objects/objects.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"
#include "engine/timer.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Log levels passed to LOG_MESSAGE.
constexpr int errorLevel = 32;
constexpr int successLevel = 18;
constexpr const char* textureFile = "./enginefiles/lensflare.png";
// Light below this counts as none, both here and as the ray test's threshold.
constexpr float noLight = 0.00001f;
// The capacity of the hit array handed to the ray test.
constexpr int maxObjectHits = 10;

// A pre-transformed vertex: x and y in screen pixels, rhw 1, then texture coordinates.
struct FlareVertex
{
    float x, y, z, rhw;
    float u, v;
};
constexpr DWORD flareFormat = D3DFVF_XYZRHW | D3DFVF_TEX1;

bool created(const Module* module)
{
    return module && module->created == 1;
}

// The light the objects let through along the segment from origin to origin + direction, times
// weight.
float objectTransmission(const Vec3& origin, const Vec3& direction, float weight)
{
    if (!created(gObjects))
        return weight;
    std::array<Vec3, maxObjectHits> hits;
    RayTest test;
    test.origin = origin;
    test.direction = direction;
    test.maxHits = maxObjectHits;
    test.hits = hits.data();
    test.useAlpha = true;
    test.threshold = noLight;
    test.segmentOnly = true;
    // Without any hit the light passes unchanged.
    return gObjects->intersectRay(test) ? weight * test.transmission : weight;
}

// What reaches the eye from the sample point: 0 when it is hidden.
float sampleWeight(const Vec3& point, const Vec3& eye)
{
    // A zero radius makes this a point test; only a point wholly inside the frustum counts.
    if (gCamera->frustum.classifySphere(point, 0) != Frustum::Inside)
        return 0;
    if (!gTerrain->isLineFree(point, eye, nullptr, false))
        return 0;
    const Vec3 direction = point - eye;
    float weight = 1;
    Vec3 hit;
    float transmission = 1;
    // The clouds replace the starting weight of 1 with their transmission.
    if (gClouds->rayAttenuation(eye, direction, &hit, &transmission, true)) {
        weight = transmission;
        if (weight < noLight)
            return 0;
    }
    weight = objectTransmission(eye, direction, weight);
    if (weight < noLight)
        return 0;
    if (gHeightBasedFog && gHeightBasedFog->getTransmission(eye, direction, &transmission, true))
        weight *= transmission;
    return weight < noLight ? 0 : weight;
}

} // namespace

LensFlare::~LensFlare()
{
    releaseAll();
}

int LensFlare::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    // Released first, so that creating again does not leave the old buffer, texture or states
    // behind.
    releaseAll();
    device = newDevice;
    // 70% of the viewport height: 480 pixels give a full-size sprite of 336.
    baseSize = int((gCamera ? float(gCamera->viewportHeight) : 0) * 0.7f);
    left = top = 0;
    // Managed, so that the buffer never stands in the way of a device reset.
    HRESULT result =
        device->CreateVertexBuffer(4 * sizeof(FlareVertex), D3DUSAGE_WRITEONLY, flareFormat,
                                   D3DPOOL_MANAGED, &vertexBuffer, nullptr);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating lensflare vertex buffer failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Lensflare mesh created OK", successLevel);
    result = loadTexture(device, textureFile, D3DFMT_UNKNOWN, &texture);
    if (FAILED(result)) {
        LOG_MESSAGE("Loading lensflare texture failed", errorLevel);
        // Releasing on each failure leaves nothing half built.
        releaseAll();
        return result;
    }
    LOG_MESSAGE("Lensflare texture loaded OK", successLevel);
    // The lambda holds its own copy of the pointer.
    IDirect3DTexture9* flareTexture = texture;
    result = states.record(
        device,
        [flareTexture](IDirect3DDevice9* target) {
            target->SetTexture(0, flareTexture);
            target->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
            target->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            target->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            target->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            target->SetRenderState(D3DRS_ZENABLE, FALSE);
            target->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            // The flare lies over the finished scene: the sky's distance fog is not for it.
            target->SetRenderState(D3DRS_FOGENABLE, FALSE);
            target->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            target->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            target->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            target->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            // The sprite's alpha is the texture's alpha times the texture factor that render sets.
            target->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
            target->SetFVF(flareFormat);
        },
        "Ending lensflare state block failed", "Ending lensflare saved state block failed");
    if (FAILED(result)) {
        releaseAll();
        return result;
    }
    LOG_MESSAGE("Lensflare state block created OK", successLevel);
    return 0;
}

int LensFlare::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseAll();
    return 0;
}

void LensFlare::releaseAll()
{
    release(vertexBuffer);
    release(texture);
    states.release();
}

void LensFlare::measure(float dt)
{
    int count = 0;
    const Vec3* points = gSky->sun.getSamplePoints(&count);
    visibility = 0;
    weightedSum = Vec3();
    float weightTotal = 0;
    for (int i = 0; i < count; ++i) {
        const float weight = sampleWeight(points[i], gCamera->eye);
        if (weight <= 0)
            continue;
        weightedSum = weightedSum + points[i] * weight;
        weightTotal += weight;
        // The share of seen samples times the sun's intensity: 4 of 8 samples fully seen under an
        // intensity of 0.8 give 0.4.
        visibility += weight / float(count);
    }
    visibility *= gSky->sun.getIntensity();
    if (visibility >= noLight && weightTotal > 0) {
        // Centre of the seen samples, each weighted by how much light it lets through.
        const Vec3 centre = weightedSum * (1 / weightTotal);
        if (visible) {
            // Eases towards the new measure: at dt 0.05 the position closes 20% of the gap and the
            // intensity 10%.
            position = position + (centre - position) * (4 * dt);
            intensity += (visibility - intensity) * 2 * dt;
        } else {
            // On first appearance the sprite jumps to the centre and starts at half the measured
            // intensity.
            position = centre;
            intensity = visibility * 0.5f;
        }
        visible = true;
    } else {
        visible = false;
        intensity = 0;
    }
    // Intensity 0 gives 30% of baseSize and intensity 1 gives all of it.
    width = height = int((intensity * 0.7f + 0.3f) * float(baseSize));
    // Intensity up to 0.2 leaves the sprite invisible; 0.6 gives an alpha of 0.5 and 1 gives 1.
    alpha = std::max((intensity - 0.2f) * 1.25f, 0.0f);
    D3DXVECTOR3 viewed, projected;
    const D3DXVECTOR3 world(position.x, position.y, position.z);
    D3DXVec3TransformCoord(&viewed, &world, &gCamera->viewMatrix);
    D3DXVec3TransformCoord(&projected, &viewed, &gCamera->projectionMatrix);
    // From the -1..1 range to pixels with y turned downwards: a projected (0,0) lands in the
    // middle of the viewport.
    const float screenX = (projected.x + 1) * float(gCamera->viewportWidth) * 0.5f;
    const float screenY = (1 - (projected.y + 1) * 0.5f) * float(gCamera->viewportHeight);
    // left and top place the sprite centred on the sun.
    left = int(screenX - float(width) * 0.5f);
    top = int(screenY - float(height) * 0.5f);
}

int LensFlare::update()
{
    if (!gCamera || !created(gSky) || !created(gTerrain) || !created(gClouds))
        return 0;
    measure(gTimer ? gTimer->frameTime : 0.0f);
    if (!vertexBuffer)
        return 0;
    void* data = nullptr;
    // Offsets and size 0 lock the whole buffer.
    const HRESULT result = vertexBuffer->Lock(0, 0, &data, 0);
    if (FAILED(result)) {
        LOG_MESSAGE("Locking lens flare vertex buffer failed", errorLevel);
        return result;
    }
    const float x0 = float(left), y0 = float(top);
    const float x1 = float(left + width), y1 = float(top + height);
    const std::array<FlareVertex, 4> quad = {
        {{x0, y0, 1, 1, 0, 0}, {x0, y1, 1, 1, 0, 1}, {x1, y0, 1, 1, 1, 0}, {x1, y1, 1, 1, 1, 1}}};
    std::memcpy(data, quad.data(), sizeof quad);
    vertexBuffer->Unlock();
    return 0;
}

int LensFlare::render()
{
    if (!visible || !states.recorded())
        return 0;
    states.begin();
    device->SetStreamSource(0, vertexBuffer, 0, sizeof(FlareVertex));
    // Alpha 0.5 gives 127, so the factor is 0x7FFFFFFF: white, at half alpha.
    const DWORD alphaByte = DWORD(int(alpha * 255)) & 0xFF;
    device->SetRenderState(D3DRS_TEXTUREFACTOR, (alphaByte << 24) | 0x00FFFFFF);
    const HRESULT result = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // The device's states come back also after a failed draw.
    states.end();
    if (FAILED(result)) {
        LOG_MESSAGE("Rendering lens flare failed", errorLevel);
        return result;
    }
    return 0;
}
