// The environment page's view of its shadow worker: the preview and generation starts of the
// lightmap generator and the worker thread they run on. The page owns its worker and keeps what
// a pass reads alive until the pass has ended; tests hand the page a stand-in generator.
#pragma once

#include "generators/generatorthread.h"

#include "win32types.h"

#include <atomic>
#include <string>

class Image;
class Terrain;

class LightmapWorker
{
public:
    virtual ~LightmapWorker() = default;

    virtual void startPreview(Terrain* terrain, Image* overlay, float sunX, float sunY,
                              float sunZ) = 0;
    virtual void startGenerate(HWND window, Terrain* terrain, std::atomic<int>* progress,
                               std::atomic<int>* currentTile, Image* map,
                               const std::string& engineFolder, const std::string& texturesFolder,
                               bool ignoreObjects, bool fastShadow, int firstTile,
                               int lastTile) = 0;
    virtual GeneratorThread& thread() = 0;
};

// The worker made of a generator thread class with the lightmap generator's start operations.
template <typename Generator> class LightmapWorkerOf final : public LightmapWorker
{
public:
    void startPreview(Terrain* terrain, Image* overlay, float sunX, float sunY, float sunZ) override
    {
        generator.startPreview(terrain, overlay, sunX, sunY, sunZ);
    }
    void startGenerate(HWND window, Terrain* terrain, std::atomic<int>* progress,
                       std::atomic<int>* currentTile, Image* map, const std::string& engineFolder,
                       const std::string& texturesFolder, bool ignoreObjects, bool fastShadow,
                       int firstTile, int lastTile) override
    {
        generator.startGenerate(window, terrain, progress, currentTile, map, engineFolder,
                                texturesFolder, ignoreObjects, fastShadow, firstTile, lastTile);
    }
    GeneratorThread& thread() override { return generator; }

    Generator generator;
};
