// The engine objects one lightmap generation makes on its worker thread: a Direct3D object and a
// device that draw nothing, the configuration, the sky, the fog in generator mode and, unless
// objects are ignored, the static objects. While it lives the global pointers designate these
// objects and gTerrain the page's terrain; its end releases them all and restores the globals
// that were set before. Owned by the generation's run.
#pragma once

#include "d3d9.h"

#include <memory>
#include <string>

class Config;
class HeightBasedFog;
class Objects;
class Sky;
class Terrain;

class LightmapEngineObjects
{
public:
    explicit LightmapEngineObjects(Terrain* terrain);
    ~LightmapEngineObjects();
    LightmapEngineObjects(const LightmapEngineObjects&) = delete;
    LightmapEngineObjects& operator=(const LightmapEngineObjects&) = delete;

    // Makes every object for the engine folder. A failing device, display mode or objects
    // creation, or a sun without sample points, releases everything made so far, restores the
    // globals and returns a negative code; the sky's and the fog's other failures do not count.
    int create(HWND window, const std::string& engineFolder, bool ignoreObjects);

    Sky* sky() const { return skyModule.get(); }
    HeightBasedFog* fog() const { return fogModule.get(); }
    // Null when objects are ignored.
    Objects* objects() const { return objectsModule.get(); }

private:
    int createDevice(HWND window);
    void release();

    Terrain* previousTerrain;
    Config* previousConfig;
    Sky* previousSky;
    HeightBasedFog* previousFog;
    Objects* previousObjects;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::unique_ptr<Config> config;
    std::unique_ptr<Sky> skyModule;
    std::unique_ptr<HeightBasedFog> fogModule;
    std::unique_ptr<Objects> objectsModule;
};
