/*
 * Paints the preview overlay by casting one line per heightmap cell from the sun to the ground. It
 * then places the sun or moon icon along the line from the overlay's centre towards the sun.
 * paintShadows checks for cancellation before each pixel. drawIcon blends onto the overlay's
 * existing pixels, so painting the shadows after it would erase the icon.
 */
#include "engine/lightmap/shadowpreview.h"

#include "data/image.h"
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>

bool ShadowPreview::paintShadows(Image& overlay, const std::function<bool()>& cancelled) const
{
    const int n = overlay.width();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (cancelled())
                return false;
            // Pixel (x, y) samples the centre of cell (x, y), and the line ends just above the
            // smoothed surface rather than in it.
            const float gx = float(x) + 0.5f;
            const float gz = float(y) + 0.5f;
            const Vec3 ground(gx, terrain.getSmoothHeight(gx, gz) + 0.00001f, gz);
            const bool lit = terrain.isLineFree(sun, ground, nullptr, false);
            const Vec3 normal = terrain.getNormal(gx, gz);
            Vec3 fromSun = ground - sun;
            vec3Normalize(&fromSun, &fromSun);
            // fromSun points from the sun down to the ground, so the dot product is minus the
            // cosine of the incidence. A flat cell under an overhead sun gives 1 - 1 = 0, which is
            // transparent. A face turned away clamps to 1, which is full red.
            const float darkness = std::clamp(
                1 + normal.x * fromSun.x + normal.y * fromSun.y + normal.z * fromSun.z, 0.0f, 1.0f);
            // A blocked line gives full alpha whatever the angle.
            const float value = lit ? darkness : 1;
            overlay.setPixelColor(x, y, ImageColor{255, 0, 0, uint8_t(int(value * 255))}, true);
        }
    }
    return true;
}

void ShadowPreview::iconCorner(const Vec3& sun, int n, int side, bool moon, float* left,
                               float* bottom)
{
    // This is integer halving: n = 511 gives 255.
    const float half = float(n / 2);
    const float dx = sun.x - half;
    const float dz = sun.z - half;
    float offsetX = 0;
    float offsetY = 0;
    // A sun within one unit of the centre on both axes leaves the icon centred.
    if (std::fabs(dx) >= 1 || std::fabs(dz) >= 1) {
        const float length = std::sqrt(dx * dx + dz * dz);
        // Scales the offset so the icon's centre lies half a side inside the edge. With n = 512,
        // side 64 and the sun at x = 356, z = 256, reach is 224 / 100 and left is 448, so the icon
        // touches the right edge. The moon mirrors this to left 0.
        const float reach = (half - float(side) / 2) / length;
        offsetX = dx * reach;
        offsetY = dz * reach;
        if (moon) {
            offsetX = -offsetX;
            offsetY = -offsetY;
        }
    }
    *left = half - float(side) / 2 + offsetX;
    *bottom = half - float(side) / 2 + offsetY;
}

void ShadowPreview::drawIcon(Image& overlay, const Image& sunIcon, const Image& moonIcon) const
{
    const bool moon = sun.y < -1;
    Image icon = moon ? moonIcon : sunIcon;
    const int n = overlay.width();
    // An icon 32 wide on a 512 overlay becomes 64 wide. A side below 1 or a failed resample draws
    // nothing.
    const int side = icon.width() * n / 256;
    if (side < 1 || !icon.resample(side, side, Image::ResampleMode::Nearest))
        return;
    float left = 0;
    float bottom = 0;
    iconCorner(sun, n, side, moon, &left, &bottom);
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const int x = int(float(i) + left);
            const int y = int(float(j) + bottom);
            // Icon pixels beyond the overlay are clipped.
            if (x < 0 || y < 0 || x >= n || y >= overlay.height())
                continue;
            const ImageColor under = overlay.pixelColor(x, y);
            const ImageColor over = icon.pixelColor(i, j);
            const uint8_t overAlpha = icon.alpha(i, j);
            const float a = float(overAlpha) / 256;
            const auto blend = [a](uint8_t below, uint8_t above) {
                return uint8_t(int((1 - a) * float(below) + a * float(above)));
            };
            // Colour blends by the icon's alpha, while alpha takes the larger of the two, so the
            // icon shows over transparent ground.
            overlay.setPixelColor(x, y,
                                  ImageColor{blend(under.r, over.r), blend(under.g, over.g),
                                             blend(under.b, over.b),
                                             std::max(overlay.alpha(x, y), overAlpha)},
                                  true);
        }
    }
}
