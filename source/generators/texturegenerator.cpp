/*
 * Runs one of two passes on the generator thread, chosen by the start call. The preview writes one
 * record's weight as red alpha over the heightmap. The generation splits the map into 32-cell
 * tiles and paints them on workers with a TerrainTilePainter, encoding each as JPEG and reducing
 * it to 32 x 32. This thread then writes the tiles in order, copies them into the overview and
 * advances progress. The start calls set the members inside the callback given to startPass and
 * write each record's fades. runGenerate also writes the mask scales before painting.
 */
#include "generators/texturegenerator.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "data/jpegcodec.h"
#include "data/wholefile.h"
#include "generators/masksampler.h"
#include "generators/orderedworkqueue.h"
#include "generators/placementrule.h"
#include "generators/terraintilepainter.h"
#include "generators/texturerecord.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int overviewCells = TerrainTilePainter::cellsPerTile;
// JPEG quality of every tile.
constexpr int tileQuality = 100;

} // namespace

// One tile between painting on a worker and writing on the generator's thread.
struct TextureGenerator::TileSlot
{
    // Reused across tiles: created once per slot at resolution x resolution, 24 bits.
    Image tile;
    std::vector<uint8_t> jpeg;
    // False when encoding failed; encodeError then says why, and writeTile reports it.
    bool encoded = false;
    std::string encodeError;
    // The tile reduced to overviewCells on each side, for the overview.
    Image reduced;
};

TextureGenerator::~TextureGenerator()
{
    endPass();
}

void TextureGenerator::startPreview(Heightmap* heightmap, Image* preview, TextureRecord* record)
{
    startPass([&] {
        this->heightmap = heightmap;
        this->preview = preview;
        textures = record;
        // A null record leaves no valid index, so the preview pass does nothing.
        textureCount = record != nullptr ? 1 : 0;
        if (record != nullptr)
            PlacementRule::setFades(*record);
        previewMode = true;
    });
}

void TextureGenerator::startGenerate(Heightmap* heightmap, std::atomic<int>* progress,
                                     Image* overview, const QString& directory, int resolution,
                                     TextureRecord* records, int count)
{
    startPass([&] {
        this->heightmap = heightmap;
        this->progress = progress;
        this->overview = overview;
        this->directory = directory;
        this->resolution = resolution;
        textures = records;
        // A negative count or null records leave no records.
        textureCount = records != nullptr ? std::max(count, 0) : 0;
        for (int i = 0; i < textureCount; ++i)
            PlacementRule::setFades(textures[i]);
        previewMode = false;
        // A requested count of 0 or less takes the queue's available worker number.
        workers = requestedWorkers > 0 ? requestedWorkers : OrderedWorkQueue::availableWorkers();
    });
}

bool TextureGenerator::validRecord(int index) const
{
    return index >= 0 && index < textureCount;
}

float TextureGenerator::ruleWeight(int height, float slope, float mask, int index) const
{
    // Indices out of range weigh 0. The rule and the sampler are built anew on each call.
    return validRecord(index) ? PlacementRule::of(textures[index]).weight(height, slope, mask) : 0;
}

float TextureGenerator::maskValue(float x, float y, int index) const
{
    return validRecord(index) ? MaskSampler(textures[index].mask).value(x, y) : 0;
}

void TextureGenerator::run()
{
    if (previewMode)
        runPreview();
    else
        runGenerate();
}

void TextureGenerator::runPreview()
{
    // Nothing is drawn without a heightmap, a picture and a record.
    if (heightmap == nullptr || preview == nullptr || !validRecord(0))
        return;
    const TextureRecord& record = textures[0];
    const PlacementRule rule = PlacementRule::of(record);
    const MaskSampler mask(record.mask);
    const int size = heightmap->getSize();
    const float maskWidth = float(record.mask.width());
    const float maskHeight = float(record.mask.height());
    for (int y = 0; y < size; ++y) {
        // Map coordinates scale to mask pixels: with map size 1024 and a mask 256 wide, map x 512
        // reads mask x 128.
        const float maskY = float(y) * maskHeight / float(size);
        // The picture lock is held for one row at a time, while cancel is checked per pixel.
        const auto lock = lockPicture();
        for (int x = 0; x < size; ++x) {
            if (cancelled())
                return;
            const int height = int(heightmap->height(x, y));
            const float slope = heightmap->slope(x, y);
            const float maskX = float(x) * maskWidth / float(size);
            const float weight = rule.weight(height, slope, mask.value(maskX, maskY));
            // The alpha is weight * 255, truncated.
            preview->setPixelColor(x, y, ImageColor{255, 0, 0, uint8_t(weight * 255)}, true);
        }
    }
}

void TextureGenerator::runGenerate()
{
    resetProgress();
    const int size = heightmap != nullptr ? heightmap->getSize() : 0;
    const int tilesPerSide = size / TerrainTilePainter::cellsPerTile;
    // Example: size 1024 gives 32 tiles per side, while 1000 is refused because 1000 % 32 is 8.
    if (tilesPerSide == 0 || size % TerrainTilePainter::cellsPerTile != 0 || resolution < 1 ||
        !Image::fitsLimits(resolution, resolution)) {
        setProgress(100);
        return;
    }
    const float textureSide = float(tilesPerSide * resolution);
    for (int i = 0; i < textureCount; ++i) {
        // Mask pixels per texel of the whole texture. 32 tiles of 512 texels make 16384 texels, so
        // a mask 4096 pixels wide gives 0.25.
        textures[i].maskScaleX = float(textures[i].mask.width()) / textureSide;
        textures[i].maskScaleY = float(textures[i].mask.height()) / textureSide;
    }

    const TerrainTilePainter painter(*heightmap, textures, textureCount, resolution);
    const int tiles = tilesPerSide * tilesPerSide;
    // Progress added per written tile; 1024 tiles add about 0.098 each.
    const float step = 100.0f / float(tiles);
    // Two tiles per worker in flight keep every worker busy while tiles are written in order.
    const int window = 2 * workers;
    // Tile i uses slot i % window, so tiles window apart share one slot; the same window is handed
    // to the queue.
    std::vector<TileSlot> inFlight(static_cast<size_t>(window));
    const auto isCancelled = [this] { return cancelled(); };
    int tilesDone = 0;

    const auto paintTile = [&](int i) {
        TileSlot& slot = inFlight[size_t(i % window)];
        // A slot whose picture can't be made fails the tile.
        if (!slot.tile.isValid() && !slot.tile.create(resolution, resolution, 24))
            return false;
        if (!painter.paint(i % tilesPerSide, i / tilesPerSide, slot.tile, isCancelled))
            return false;
        // Cleared first, so a slot reused after a failed encoding carries no old reason.
        slot.encodeError.clear();
        slot.encoded = JpegCodec::encode(slot.tile, tileQuality, slot.jpeg, slot.encodeError);
        slot.reduced = slot.tile;
        slot.reduced.resample(overviewCells, overviewCells, Image::ResampleMode::Bilinear);
        return true;
    };
    // A tile painted to the end is written even after a cancel; the cancel stops the painting.
    const auto finishTile = [&](int i) {
        const int tx = i % tilesPerSide;
        const int ty = i / tilesPerSide;
        const TileSlot& slot = inFlight[size_t(i % window)];
        if (!writeTile(tx, ty, slot))
            return false;
        showInOverview(tx, ty, slot.reduced);
        advanceProgress(step);
        ++tilesDone;
        return true;
    };
    OrderedWorkQueue::run(tiles, workers, window, paintTile, finishTile);
    // A cancel or a failed write leaves progress below 100.
    if (tilesDone == tiles)
        setProgress(100);
}

bool TextureGenerator::writeTile(int tx, int ty, const TileSlot& slot)
{
    // Adds the trailing slash when it is missing.
    const QString folder = directory.endsWith('/') ? directory : directory + '/';
    const QString suffix = QString::number(tx) + '_' + QString::number(ty) + ".jpg";
    // One encoding, written under both names.
    for (const QString& name : {QStringLiteral("terrain_tmp_"), QStringLiteral("terrain_")}) {
        const std::string path = QFile::encodeName(folder + name + suffix).toStdString();
        // The encoding's reason is the default; writeWholeFile may replace it with its own.
        std::string reason = slot.encodeError;
        if (!slot.encoded ||
            !writeWholeFile(path, slot.jpeg, &reason, AtomicFileWriter::Durability::Unsynced)) {
            // A failed encoding already fails at the first name, so no file of that tile is
            // written.
            writeFailed(path, reason);
            return false;
        }
    }
    return true;
}

void TextureGenerator::showInOverview(int tx, int ty, const Image& reduced)
{
    if (overview == nullptr || !reduced.isValid())
        return;
    const auto lock = lockPicture();
    // Tile (2, 1) fills overview columns 64 to 95 and rows 32 to 63.
    for (int j = 0; j < overviewCells; ++j) {
        for (int i = 0; i < overviewCells; ++i)
            overview->setPixelColor(overviewCells * tx + i, overviewCells * ty + j,
                                    reduced.pixelColor(i, j));
    }
}
