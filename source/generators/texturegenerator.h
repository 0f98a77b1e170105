// The texture page's worker: shows where one ground texture would lie, or paints the terrain
// texture as JPEG tiles "terrain_tmp_%1_%2.jpg" and "terrain_%1_%2.jpg" with an overview picture.
// The page owns the generator, the heightmap, the records, the pictures and the progress value,
// and keeps them alive and unchanged while a pass runs.
#pragma once

#include "generators/generatorthread.h"

#include <QString>

#include <atomic>

class Heightmap;
class Image;
struct TextureRecord;

class TextureGenerator final : public GeneratorThread
{
public:
    TextureGenerator() = default;
    ~TextureGenerator() override;

    // Writes every pixel (x, y) of the heightmap's size into the preview picture (24 bits with
    // alpha) as red whose alpha is the record's weight there; pixels outside the picture are
    // not written.
    void startPreview(Heightmap* heightmap, Image* preview, TextureRecord* record);
    // Paints the tiles of resolution x resolution texels into the folder and each, reduced to
    // 32 x 32 pixels, into the overview picture (24 bits, at least the heightmap's size). A map
    // whose size is 0 or not a multiple of 32, or a resolution no picture can have, writes no
    // tile and ends at progress 100. The first tile file that cannot be written ends the run
    // (failedWrite()).
    void startGenerate(Heightmap* heightmap, std::atomic<int>* progress, Image* overview,
                       const QString& directory, int resolution, TextureRecord* records, int count);

    // The weight of record index for a height in metres, a slope in radians and a mask value.
    float ruleWeight(int height, float slope, float mask, int index) const;
    // The mask value of record index at mask coordinates (x, y).
    float maskValue(float x, float y, int index) const;

    // Threads that paint tiles from the next generation on; the tiles, the overview and the
    // progress values are the same for any number. Defaults to every core.
    void setWorkerCount(int count) { requestedWorkers = count; }

protected:
    void run() override;

private:
    struct TileSlot;

    bool validRecord(int index) const;
    void runPreview();
    void runGenerate();
    bool writeTile(int tx, int ty, const TileSlot& slot);
    void showInOverview(int tx, int ty, const Image& reduced);

    Heightmap* heightmap = nullptr;
    Image* overview = nullptr;
    Image* preview = nullptr;
    bool previewMode = false;
    int resolution = 0;
    QString directory;
    TextureRecord* textures = nullptr;
    int textureCount = 0;
    int workers = 1;
    int requestedWorkers = 0;
};
