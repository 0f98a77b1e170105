/*
 * Sets up a small engine for one lightmap run. The constructor records the global Terrain, Config,
 * Sky, HeightBasedFog and Objects pointers and points gTerrain at the given terrain. create builds
 * a windowed device and then the modules in order, and release tears them down and restores the
 * recorded pointers. release runs on each failure in create and again from the destructor. Because
 * it clears each member after freeing it, a second call only reassigns the globals.
 */
#include "engine/lightmap/lightmapengineobjects.h"

#include "data/log.h"
#include "engine/config.h"
#include "engine/objects/objects.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"

namespace {

constexpr int errorLevel = 32;

} // namespace

LightmapEngineObjects::LightmapEngineObjects(Terrain* terrain)
    : previousTerrain(gTerrain), previousConfig(gConfig), previousSky(gSky),
      previousFog(gHeightBasedFog), previousObjects(gObjects)
{
    gTerrain = terrain;
}

LightmapEngineObjects::~LightmapEngineObjects()
{
    release();
    // gTerrain is restored only here, so after a failed create it keeps the page's terrain until
    // this object is destroyed.
    gTerrain = previousTerrain;
}

int LightmapEngineObjects::create(HWND window, const std::string& engineFolder, bool ignoreObjects)
{
    if (const int result = createDevice(window); FAILED(result)) {
        release();
        return result;
    }
    config = std::make_unique<Config>();
    // The configuration is read from the folder above the engine folder.
    config->load((engineFolder + "/../").c_str());
    skyModule = std::make_unique<Sky>();
    skyModule->createGeometry(device);
    int sampleCount = 0;
    // Only the count is needed here; it comes back through the argument.
    skyModule->sun.getSamplePoints(&sampleCount);
    if (sampleCount == 0) {
        // The light is measured towards the first sample point; without one there is no sun.
        LOG_MESSAGE("Creating sky for lightmap failed", errorLevel);
        release();
        return E_FAIL;
    }
    fogModule = std::make_unique<HeightBasedFog>();
    fogModule->createGeometry(device, true);
    if (!ignoreObjects) {
        objectsModule = std::make_unique<Objects>();
        if (const int result = objectsModule->createGeometry(device, true); FAILED(result)) {
            release();
            return result;
        }
    }
    return 0;
}

int LightmapEngineObjects::createDevice(HWND window)
{
    // An early return here leaves what was made for create's release to free.
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3D)
        return E_FAIL;
    D3DDISPLAYMODE mode{};
    if (const HRESULT result = direct3D->GetAdapterDisplayMode(0, &mode); FAILED(result))
        return result;
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    // The back buffer uses the adapter's current display format.
    parameters.BackBufferFormat = mode.Format;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    return direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &parameters, &device);
}

// Each module's destructor clears its global pointer; the ones found at the start come back.
void LightmapEngineObjects::release()
{
    // The modules go first, then the configuration, and the device and Direct3D last, so each
    // module's destroyGeometry still has a live device.
    if (objectsModule) {
        objectsModule->destroyGeometry();
        objectsModule.reset();
    }
    if (skyModule) {
        skyModule->destroyGeometry();
        skyModule.reset();
    }
    if (fogModule) {
        fogModule->destroyGeometry();
        fogModule.reset();
    }
    config.reset();
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
    gConfig = previousConfig;
    gSky = previousSky;
    gHeightBasedFog = previousFog;
    gObjects = previousObjects;
}
