// The topography page's worker: erodes the page's picture with simulated water drops and
// smooths it. The page owns the generator, the picture and the progress value, and keeps them
// alive while a pass runs.
#pragma once

#include "data/randomgenerator.h"
#include "generators/generatorthread.h"

#include <atomic>
#include <cstdint>
#include <optional>

class HeightmapErosion;
class Image;

class HeightmapGenerator final : public GeneratorThread
{
public:
    HeightmapGenerator() = default;
    ~HeightmapGenerator() override;

    // Erodes the square picture in place: drops 100 to 10000; bottom, middle, top 1 to 10;
    // the borders 0 to 100 percent; smoothness 0 to 20 passes; roughness 1 to 10. A picture
    // that is not square or empty, or a layer below 1, ends the pass at once with progress 100.
    void startGenerate(std::atomic<int>* progress, Image* image, int drops, int bottom, int middle,
                       int top, int bottomBorder, int middleBorder, int smoothness, int roughness);
    // Fixes the seed of the passes started from now on; nullopt seeds them from the time again.
    void setFixedSeed(std::optional<uint32_t> seed) { requestedSeed = seed; }

    // The progress value after drop number drop (counted from 0) of drops.
    static int progressAfterDrop(int drop, int drops) { return int(100LL * drop / drops) + 1; }

protected:
    void run() override;

private:
    bool argumentsValid() const;
    void readPicture(HeightmapErosion& erosion) const;
    void writePicture(HeightmapErosion& erosion);
    void writeChangedCells(HeightmapErosion& erosion);

    Image* image = nullptr;
    int size = 0;
    float bottom = 0;
    float middle = 0;
    float top = 0;
    float bottomBorder = 0;
    float middleBorder = 0;
    float roughness = 0;
    int smoothness = 0;
    int drops = 0;
    std::optional<uint32_t> seed;
    std::optional<uint32_t> requestedSeed;
    RandomGenerator random;
};
