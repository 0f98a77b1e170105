// The objects page's worker: shows how likely one object is at every heightmap sample, or
// scatters it at random positions with random rotations and scales. The page owns the generator,
// the heightmap, the entry, the pictures and the progress value, and keeps them alive and
// unchanged while a pass runs.
#pragma once

#include "data/randomgenerator.h"
#include "generators/generatorthread.h"

#include <atomic>
#include <cstdint>
#include <optional>

class Heightmap;
class Image;
class MaskSampler;
class PlacementRule;
struct ObjectEntry;

class ObjectGenerator final : public GeneratorThread
{
public:
    ObjectGenerator() = default;
    ~ObjectGenerator() override;

    // Writes every pixel (x, y) of the heightmap's size into the preview picture (24 bits with
    // alpha) as red whose alpha is the chance of a placement there; pixels outside the picture
    // are not written.
    void startPreview(Heightmap* heightmap, Image* preview, ObjectEntry* entry);
    // Replaces the entry's positions by a new random distribution and marks each kept position
    // on the view picture as a red pixel. A map smaller than 3 cells gives no positions.
    void startGenerate(Heightmap* heightmap, std::atomic<int>* progress, Image* view,
                       ObjectEntry* entry);

    // The placement rate of the entry for a height in metres, a slope in radians and a mask value.
    float rate(int height, float slope, float mask) const;
    // The entry's mask value at mask coordinates (x, y).
    float maskAt(float x, float y) const;

    // Fixes the seed of the passes started from now on; nullopt seeds them from the time again.
    void setFixedSeed(std::optional<uint32_t> seed) { requestedSeed = seed; }

    // The tries of a distribution on a map of size cells with a density in percent; a density
    // outside 0 to 100 counts as the nearer end.
    static int triesFor(int size, int density);

protected:
    void run() override;

private:
    void runPreview();
    void runGenerate();
    void tryPosition(const PlacementRule& rule, const MaskSampler& mask, float step);
    void markOnView(float x, float y);

    Heightmap* heightmap = nullptr;
    Image* view = nullptr;
    Image* preview = nullptr;
    bool previewMode = false;
    ObjectEntry* entry = nullptr;
    std::optional<uint32_t> seed;
    std::optional<uint32_t> requestedSeed;
    RandomGenerator random;
};
