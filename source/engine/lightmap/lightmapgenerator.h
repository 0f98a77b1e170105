// The environment page's worker: the shadow preview for a sun position, or the generation of the
// landscape's light: the lit terrain tiles, "lightmap.jpg", "waterlightmap_tmp.jpg",
// "waterlightmap.jpg" and "minimap.jpg" in the engine folder, and the shaded cirrus frames when
// the range of tiles starts at the first. The page owns the generator, the terrain, the pictures
// and the progress and tile values, and keeps them alive and unchanged while a pass runs; it
// copies the map picture only under lockPicture.
#pragma once

#include "data/image.h"
#include "data/vec3.h"
#include "engine/lightmap/tilelighter.h"
#include "generators/generatorthread.h"

#include "d3d9.h"

#include <atomic>
#include <string>

class LightmapEngineObjects;
class Terrain;

class LightmapGenerator final : public GeneratorThread
{
public:
    // Loads "./guifiles/sun.png" and "./guifiles/moon.png"; a missing icon stays empty.
    LightmapGenerator();
    ~LightmapGenerator() override;

    // Ends a running pass, then paints the overlay (N x N with alpha) for the sun position.
    void startPreview(Terrain* terrain, Image* overlay, float sunX, float sunY, float sunZ);
    // Ends a running pass (a preview too), sets *currentTile to firstTile and lights the tiles
    // firstTile to lastTile of the map picture's size. While it runs, *currentTile is the lowest
    // tile not yet written, so that a later run from it loses nothing. The first file that cannot
    // be written ends the run (failedWrite()): no file is written after it, and a failed tile
    // sets *currentTile back to firstTile, the light pictures having kept none of the run's tiles.
    void startGenerate(HWND window, Terrain* terrain, std::atomic<int>* progress,
                       std::atomic<int>* currentTile, Image* map, const std::string& engineFolder,
                       const std::string& texturesFolder, bool ignoreObjects, bool fastShadow,
                       int firstTile, int lastTile);

    // Threads that light tiles from the next generation on; the files are the same for any
    // number. Defaults to every core.
    void setWorkerCount(int count) { requestedWorkers = count; }

    // Shades the frames of "cloudlayer" that "clouds.txt" counts, adding 0.25 to the progress per
    // frame; stops at the first frame that does not load. Needs the generation's sky. False when
    // a frame could not be written.
    bool shadeCloudFrames();

protected:
    void run() override;

private:
    struct LightImages;

    void runPreview();
    void runGenerate();
    void loadLightImages(LightImages& images, int size) const;
    void lightTiles(LightImages& images, const TileLighter& lighter, int tilesPerSide, float step);
    void copyCells(LightImages& images, const TileLighter::TileCells& cells, int tx, int ty);
    bool saveLightImages(LightImages& images);
    bool savePicture(Image& picture, const std::string& path, Image::Format format);
    // Logs and keeps the failure, which ends the run; false.
    bool saveFailed(const std::string& path, const std::string& reason);
    std::string tilePath(const char* prefix, int tx, int ty) const;

    Image sunIcon;
    Image moonIcon;
    std::atomic<int>* currentTile = nullptr;
    Terrain* terrain = nullptr;
    Vec3 sunPosition;
    bool ignoreObjects = false;
    bool fastShadow = false;
    int firstTile = 0;
    int lastTile = 0;
    Image* image = nullptr;
    bool previewMode = false;
    std::string engineFolder;
    std::string texturesFolder;
    HWND window = nullptr;
    LightmapEngineObjects* engineObjects = nullptr;
    int workers = 1;
    int requestedWorkers = 0;
};
