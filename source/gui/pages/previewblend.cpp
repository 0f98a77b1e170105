/*
 * Mixes an overlay's colours into a 24-bit copy of a map picture, weighting each pixel by the
 * overlay's alpha, and touches only the area that both pictures share.
 */
#include "gui/pages/previewblend.h"

#include "data/image.h"

#include <algorithm>

namespace {

// Slightly above 1 / 255, in single precision as the sums are.
constexpr float alphaScale = 0.003921569f;

uint8_t mixChannel(uint8_t map, uint8_t overlay, float a)
{
    const float value = (1.0f - a) * float(map) + a * float(overlay);
    // Worked case: map 100, overlay 200 and alpha 128 give a of about 0.502, so 0.498 x 100 +
    // 0.502 x 200 = 150.2, stored as 150.
    return uint8_t(std::clamp(int(value), 0, 255));
}

} // namespace

Image PreviewBlend::blend(const Image& map, const Image& overlay)
{
    Image result = map;
    if (result.bitsPerPixel() != 24)
        result.increaseBpp(24);
    // Map pixels outside the overlay's width or height are never visited.
    const int width = std::min(result.width(), overlay.width());
    const int height = std::min(result.height(), overlay.height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float a = float(overlay.alpha(x, y)) * alphaScale;
            const ImageColor under = result.pixelColor(x, y);
            const ImageColor over = overlay.pixelColor(x, y);
            result.setPixelColor(x, y,
                                 {mixChannel(under.r, over.r, a), mixChannel(under.g, over.g, a),
                                  mixChannel(under.b, over.b, a)});
        }
    }
    return result;
}
