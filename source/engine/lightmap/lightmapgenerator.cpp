/*
 * Runs either a shadow preview or a full lightmap generation for a terrain, whichever the last
 * start call chose. A generation builds the engine objects, reads the rivers and water, and shades
 * the cirrus frames when its range starts at tile 0. It then lights the terrain tiles on several
 * workers and writes each tile in index order, copying its cells into the lightmap, water-light
 * and minimap pictures. Finally it saves those pictures. Progress, the current tile and
 * cancellation reach the caller through the pointers and helpers that the start calls and progress
 * calls use. After a failed tile write the light pictures are not saved.
 */
#include "engine/lightmap/lightmapgenerator.h"

#include "data/jpegcodec.h"
#include "data/log.h"
#include "data/riverelements.h"
#include "data/settingsfile.h"
#include "data/wholefile.h"
#include "engine/lightmap/cloudframeshader.h"
#include "engine/lightmap/lightmapengineobjects.h"
#include "engine/lightmap/shadowpreview.h"
#include "engine/lightmap/tilelighter.h"
#include "engine/lightmap/wraparoundblur.h"
#include "engine/sky/sky.h"
#include "engine/terrain/terrain.h"
#include "generators/orderedworkqueue.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

constexpr int errorLevel = 32;
constexpr int jpegQuality = 100;
constexpr int missingTileSide = 256;
constexpr float progressPerFrame = 0.25f;

// A picture counts as loaded only if it ends up at 24 bits per pixel, converted when needed.
bool loadPicture(Image& picture, const std::string& path, Image::Format format)
{
    return picture.load(path, format) && (picture.bitsPerPixel() == 24 || picture.increaseBpp(24));
}

} // namespace

struct LightmapGenerator::LightImages
{
    Image lightmap;
    Image waterLight;
    Image minimap;
};

LightmapGenerator::LightmapGenerator()
{
    sunIcon.load("./guifiles/sun.png", Image::Format::Png);
    moonIcon.load("./guifiles/moon.png", Image::Format::Png);
}

LightmapGenerator::~LightmapGenerator()
{
    endPass();
}

void LightmapGenerator::startPreview(Terrain* terrain, Image* overlay, float sunX, float sunY,
                                     float sunZ)
{
    // The lambda captures the arguments by reference, so it has to run before startPass returns.
    startPass([&] {
        this->terrain = terrain;
        image = overlay;
        sunPosition = Vec3(sunX, sunY, sunZ);
        previewMode = true;
    });
}

void LightmapGenerator::startGenerate(HWND window, Terrain* terrain, std::atomic<int>* progress,
                                      std::atomic<int>* currentTile, Image* map,
                                      const std::string& engineFolder,
                                      const std::string& texturesFolder, bool ignoreObjects,
                                      bool fastShadow, int firstTile, int lastTile)
{
    startPass([&] {
        this->window = window;
        this->terrain = terrain;
        this->progress = progress;
        this->currentTile = currentTile;
        image = map;
        this->engineFolder = engineFolder;
        this->texturesFolder = texturesFolder;
        this->ignoreObjects = ignoreObjects;
        this->fastShadow = fastShadow;
        this->firstTile = firstTile;
        this->lastTile = lastTile;
        previewMode = false;
        // A requestedWorkers of 0 or less takes OrderedWorkQueue::availableWorkers instead.
        workers = requestedWorkers > 0 ? requestedWorkers : OrderedWorkQueue::availableWorkers();
        if (currentTile)
            *currentTile = firstTile;
    });
}

void LightmapGenerator::run()
{
    if (previewMode)
        runPreview();
    else
        runGenerate();
}

void LightmapGenerator::runPreview()
{
    if (!terrain || !image || !image->isValid())
        return;
    const ShadowPreview preview(*terrain, sunPosition);
    if (preview.paintShadows(*image, [this] { return cancelled(); }))
        preview.drawIcon(*image, sunIcon, moonIcon);
}

void LightmapGenerator::runGenerate()
{
    // Progress is reset before the checks, so even an early return leaves it reset.
    resetProgress();
    if (!terrain || !image || !image->isValid())
        return;
    const int size = image->width();
    LightmapEngineObjects objects(terrain);
    if (objects.create(window, engineFolder, ignoreObjects) < 0)
        return;
    // This points at a local object, so every later return clears it first.
    engineObjects = &objects;

    RiverElements rivers(size);
    // River coordinates are read with the terrain's units per metre.
    rivers.read(engineFolder + "/rivers.txt", terrain->metersToUnits(1, false));
    TileLighter::Scene scene;
    scene.terrain = terrain;
    scene.objects = objects.objects();
    scene.fog = objects.fog();
    scene.rivers = &rivers;
    scene.water.load(engineFolder, *terrain);
    scene.ambient = objects.sky()->getAmbientColor();
    scene.sun = objects.sky()->getDiffuseColor();

    // Only a run that starts at tile 0 shades the cloud frames. A failed frame save ends the run
    // before any tile is lit.
    if (firstTile == 0 && !shadeCloudFrames()) {
        engineObjects = nullptr;
        return;
    }
    int sampleCount = 0;
    const Vec3* samples = objects.sky()->sun.getSamplePoints(&sampleCount);
    // create made sure there is at least one sample point, so fastShadow can always take the first
    // one.
    scene.samples.assign(samples, samples + (fastShadow ? 1 : sampleCount));

    LightImages images;
    loadLightImages(images, size);
    // A range that ends before it begins lights nothing.
    if (const int count = lastTile - firstTile + 1; count > 0) {
        const TileLighter lighter(scene);
        // What the cloud frames left of 100 is shared among the tiles. With 10 points used and 9
        // tiles, each tile is worth 10 points, spread over its rows.
        lightTiles(images, lighter, size / TileLighter::cellsPerTile,
                   (100 - progressSum) / float(count));
    }
    if (failedWrite()) {
        // The light pictures keep none of this run's tiles: a later run starts again from its
        // first tile.
        if (currentTile)
            *currentTile = firstTile;
    } else if (saveLightImages(images) && !cancelled()) {
        setProgress(100);
    }
    engineObjects = nullptr;
}

void LightmapGenerator::loadLightImages(LightImages& images, int size) const
{
    // An existing picture of the right size is kept, so cells of tiles outside the range survive.
    // Otherwise the picture is made new: every byte 255 for the light pictures and 0 for the
    // minimap.
    const auto load = [&](Image& picture, const char* name, uint8_t fill) {
        if (loadPicture(picture, engineFolder + name, Image::Format::Jpeg) &&
            picture.width() == size && picture.height() == size)
            return;
        picture.create(size, size, 24);
        picture.clear(fill);
    };
    load(images.lightmap, "/lightmap.jpg", 255);
    load(images.waterLight, "/waterlightmap_tmp.jpg", 255);
    load(images.minimap, "/minimap.jpg", 0);
}

bool LightmapGenerator::saveLightImages(LightImages& images)
{
    // The raw water light is saved to the _tmp file before the blur, which is what the next run
    // loads and adds to. waterlightmap.jpg gets the blurred copy.
    if (!savePicture(images.lightmap, engineFolder + "/lightmap.jpg", Image::Format::Jpeg) ||
        !savePicture(images.waterLight, engineFolder + "/waterlightmap_tmp.jpg",
                     Image::Format::Jpeg))
        return false;
    blurWithWrapAround(images.waterLight);
    return savePicture(images.waterLight, engineFolder + "/waterlightmap.jpg",
                       Image::Format::Jpeg) &&
           savePicture(images.minimap, engineFolder + "/minimap.jpg", Image::Format::Jpeg);
}

bool LightmapGenerator::savePicture(Image& picture, const std::string& path, Image::Format format)
{
    picture.setJpegQuality(jpegQuality);
    // A failed save is logged and reported through writeFailed, and the result is false.
    return picture.save(path, format) || saveFailed(path, picture.lastError());
}

bool LightmapGenerator::saveFailed(const std::string& path, const std::string& reason)
{
    LOG_MESSAGE("Saving " + path + " failed: " + reason, errorLevel);
    writeFailed(path, reason);
    return false;
}

std::string LightmapGenerator::tilePath(const char* prefix, int tx, int ty) const
{
    // For example, prefix "terrain_" with tx 3 and ty 5 gives texturesFolder + "/terrain_3_5.jpg".
    return texturesFolder + "/" + prefix + std::to_string(tx) + "_" + std::to_string(ty) + ".jpg";
}

// Tiles cover disjoint cells, so they are lit on every worker at once; they are written, and
// their cells copied into the light pictures, in index order on this thread, which keeps the
// files those of one thread lighting the tiles one after the other.
void LightmapGenerator::lightTiles(LightImages& images, const TileLighter& lighter,
                                   int tilesPerSide, float step)
{
    struct TileSlot
    {
        Image tile;
        TileLighter::TileCells cells;
        std::vector<uint8_t> jpeg;
        bool encoded = false;
        std::string encodeError;
    };
    // The range is clipped to the tiles that exist.
    const int begin = std::max(firstTile, 0);
    const int end = std::min(lastTile, tilesPerSide * tilesPerSide - 1);
    // Slots are reused by item number modulo inFlightCount. This relies on the queue, which is
    // given that same count, never holding more items between lighting and writing.
    const int inFlightCount = 2 * workers;
    std::vector<TileSlot> inFlight(static_cast<size_t>(inFlightCount));
    const auto isCancelled = [this] { return cancelled(); };
    // Each row of texels moves the progress, from whichever worker lights it.
    std::mutex progressMutex;

    const auto lightTile = [&](int item) {
        const int index = begin + item;
        // With 16 tiles per side, index 37 is tx 5 and ty 2.
        const int tx = index % tilesPerSide;
        const int ty = index / tilesPerSide;
        TileSlot& slot = inFlight[size_t(item % inFlightCount)];
        if (!loadPicture(slot.tile, tilePath("terrain_tmp_", tx, ty), Image::Format::Jpeg)) {
            // A tile that cannot be read is lit as a white 256-pixel square.
            slot.tile.create(missingTileSide, missingTileSide, 24);
            slot.tile.clear(255);
        }
        // The slot's previous item left some cells marked as written, so they are cleared.
        slot.cells.fill({});
        // A step of 10 over 256 rows moves the progress by about 0.039 per row.
        const float rowStep = step / float(slot.tile.height());
        const auto rowLit = [&, rowStep] {
            const std::lock_guard lock(progressMutex);
            advanceProgress(rowStep);
        };
        // When lightTile returns false the slot is not encoded, and false goes back to the queue.
        if (!lighter.lightTile(tx, ty, slot.tile, slot.cells, isCancelled, rowLit))
            return false;
        slot.encodeError.clear();
        // Encoding happens on the worker, so the writing thread only writes bytes.
        slot.encoded = JpegCodec::encode(slot.tile, jpegQuality, slot.jpeg, slot.encodeError);
        return true;
    };
    const auto writeTile = [&](int item) {
        const int index = begin + item;
        const int tx = index % tilesPerSide;
        const int ty = index / tilesPerSide;
        const TileSlot& slot = inFlight[size_t(item % inFlightCount)];
        const std::string path = tilePath("terrain_", tx, ty);
        if (!slot.encoded)
            return saveFailed(path, slot.encodeError);
        if (std::string reason;
            !writeWholeFile(path, slot.jpeg, &reason, AtomicFileWriter::Durability::Unsynced))
            return saveFailed(path, reason);
        // Cells are copied only after their tile's file is written, so the pictures match the
        // files on disk.
        copyCells(images, slot.cells, tx, ty);
        // The current tile moves past each written tile, except that the range's last tile leaves
        // it on that tile.
        if (index < end && currentTile)
            *currentTile = index + 1;
        return true;
    };
    OrderedWorkQueue::run(end - begin + 1, workers, inFlightCount, lightTile, writeTile);
}

void LightmapGenerator::copyCells(LightImages& images, const TileLighter::TileCells& cells, int tx,
                                  int ty)
{
    // image is also the caller's map, so the copy holds lockPicture's lock.
    const auto lock = lockPicture();
    for (int j = 0; j < TileLighter::cellsPerTile; ++j) {
        for (int i = 0; i < TileLighter::cellsPerTile; ++i) {
            const TileLighter::CellColours& cell = cells[size_t(i + TileLighter::cellsPerTile * j)];
            if (!cell.written)
                continue;
            // Tile (tx, ty) covers map pixels from cellsPerTile*tx and cellsPerTile*ty onwards.
            const int x = TileLighter::cellsPerTile * tx + i;
            const int y = TileLighter::cellsPerTile * ty + j;
            images.lightmap.setPixelColor(x, y, cell.light);
            images.waterLight.setPixelColor(x, y, cell.waterLight);
            images.minimap.setPixelColor(x, y, cell.ground);
            image->setPixelColor(x, y, cell.ground);
        }
    }
}

bool LightmapGenerator::shadeCloudFrames()
{
    // Without engine objects, a terrain or a readable frame count there is nothing to shade, and
    // the run goes on.
    if (!engineObjects || !terrain)
        return true;
    SettingsFile file;
    int frames = 0;
    if (!file.open(engineFolder + "/clouds.txt", SettingsFile::ModeRead) ||
        !file.readInt("cirrusFrames", &frames))
        return true;
    file.close();
    const Sky& sky = *engineObjects->sky();
    const CloudFrameShader shader(sky.sun.getPosition(), terrain->size, sky.getAmbientColor(),
                                  sky.getDiffuseColor());
    for (int frame = 0; frame < frames; ++frame) {
        if (cancelled())
            return true;
        const std::string path =
            engineFolder + "/cloudlayer/frame_" + std::to_string(frame) + ".png";
        Image picture;
        // An unreadable or unconvertible frame stops the shading but not the run. Only a failed
        // save returns false.
        if (!picture.load(path, Image::Format::Png))
            return true;
        if (picture.bitsPerPixel() != 24 && !picture.increaseBpp(24))
            return true;
        shader.shade(picture);
        if (!savePicture(picture, path, Image::Format::Png))
            return false;
        advanceProgress(progressPerFrame);
    }
    return true;
}
