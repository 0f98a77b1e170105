// The environment page's quick shadow overlay: red whose alpha is the darkness of each heightmap
// cell for a sun position, with the sun icon (or, at night, the moon icon opposite it) near the
// overlay's edge. A plain helper of the lightmap generator's preview run; it borrows the terrain.
#pragma once

#include "data/vec3.h"

#include <functional>

class Image;
class Terrain;

class ShadowPreview
{
public:
    ShadowPreview(const Terrain& terrain, const Vec3& sunPosition)
        : terrain(terrain), sun(sunPosition)
    {
    }

    // Paints every pixel of the overlay (N x N with alpha) row by row; false when cancelled
    // returned true, the pixels painted so far staying.
    bool paintShadows(Image& overlay, const std::function<bool()>& cancelled) const;
    // Blends the sun icon when the sun stands at -1 or higher, else the moon icon, resampled to
    // icon width x N / 256, onto the overlay; an empty icon draws nothing.
    void drawIcon(Image& overlay, const Image& sunIcon, const Image& moonIcon) const;
    // The icon's lower-left corner on an overlay of side n for an icon of the given side.
    static void iconCorner(const Vec3& sun, int n, int side, bool moon, float* left, float* bottom);

private:
    const Terrain& terrain;
    Vec3 sun;
};
