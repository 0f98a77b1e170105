/*
 * Paints the sea preview on a worker pass: start stores the inputs, and run sets each overlay
 * pixel either to blue with a depth-based alpha where the ground lies below the sea level, or to
 * fully transparent elsewhere.
 */
#include "engine/water/seadepththread.h"

#include "data/heightmap.h"
#include "data/image.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint8_t seaBlue = 200;

} // namespace

SeaDepthThread::~SeaDepthThread()
{
    endPass();
}

void SeaDepthThread::start(const Heightmap* newHeightmap, Image* newOverlay, float newSeaLevel,
                           int newTransparency, int newColour)
{
    startPass([&] {
        heightmap = newHeightmap;
        overlay = newOverlay;
        seaLevel = newSeaLevel;
        transparency = newTransparency;
        colour = newColour;
        armed = true;
    });
}

int SeaDepthThread::alphaForDepth(float depth, int transparency)
{
    // Alpha climbs from 63 at depth 0 towards 255 as atan nears pi / 2; at transparency 50, f is
    // 0.05, and a depth of 20 gives atan(1) x 2 / pi = 0.5, so 255 - 95.6, truncated to 159.
    const float f = float(100 - transparency) * 0.001f;
    const int alpha = int(255 - (1 - std::atan(f * depth) * 0.63661975f) * 191.25f);
    return std::clamp(alpha, 0, 255);
}

void SeaDepthThread::run()
{
    // Only a picture with colour and alpha can show the sea, and only a heightmap with samples.
    if (!armed || !heightmap || heightmap->getSize() == 0 || !overlay ||
        overlay->bitsPerPixel() != 24 || !overlay->hasAlpha())
        return;
    for (int y = 0; y < overlay->height(); ++y) {
        for (int x = 0; x < overlay->width(); ++x) {
            // Checked before every pixel, so a cancelled pass leaves the overlay only partly
            // repainted.
            if (cancelled())
                return;
            const float height = heightmap->height(x, y);
            ImageColor pixel{0, 0, 0, 0};
            if (height < seaLevel)
                pixel = {0, 0, seaBlue, uint8_t(alphaForDepth(seaLevel - height, transparency))};
            overlay->setPixelColor(x, y, pixel, true);
        }
    }
}
