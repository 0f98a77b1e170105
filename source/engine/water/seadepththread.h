// The water page's sea preview: a worker that paints the overlay picture blue where the heightmap
// lies below the sea level, the more opaque the deeper. The page owns the thread, the heightmap
// and the overlay, and reads the overlay only while no pass runs.
#pragma once

#include "generators/generatorthread.h"

class Heightmap;
class Image;

class SeaDepthThread final : public GeneratorThread
{
public:
    SeaDepthThread() = default;
    ~SeaDepthThread() override;

    // Stops a running pass and waits for it, then paints the overlay (24-bit colour with an alpha
    // plane, the heightmap's size) for the sea level in metres and the transparency (5 to 95).
    // colour is the page's water colour, kept with the inputs.
    void start(const Heightmap* heightmap, Image* overlay, float seaLevel, int transparency,
               int colour);

    // The overlay's alpha over water of the depth in metres at the transparency.
    static int alphaForDepth(float depth, int transparency);

protected:
    void run() override;

private:
    const Heightmap* heightmap = nullptr;
    float seaLevel = 0;
    int transparency = 0;
    int colour = 0;
    Image* overlay = nullptr;
    bool armed = false;
};
