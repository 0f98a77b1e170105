/*
 * Builds a layer of fog between two horizontal planes and lays it over the finished frame.
 * createGeometry reads the settings and then makes two render targets of the back buffer's size, a
 * render-to-surface object, two pixel shaders, a large square and a full-screen quad; if any step
 * fails, everything made so far is released. On each update, the near plane is classified against
 * the slab and the exit depths are drawn into lowerLayerTexture. Those are combined with the depth
 * module's texture into the fog-end depths in higherLayerTexture, and then lowerLayerTexture is
 * overwritten with the entry depths. render blends the final shader's result over the frame, and
 * getTransmission works out the same slab's opacity along a line on the CPU.
 */
#include "engine/postprocessing/heightbasedfog.h"

#include "data/log.h"
#include "data/settingsfile.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/filledvertexbuffer.h"
#include "engine/common/release.h"
#include "engine/config.h"
#include "engine/postprocessing/depth.h"
#include "engine/postprocessing/postprocessinghelpers.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

HeightBasedFog* gHeightBasedFog = nullptr;

namespace {

constexpr int errorLevel = 32;
constexpr int successLevel = 18;
constexpr int noticeLevel = 20;
constexpr const char* backShaderFile = "./enginefiles/shaders/heightBasedFogBack.psh";
constexpr const char* finalShaderFile = "./enginefiles/shaders/heightBasedFogFinal.psh";
// Every target is cleared to this, with its depth and stencil, before planes or the quad are
// drawn, so pixels that no plane covers keep every channel at its maximum.
constexpr D3DCOLOR clearWhite = 0xFFFFFFFF;
constexpr D3DCOLOR clearInside = 0x00000000; // depth 0: the camera is inside the fog
// How much light one unit of fog of density 1 takes away.
constexpr float opacityPerUnit = 0.3f;

// A vertex of the fog square. Its position is moved to a plane's height by that plane's transform,
// and its texture coordinates are all 0.
struct LayerVertex
{
    float x, y, z;
    float u, v;
};
constexpr DWORD layerFormat = D3DFVF_XYZ | D3DFVF_TEX1;

// A vertex of the full-screen quad in screen pixels with rhw 1. It carries the same texture
// coordinates twice, one set for each of the two samplers.
struct QuadVertex
{
    float x, y, z, rhw;
    float u0, v0, u1, v1;
};
constexpr DWORD quadFormat = D3DFVF_XYZRHW | D3DFVF_TEX2;

// Logs message under this file's name with the caller's line and returns result unchanged, so
// callers can write return failWith(...).
int failWith(int result, const char* message, int line)
{
    gLog->message(__FILE__, line, message, errorLevel);
    return result;
}

// Writes threshold into the w of pixel shader constant register 1 and leaves x, y and z at 0.
// drawFogEnd sets 0.5 for its own pass and 1 afterwards.
void setBackThreshold(IDirect3DDevice9* device, float threshold)
{
    const float constant[4] = {0, 0, 0, threshold};
    device->SetPixelShaderConstantF(1, constant, 1);
}

// Renders draw into level 0 of target through the render-to-surface object; the scene is ended
// and the surface released also when draw fails.
int renderInto(ID3DXRenderToSurface* renderer, IDirect3DTexture9* target,
               const std::function<int()>& draw)
{
    IDirect3DSurface9* surface = nullptr;
    HRESULT result = target->GetSurfaceLevel(0, &surface);
    if (FAILED(result))
        return failWith(result, "Retrieving surface level failed", __LINE__);
    result = renderer->BeginScene(surface, nullptr);
    if (FAILED(result)) {
        release(surface);
        return failWith(result, "Beginning scene failed", __LINE__);
    }
    const int drawn = draw();
    // EndScene and the surface release run even when draw failed, so the object never stays inside
    // a scene. A failure from draw is reported ahead of one from EndScene.
    result = renderer->EndScene(D3DX_FILTER_NONE);
    release(surface);
    if (FAILED(drawn))
        return drawn;
    if (FAILED(result))
        return failWith(result, "Ending scene failed", __LINE__);
    return 0;
}

} // namespace

HeightBasedFog::HeightBasedFog() : Module("HeightBasedFog")
{
    // Identity until classifyCamera writes the real plane heights.
    D3DXMatrixIdentity(&lowerPlaneTransform);
    D3DXMatrixIdentity(&higherPlaneTransform);
    gHeightBasedFog = this;
}

HeightBasedFog::~HeightBasedFog()
{
    releaseAll();
    if (gHeightBasedFog == this)
        gHeightBasedFog = nullptr;
}

// The Module override creates in normal mode and calls Module::createGeometry only if that
// creation succeeded.
int HeightBasedFog::createGeometry(IDirect3DDevice9* newDevice)
{
    const int result = createGeometry(newDevice, false);
    if (FAILED(result))
        return result;
    return Module::createGeometry(newDevice);
}

int HeightBasedFog::createGeometry(IDirect3DDevice9* newDevice, bool newGeneratorMode)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    generatorMode = newGeneratorMode;
    // readSettings can switch enabled on, but only outside generator mode, which is why
    // generatorMode is stored first.
    readSettings();
    // Without a working depth pass there is nothing to lay the fog over.
    if (enabled && (!gDepth || (gDepth->created == 1 && gDepth->isOutOfOrder()))) {
        LOG_MESSAGE("Height based fog disabled because depth rendering out of order", successLevel);
        enabled = false;
    }
    if (!enabled)
        return 0;
    // What a failed creation made goes again: default-pool resources would block a reset.
    const int result = createResources();
    if (FAILED(result))
        releaseAll();
    return result;
}

int HeightBasedFog::createResources()
{
    // The order is targets, the fog colour constant, the final shader with its quad and states,
    // then the back shader with the square. The first failure returns at once and createGeometry
    // releases the partial set.
    int result = createTargets();
    if (FAILED(result))
        return result;
    // Register 0 gets the sky's fog colour in x, y and z and the density in w; without a sky, the
    // register is not written here.
    if (gSky) {
        const D3DXCOLOR colour = gSky->getFogColor();
        const float constant[4] = {colour.r, colour.g, colour.b, density};
        device->SetPixelShaderConstantF(0, constant, 1);
    }
    result = setupPostProcessing();
    if (FAILED(result))
        return result;
    LOG_MESSAGE("Post processing stuff created OK", successLevel);
    result = setupFogLayers();
    if (FAILED(result))
        return result;
    LOG_MESSAGE("Fog layers created OK", successLevel);
    return 0;
}

// A missing config, file or key leaves the current value in place.
void HeightBasedFog::readSettings()
{
    if (!gConfig)
        return;
    SettingsFile file;
    if (!file.open(gConfig->engineFolder() + "/heightbasedfog.txt", SettingsFile::ModeRead))
        return;
    int value = 0;
    // Altitudes need the terrain's height range; without a terrain they keep their values.
    if (gTerrain && file.readInt("lowerLayer", &value))
        lowerLayerHeight = gTerrain->metersToUnits(float(value), true);
    if (gTerrain && file.readInt("higherLayer", &value))
        higherLayerHeight = gTerrain->metersToUnits(float(value), true);
    // The file gives density in hundredths, so 50 becomes 0.5. A value of 0 or below still stores
    // the density but leaves enabled as it was.
    if (file.readInt("density", &value)) {
        if (value > 0 && gConfig->heightBasedFog && !generatorMode) {
            enabled = true;
            if (gDepth)
                gDepth->requestDepth();
        }
        density = float(value) * 0.01f;
    }
    file.close();
}

// Both targets and the render-to-surface object take the back buffer's width, height and format,
// so their texels match the frame's pixels. The render-to-surface object also gets a D24S8
// depth-stencil surface.
int HeightBasedFog::createTargets()
{
    D3DSURFACE_DESC description{};
    HRESULT result = getBackBufferDescription(device, &description);
    if (FAILED(result))
        return result;
    const UINT width = description.Width;
    const UINT height = description.Height;
    const D3DFORMAT format = description.Format;
    result = D3DXCreateTexture(device, width, height, 1, D3DUSAGE_RENDERTARGET, format,
                               D3DPOOL_DEFAULT, &lowerLayerTexture);
    if (FAILED(result))
        return failWith(result, "Creating lower fog layer texture failed", __LINE__);
    result = D3DXCreateTexture(device, width, height, 1, D3DUSAGE_RENDERTARGET, format,
                               D3DPOOL_DEFAULT, &higherLayerTexture);
    if (FAILED(result))
        return failWith(result, "Creating higher fog layer texture failed", __LINE__);
    result = D3DXCreateRenderToSurface(device, width, height, format, TRUE, D3DFMT_D24S8,
                                       &renderToSurface);
    if (FAILED(result))
        return failWith(result, "Creating 'render to surface' failed", __LINE__);
    LOG_MESSAGE("Textures created OK", successLevel);
    return 0;
}

int HeightBasedFog::setupPostProcessing()
{
    HRESULT result = loadPixelShader(device, finalShaderFile, &finalShader);
    if (FAILED(result))
        return failWith(result, "Loading pixel shader failed", __LINE__);
    // The quad spans the camera's viewport. Without a camera, all four corners sit at the origin.
    const float width = float(gCamera ? gCamera->viewportWidth : 0);
    const float height = float(gCamera ? gCamera->viewportHeight : 0);
    // The vertices are in strip order: top left, bottom left, top right, bottom right. Both
    // coordinate sets run from 0 to 1 across the screen.
    const std::array<QuadVertex, 4> quad = {{{0, 0, 1, 1, 0, 0, 0, 0},
                                             {0, height, 1, 1, 0, 1, 0, 1},
                                             {width, 0, 1, 1, 1, 0, 1, 0},
                                             {width, height, 1, 1, 1, 1, 1, 1}}};
    result =
        createFilledVertexBuffer(device, quad.data(), sizeof quad, quadFormat, &quadVertexBuffer);
    if (FAILED(result))
        return result;
    LOG_MESSAGE("Post processing mesh created OK", successLevel);
    // Recorded once and replayed around each quad draw by begin and end: source-alpha blending
    // over the frame, no depth test or depth writes, and samplers 0 to 2 inclusive set to point
    // sampling.
    result = postProcessingStates.record(
        device,
        [](IDirect3DDevice9* target) {
            target->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            target->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            target->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            target->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            // Pixels whose alpha is below 4 out of 255 are discarded, so nearly clear fog leaves
            // the frame untouched.
            target->SetRenderState(D3DRS_ALPHAREF, 4);
            target->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
            target->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
            target->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
            target->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
            // The sky leaves its distance fog on; on these quads it would shift the encoded
            // depths and the composite towards the fog colour.
            target->SetRenderState(D3DRS_FOGENABLE, FALSE);
            target->SetFVF(quadFormat);
            setPointSampling(target, 0, 2);
        },
        "Ending state block failed", "Ending saved state block failed");
    if (FAILED(result))
        return result;
    LOG_MESSAGE("Post processing state block created OK", successLevel);
    return 0;
}

int HeightBasedFog::setupFogLayers()
{
    HRESULT result = loadPixelShader(device, backShaderFile, &backShader);
    if (FAILED(result))
        return failWith(result, "Loading pixel shader failed", __LINE__);
    // The square covers the 3 x 3 copies of the landscape with a margin.
    const float s = float((gTerrain ? gTerrain->size : 0) + 2);
    // The square lies at height 0; each plane transform translates it to that plane's y.
    const std::array<LayerVertex, 4> square = {
        {{-s, 0, -s, 0, 0}, {-s, 0, 2 * s, 0, 0}, {2 * s, 0, -s, 0, 0}, {2 * s, 0, 2 * s, 0, 0}}};
    result = createFilledVertexBuffer(device, square.data(), sizeof square, layerFormat,
                                      &layerVertexBuffer);
    if (FAILED(result))
        return result;
    LOG_MESSAGE("Fog layer mesh created OK", successLevel);
    // Sets the plane transforms before the first update draws them.
    classifyCamera();
    // Borrows the depth module's state pair; resourcesMade checks that it is recorded before any
    // draw.
    depthStates = &gDepth->depthStates();
    return 0;
}

int HeightBasedFog::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    releaseAll();
    return Module::destroyGeometry();
}

// Runs both on destruction and after a failed creation. depthStates is only forgotten, not
// released, because the depth module owns it.
void HeightBasedFog::releaseAll()
{
    release(renderToSurface);
    release(lowerLayerTexture);
    release(higherLayerTexture);
    release(layerVertexBuffer);
    release(quadVertexBuffer);
    postProcessingStates.release();
    release(backShader);
    release(finalShader);
    depthStates = nullptr;
}

// Drawing needs this module's states and the depth module's states to be recorded, and the depth
// texture to exist.
bool HeightBasedFog::resourcesMade() const
{
    return postProcessingStates.recorded() && depthStates && depthStates->recorded() && gDepth &&
           gDepth->depthTexture();
}

void HeightBasedFog::enable()
{
    // Generator mode never draws, so it cannot be switched on from here.
    if (generatorMode || !resourcesMade()) {
        LOG_MESSAGE("Height based fog not available", noticeLevel);
        return;
    }
    enabled = true;
    gDepth->requestDepth();
}

void HeightBasedFog::disable()
{
    enabled = false;
    if (gDepth)
        gDepth->requestDepth();
}

int HeightBasedFog::classifyCamera()
{
    float lowest = 0;
    float highest = 0;
    if (gCamera) {
        Vec3 forward, up, right;
        vec3Normalize(&forward, &gCamera->forward);
        vec3Normalize(&up, &gCamera->up);
        vec3Normalize(&right, &gCamera->right);
        const float nearDistance = gCamera->nearPlane;
        // For example, a near distance of 1 and a field of view of pi/2 give halfHeight 1; with an
        // aspect of 1.333, halfWidth is 1.333. A level camera at eye.y 10 with up.y 1 and right.y
        // 0 then has corners at 11, 11, 9 and 9.
        const float halfHeight = nearDistance * std::tan(gCamera->fieldOfView / 2);
        const float halfWidth = gCamera->aspect * halfHeight;
        const float middle = gCamera->eye.y + nearDistance * forward.y;
        const float corners[4] = {middle + halfHeight * up.y + halfWidth * right.y,
                                  middle + halfHeight * up.y - halfWidth * right.y,
                                  middle - halfHeight * up.y + halfWidth * right.y,
                                  middle - halfHeight * up.y - halfWidth * right.y};
        // Without a camera, lowest and highest both stay 0, so the near plane is treated as a flat
        // plane at height 0.
        lowest = *std::min_element(std::begin(corners), std::end(corners));
        highest = *std::max_element(std::begin(corners), std::end(corners));
    }
    float lowerPlane = 0;
    float higherPlane = 0;
    const int side = classifyNearPlane(lowest, highest, lowerLayerHeight, higherLayerHeight,
                                       &lowerPlane, &higherPlane);
    // The translations place the square at each plane's height, as possibly moved by
    // classifyNearPlane.
    D3DXMatrixTranslation(&lowerPlaneTransform, 0, lowerPlane, 0);
    D3DXMatrixTranslation(&higherPlaneTransform, 0, higherPlane, 0);
    return side;
}

int HeightBasedFog::classifyNearPlane(float lo, float hi, float lower, float higher,
                                      float* lowerPlane, float* higherPlane)
{
    *lowerPlane = lower;
    *higherPlane = higher;
    // For example, with lower 0, higher 20, lo 15 and hi 30: 10 units lie above the higher plane
    // and 5 below, so that plane moves down to 15 and the camera counts as above.
    if (lower < lo && lo < higher && higher < hi) {
        // The near plane cuts the higher plane from inside.
        if (hi - higher > higher - lo) {
            *higherPlane = lo;
            return above;
        }
        *higherPlane = hi;
        return inside;
    }
    // For example, with lo -5, hi 5, lower 0 and higher 20: 5 units lie on each side, the
    // comparison is not greater, so the lower plane moves up to 5 and the camera counts as below.
    if (lo < lower && lower < hi && hi < higher) {
        // It cuts the lower plane from inside.
        if (hi - lower > lower - lo) {
            *lowerPlane = lo;
            return inside;
        }
        *lowerPlane = hi;
        return below;
    }
    // For example, lo -5 and hi 30 against 0 and 20: both planes move to the near plane's
    // extremes, and the camera is inside.
    if (lo < lower && lo < higher && hi > lower && hi > higher) {
        // It spans the whole slab.
        *lowerPlane = lo;
        *higherPlane = hi;
        return inside;
    }
    // Only reached when no strict case above held, including equalities such as lo == lower.
    if (lo > higher)
        return above;
    if (lower > hi)
        return below;
    // A near plane that only touches a plane, or lies between the two planes, counts as inside.
    return inside;
}

bool HeightBasedFog::getTransmission(const Vec3& origin, const Vec3& direction, float* transmission,
                                     bool segmentOnly) const
{
    // Off while the fog is off, except in generator mode; in that case transmission is not
    // written.
    if (!enabled && !generatorMode)
        return false;
    *transmission = 1;
    // Each point's y is its plane's height; the intersections fill in only x and z.
    Vec3 lowerPoint{0, lowerLayerHeight, 0};
    Vec3 higherPoint{0, higherLayerHeight, 0};
    if (!intersectHorizontalPlane(origin, direction, &lowerPoint.x, lowerLayerHeight,
                                  &lowerPoint.z) ||
        !intersectHorizontalPlane(origin, direction, &higherPoint.x, higherLayerHeight,
                                  &higherPoint.z))
        return false;
    if (segmentOnly) {
        const Vec3 end = origin + direction;
        // The parameters t at which the line meets each plane: t = 0 is the origin and t = 1 is
        // the end. Meeting points outside that range are clamped to the nearer end of the segment.
        const float lowerAt = (lowerLayerHeight - origin.y) / direction.y;
        const float higherAt = (higherLayerHeight - origin.y) / direction.y;
        const bool lowerAtOrigin = lowerAt < 0;
        const bool lowerAtEnd = lowerAt > 1;
        if (lowerAtOrigin)
            lowerPoint = origin;
        else if (lowerAtEnd)
            lowerPoint = end;
        if (higherAt < 0) {
            // Both planes are met before the origin, so the segment lies beyond the slab and
            // misses it; the same holds at 395 for both planes met after the end.
            if (lowerAtOrigin)
                return false;
            higherPoint = origin;
        } else if (higherAt > 1) {
            if (lowerAtEnd)
                return false;
            higherPoint = end;
        }
    }
    // Also rejects a stretch whose two points lie at the same height.
    if (!(higherPoint.y > lowerPoint.y))
        return false;
    // For example, at density 0.5 a 2-unit stretch gives opacity 2 × 0.5 × 0.3 = 0.3 and
    // transmission 0.7. A 10-unit stretch gives 1.5, which is clamped to 1, so transmission is 0.
    const float opacity =
        std::clamp(vec3Length(higherPoint - lowerPoint) * density * opacityPerUnit, 0.0f, 1.0f);
    *transmission = 1 - opacity;
    return true;
}

int HeightBasedFog::update()
{
    if (!enabled || !resourcesMade())
        return 0;
    const int side = classifyCamera();
    // drawEntryDepth overwrites lowerLayerTexture, so it must come after drawFogEnd has read the
    // exit depths from it.
    int result = drawExitDepth(side);
    if (SUCCEEDED(result))
        result = drawFogEnd();
    if (SUCCEEDED(result))
        result = drawEntryDepth(side);
    return result;
}

// Where each view ray leaves the slab: the nearer of the planes behind the camera's side.
int HeightBasedFog::drawExitDepth(int side)
{
    depthStates->begin();
    const int result = renderInto(renderToSurface, lowerLayerTexture, [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, clearWhite,
                      1.0f, 0);
        device->SetStreamSource(0, layerVertexBuffer, 0, sizeof(LayerVertex));
        // Above draws only the lower plane, below only the higher plane, and inside draws both
        // into the same target.
        if (side == above || side == inside) {
            const int drawn =
                drawPlane(lowerPlaneTransform, "Rendering lower fog layer failed", __LINE__);
            if (FAILED(drawn))
                return drawn;
        }
        if (side == inside || side == below)
            return drawPlane(higherPlaneTransform, "Rendering higher fog layer failed", __LINE__);
        return 0;
    });
    depthStates->end();
    return result;
}

// Where the fog stops along each view ray: the scene or the slab's exit, whichever is nearer.
int HeightBasedFog::drawFogEnd()
{
    postProcessingStates.begin();
    const int result = renderInto(renderToSurface, higherLayerTexture, [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, clearWhite,
                      1.0f, 0);
        // Sampler 0 holds the scene's depth and sampler 1 the exit depths. The threshold of 0.5
        // applies to this pass only and goes back to 1 once the states are ended.
        device->SetPixelShader(backShader);
        device->SetTexture(0, gDepth->depthTexture());
        device->SetTexture(1, lowerLayerTexture);
        setBackThreshold(device, 0.5f);
        const int drawn = drawQuad(__LINE__);
        device->SetPixelShader(nullptr);
        device->SetTexture(0, nullptr);
        device->SetTexture(1, nullptr);
        return drawn;
    });
    postProcessingStates.end();
    setBackThreshold(device, 1);
    return result;
}

// Where each view ray enters the slab; 0 everywhere while the camera is inside it.
int HeightBasedFog::drawEntryDepth(int side)
{
    depthStates->begin();
    const int result = renderInto(renderToSurface, lowerLayerTexture, [&] {
        // With the camera inside the slab the fog starts at the camera, so the whole target is
        // cleared to 0 and no plane is drawn.
        if (side == inside) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                          clearInside, 1.0f, 0);
            return 0;
        }
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, clearWhite,
                      1.0f, 0);
        device->SetStreamSource(0, layerVertexBuffer, 0, sizeof(LayerVertex));
        // From above, rays enter through the higher plane; from below, they enter through the
        // lower one.
        if (side == above)
            return drawPlane(higherPlaneTransform, "Rendering higher fog layer failed", __LINE__);
        return drawPlane(lowerPlaneTransform, "Rendering lower fog layer failed", __LINE__);
    });
    depthStates->end();
    return result;
}

int HeightBasedFog::drawPlane(const D3DXMATRIX& transform, const char* failure, int line)
{
    setWorldTransform(device, transform, true);
    // Two triangles of the strip cover the square placed by transform.
    const HRESULT result = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    if (FAILED(result))
        return failWith(result, failure, line);
    return 0;
}

// The full-screen quad of pre-transformed vertices, drawn by the pixel shader set alone.
int HeightBasedFog::drawQuad(int line)
{
    // A null vertex shader lets the pre-transformed vertices go straight to the pixel shader.
    device->SetVertexShader(nullptr);
    device->SetStreamSource(0, quadVertexBuffer, 0, sizeof(QuadVertex));
    const HRESULT result = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    if (FAILED(result))
        return failWith(result, "Rendering post processing quad failed", line);
    return 0;
}

int HeightBasedFog::render(int)
{
    if (!enabled || !resourcesMade())
        return 0;
    postProcessingStates.begin();
    device->SetPixelShader(finalShader);
    // Sampler 0 is the fog-end depth and sampler 1 the entry depth, both drawn by the last update.
    device->SetTexture(0, higherLayerTexture);
    device->SetTexture(1, lowerLayerTexture);
    const std::array<float, 4>& decode = Depth::decodeConstant;
    const float scale = density * 256;
    // The depth module's decode factors are scaled in x, y and z by density × 256, while w is
    // passed unchanged. For example, density 0.5 gives a scale of 128.
    const float constant[4] = {decode[0] * scale, decode[1] * scale, decode[2] * scale, decode[3]};
    device->SetPixelShaderConstantF(3, constant, 1);
    const int result = drawQuad(__LINE__);
    device->SetPixelShader(nullptr);
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    postProcessingStates.end();
    return result;
}
