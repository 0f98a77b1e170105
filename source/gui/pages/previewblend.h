// Lays a preview overlay over a page's map picture: the overlay's alpha says how strongly its
// colour covers the map. Pure picture arithmetic, any thread.
#pragma once

class Image;

class PreviewBlend
{
public:
    PreviewBlend() = delete;

    // A 24-bit copy of the map with each colour value (1 - a) x map + a x overlay, cut toward
    // zero, a = overlay alpha x 0.003921569; alpha stays the map's. Pixels the overlay does not
    // cover stay as in the map.
    static Image blend(const Image& map, const Image& overlay);
};
