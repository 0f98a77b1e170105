/*
 * Creates and draws the sky: the gradient dome, the sun, the moon, the stars and the device's
 * linear fog. createGeometry reads SkySettings, sets the fog, and builds the members and then the
 * dome in order; on any failure it calls destroyGeometry. renderDome draws the dome and then the
 * stars, sun and moon, optionally under a replaced view and projection that KeptTransform
 * restores. renderToCubeMap uses renderDome to draw all six faces.
 */
#include "engine/sky/sky.h"

#include "data/log.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/config.h"
#include "engine/sky/skydome.h"
#include "engine/sky/skysprite.h"
#include "engine/sky/sunpath.h"
#include "engine/terrain/terrain.h"

#include <bit>
#include <numbers>

Sky* gSky = nullptr;

float visibilityLimit()
{
    // The fog end plus 10. Without a sky it uses the default settings' fog end.
    return (gSky ? gSky->fogEnd : SkySettings().fogEnd) + 10;
}

namespace {

constexpr int errorLevel = 32;
constexpr int successLevel = 18;

int terrainSize()
{
    return gTerrain ? gTerrain->size : 0;
}

void setDomeStates(IDirect3DDevice9* device, const D3DXMATRIX& world)
{
    device->SetFVF(domeVertexFormat);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device->SetTransform(D3DTS_WORLD, &world);
    // The dome is drawn without distance fog.
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
}

// Restores the device's view and projection that renderDome replaced.
class KeptTransform
{
public:
    // A null matrix replaces nothing, so the destructor then restores nothing.
    KeptTransform(IDirect3DDevice9* device, D3DTRANSFORMSTATETYPE type, const D3DXMATRIX* matrix)
        : device(device), type(type), replaced(matrix != nullptr)
    {
        if (!replaced)
            return;
        device->GetTransform(type, &kept);
        device->SetTransform(type, matrix);
    }
    ~KeptTransform()
    {
        if (replaced)
            device->SetTransform(type, &kept);
    }
    KeptTransform(const KeptTransform&) = delete;
    KeptTransform& operator=(const KeptTransform&) = delete;

private:
    IDirect3DDevice9* device;
    D3DTRANSFORMSTATETYPE type;
    bool replaced;
    D3DMATRIX kept{};
};

} // namespace

Sky::Sky() : Module("Sky")
{
    D3DXMatrixIdentity(&domeWorld);
    const SkySettings defaults;
    fromColour = defaults.fromColour;
    toColour = defaults.toColour;
    ambientColour = defaults.ambientColour;
    diffuseColour = defaults.diffuseColour;
    gSky = this;
}

Sky::~Sky()
{
    gSky = nullptr;
    release(domeVertexBuffer);
}

int Sky::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    radius = defaultRadius;
    SkySettings settings;
    settings.read(gConfig ? gConfig->engineFolder() : std::string("."), terrainSize());
    fromColour = settings.fromColour;
    toColour = settings.toColour;
    ambientColour = settings.ambientColour;
    diffuseColour = settings.diffuseColour;
    fogStart = settings.fogStart;
    fogEnd = settings.fogEnd;
    // Must follow the reads above, because it takes fromColour and both fog distances from them.
    setFog();

    const int result = createMembers(settings);
    if (FAILED(result)) {
        // Releases whatever members were made before the failure.
        destroyGeometry();
        return result;
    }
    return Module::createGeometry(device);
}

void Sky::setFog()
{
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR(fromColour));
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    // The fog distances travel in the render state's DWORD as the bits of the float.
    device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<DWORD>(fogStart));
    device->SetRenderState(D3DRS_FOGEND, std::bit_cast<DWORD>(fogEnd));
}

int Sky::createMembers(const SkySettings& settings)
{
    // Members are made in order sun, moon, stars, dome; each one's failure is logged and returned
    // before the next is tried.
    const SunPath path(settings.time, settings.sunDirection, radius);
    int result = sun.createGeometry(device, path.sun, diffuseColour, path.day, path.intensity);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating sun failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Sun created OK", successLevel);
    result = moon.createGeometry(device, path.moon, settings.time);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating moon failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Moon created OK", successLevel);
    result = stars.createGeometry(device, radius, settings.time,
                                  float(settings.sunDirection) * radiansPerDegree);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating stars failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Stars created OK", successLevel);
    result = createDome(domeAzimuthStep, domePolarStep, path.sun);
    if (FAILED(result)) {
        LOG_MESSAGE("Generating Sky Dome failed", errorLevel);
        return result;
    }
    LOG_MESSAGE("Sky dome created OK", successLevel);
    return 0;
}

// The sun's glow is centred on the sun's place relative to the dome, as the dome's vertices are.
int Sky::createDome(int azimuthStep, int polarStep, const Vec3& sunPosition)
{
    SkyDome dome;
    dome.radius = radius;
    dome.zenithColour = toColour;
    dome.horizonColour = fromColour;
    dome.sunColour = diffuseColour;
    dome.sun = sunPosition;
    dome.fogEnd = fogEnd;
    dome.maxHeight = gTerrain ? gTerrain->getMaxHeight() : 0;
    const std::vector<DomeVertex> vertices = dome.build(azimuthStep, polarStep);
    // Kept for the draw call, which draws vertexCount - 2 triangles of the strip.
    vertexCount = int(vertices.size());

    release(domeVertexBuffer);
    const HRESULT result = createSkyVertexBuffer(
        device, vertices.data(), UINT(vertices.size() * sizeof(DomeVertex)), domeVertexFormat,
        "Creating vertex buffer failed", "Locking vertex buffer failed", &domeVertexBuffer);
    if (FAILED(result))
        return result;

    // The dome is centred over the landscape. For example, size 256 gives 128.5 in x and z.
    const float centre = float(terrainSize() + 1) * 0.5f;
    D3DXMatrixTranslation(&domeWorld, centre, 0, centre);
    return domeStates.record(
        device, [this](IDirect3DDevice9* target) { setDomeStates(target, domeWorld); },
        "Ending state block failed", "Ending saved state block failed");
}

int Sky::destroyGeometry()
{
    FUNCTION_LOGGER("destroyGeometry()");
    sun.destroyGeometry();
    moon.destroyGeometry();
    stars.destroyGeometry();
    release(domeVertexBuffer);
    domeStates.release();
    vertexCount = 0;
    return Module::destroyGeometry();
}

int Sky::update()
{
    stars.update();
    return Module::update();
}

int Sky::render(int pass)
{
    // The dome draws nothing into the depth pass.
    if (pass == depthPass)
        return 0;
    return renderDome(nullptr, nullptr);
}

int Sky::renderDome(const D3DXMATRIX* view, const D3DXMATRIX* projection)
{
    if (!domeVertexBuffer)
        return 0;
    // Both replacements stay active until the function returns, so the stars, sun and moon are
    // drawn under them too.
    const KeptTransform keptView(device, D3DTS_VIEW, view);
    const KeptTransform keptProjection(device, D3DTS_PROJECTION, projection);
    domeStates.begin();
    device->SetStreamSource(0, domeVertexBuffer, 0, sizeof(DomeVertex));
    int result = device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, UINT(vertexCount - 2));
    domeStates.end();
    if (FAILED(result)) {
        LOG_MESSAGE("Rendering sky dome failed", errorLevel);
        return result;
    }
    result = stars.render();
    if (SUCCEEDED(result))
        result = sun.render();
    if (SUCCEEDED(result))
        result = moon.render();
    return result;
}

int Sky::renderToCubeMap(ID3DXRenderToEnvMap* envMap)
{
    const float centre = float(terrainSize() + 1) * 0.5f;
    D3DXMATRIX projection;
    // A 90-degree field of view with aspect 1 makes each face exactly one side of the cube, seen
    // from the landscape's centre at height 0.
    D3DXMatrixPerspectiveFovLH(&projection, std::numbers::pi_v<float> / 2, 1, 0.5f, 100000);
    const D3DXVECTOR3 eye(centre, 0, centre);
    for (int face = 0; face < 6; ++face) {
        // Switches envMap to this face before drawing it; envMap's scene must already be begun by
        // the caller.
        int result = envMap->Face(D3DCUBEMAP_FACES(face), 0);
        if (FAILED(result))
            return result;
        const D3DXMATRIX view = cubeFaceViewMatrix(face, eye);
        result = renderDome(&view, &projection);
        if (FAILED(result))
            return result;
    }
    return 0;
}
