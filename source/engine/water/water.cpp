/*
 * Drives the sea and the rivers as one module. createGeometry reads the settings, loads the shared
 * textures and builds the sea before the rivers, which take the sea level. update and render go to
 * the rivers first and then the sea, and any failure stops the chain before the base module's
 * step. The textures are released on destroy, on a failed creation and in the destructor.
 */
#include "engine/water/water.h"

#include "data/log.h"
#include "engine/camera/camera.h"
#include "engine/common/enginehelpers.h"
#include "engine/common/release.h"
#include "engine/config.h"
#include "engine/terrain/terrain.h"
#include "engine/timer.h"

#include <algorithm>

Water* gWater = nullptr;

namespace {

constexpr int errorLevel = 32;
constexpr const char* waterPicture = "./enginefiles/water.jpg";

} // namespace

Water::Water() : Module("Water")
{
    // The sea reaches the rivers through this pointer; both are members of this object, so the
    // pointer lives exactly as long as the sea does.
    sea.rivers = &rivers;
    gWater = this;
}

Water::~Water()
{
    releaseTextures();
    gWater = nullptr;
}

int Water::createGeometry(IDirect3DDevice9* newDevice)
{
    FUNCTION_LOGGER("createGeometry()");
    device = newDevice;
    // Reset to the defaults first, so a key missing from this landscape's file does not keep the
    // previous landscape's value.
    settings = WaterSettings();
    settings.load(gConfig->engineFolder() + "/water.txt");
    int result = createTextures();
    if (FAILED(result))
        return result;
    result = sea.createGeometry(device, settings.reflection, settings.transparencyFactor,
                                settings.colour, waterLightMap, waterTexture);
    // Each failure undoes what came before it in reverse order, so a failed creation leaves
    // neither textures nor a sea behind.
    if (FAILED(result)) {
        LOG_MESSAGE("Creating sea failed", errorLevel);
        releaseTextures();
        return result;
    }
    result =
        rivers.createGeometry(device, sea.level, settings.reflection, settings.transparencyFactor,
                              settings.colour, waterLightMap, waterTexture);
    if (FAILED(result)) {
        LOG_MESSAGE("Creating rivers failed", errorLevel);
        sea.destroyGeometry();
        releaseTextures();
        return result;
    }
    // Marked created first: the camera clamps to the water only once it has its geometry.
    result = Module::createGeometry(device);
    if (gCamera)
        gCamera->moveStep(0, 0, 0);
    return result;
}

int Water::createTextures()
{
    // The picture texture is loaded only when reflection is off, and its failure fails the whole
    // creation.
    if (!gConfig->waterReflection) {
        const HRESULT result = loadTexture(device, waterPicture, D3DFMT_UNKNOWN, &waterTexture);
        if (FAILED(result)) {
            release(waterTexture);
            LOG_MESSAGE("Loading water texture failed", errorLevel);
            return result;
        }
    }
    const std::string lightMap = gConfig->engineFolder() + "/waterlightmap.jpg";
    // A missing light map is tolerated: the pointer is released and 0 is still returned.
    if (FAILED(loadTexture(device, lightMap.c_str(), D3DFMT_UNKNOWN, &waterLightMap)))
        release(waterLightMap);
    return 0;
}

void Water::releaseTextures()
{
    release(waterLightMap);
    release(waterTexture);
}

int Water::destroyGeometry()
{
    releaseTextures();
    int result = sea.destroyGeometry();
    // The rivers are destroyed only after the sea succeeded, and the base module's step runs only
    // when both did.
    if (SUCCEEDED(result))
        result = rivers.destroyGeometry();
    if (FAILED(result))
        return result;
    return Module::destroyGeometry();
}

int Water::update()
{
    // Without a timer the water advances by 0 seconds.
    const float elapsed = gTimer ? gTimer->gameFrameTime : 0.0f;
    int result = rivers.update(elapsed);
    if (SUCCEEDED(result))
        result = sea.update(elapsed);
    if (FAILED(result))
        return result;
    return Module::update();
}

int Water::render(int pass)
{
    int result = rivers.render(pass);
    if (SUCCEEDED(result))
        result = sea.render(pass);
    if (FAILED(result))
        return result;
    return Module::render(pass);
}

float Water::getWaterHeight(float x, float z) const
{
    // A sea level of 10 with a river surface of 12 gives 12; a river surface of 8 gives 10.
    return std::max(rivers.waterHeightAt(x, z), sea.level);
}

void Water::enable()
{
    sea.enabled = true;
    rivers.enabled = true;
}

void Water::disable()
{
    sea.enabled = false;
    rivers.enabled = false;
}

void Water::enableWireframe()
{
    sea.wireframe = true;
    rivers.wireframe = true;
}

void Water::disableWireframe()
{
    sea.wireframe = false;
    rivers.wireframe = false;
}
