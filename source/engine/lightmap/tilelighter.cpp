/*
 * Computes the lit colour of each terrain texel and the per-cell light colours. lightAt averages
 * the visibility of the sun samples, and lightTile caps that by the surface angle. lightTile then
 * multiplies the texture by the mixed light colour and tints underwater texels towards the water
 * colour. Once per cell it records the light, the lit ground and the light at the water surface.
 * The RayTest and its hit buffer live on the stack of each lightTile call, so each calling thread
 * has its own.
 */
#include "engine/lightmap/tilelighter.h"

#include "data/riverelements.h"
#include "engine/objects/objects.h"
#include "engine/postprocessing/heightbasedfog.h"
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float lift = 0.00001f;
// lightAt stops tracing once the light falls below this, since further samples can only lower it.
constexpr float darkLight = 0.00001f;
// Caps the light at the water surface, so waterLight is never brighter than 0.75 of the way from
// ambient to sun.
constexpr float waterLightLimit = 0.75f;
constexpr int maxObjectHits = 100;

float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

uint8_t packChannel(float channel)
{
    // Rounds to the nearest step: 0.5 gives 128.
    return uint8_t(int(std::clamp(channel, 0.0f, 1.0f) * 255 + 0.5f));
}

} // namespace

float TileLighter::lightAt(const Vec3& point, RayTest& test) const
{
    // Each blocked sample removes an equal share. With four samples and two blocked, light is 1 -
    // 2 x 0.25 = 0.5.
    const float share = 1.0f / float(scene.samples.size());
    float light = 1;
    for (const Vec3& sample : scene.samples) {
        float transmission = 0;
        // Only an unblocked line is tested against objects and fog. A blocked one keeps
        // transmission 0 and takes its whole share.
        if (scene.terrain->isLineFree(sample, point, nullptr, true)) {
            transmission = 1;
            const Vec3 direction = point - sample;
            if (scene.objects) {
                test.origin = sample;
                test.direction = direction;
                // The ray runs from the sample along the full vector to the point. When objects
                // report a hit, their transmission replaces 1.
                if (scene.objects->intersectRay(test))
                    transmission = test.transmission;
            }
            float fogTransmission = 1;
            if (scene.fog && scene.fog->getTransmission(sample, direction, &fogTransmission, true))
                transmission *= fogTransmission;
        }
        light -= (1 - transmission) * share;
        if (light < darkLight)
            break;
    }
    return light;
}

ImageColor TileLighter::lightColour(float light) const
{
    const auto mix = [light](float shade, float lit) { return shade * (1 - light) + lit * light; };
    return ImageColor{packChannel(mix(scene.ambient.r, scene.sun.r)),
                      packChannel(mix(scene.ambient.g, scene.sun.g)),
                      packChannel(mix(scene.ambient.b, scene.sun.b)), 255};
}

bool TileLighter::lightTile(int tx, int ty, Image& tile, TileCells& cells,
                            const std::function<bool()>& cancelled,
                            const std::function<void()>& rowLit) const
{
    const Terrain& terrain = *scene.terrain;
    const int side = tile.width();
    const float waterFactor = scene.water.waterFactor();
    const float seaLevel = float(scene.water.seaLevel);
    std::array<Vec3, maxObjectHits> hits;
    RayTest test;
    test.maxHits = maxObjectHits;
    test.hits = hits.data();
    test.useAlpha = true;
    test.threshold = 0.00001f;
    test.segmentOnly = true;
    int lastX = -1;
    int lastZ = -1;
    for (int py = 0; py < side; ++py) {
        for (int px = 0; px < side; ++px) {
            if (cancelled())
                return false;
            // Maps a texel to a landscape coordinate. With 256 texels per side each cell spans 8
            // texels, so px = 4 of tile 1 lands at x = 0.5 + 32 = 32.5.
            const float x =
                float(px) * float(cellsPerTile) / float(side) + float(cellsPerTile * tx);
            const float z =
                float(py) * float(cellsPerTile) / float(side) + float(cellsPerTile * ty);
            const int ix = int(x);
            const int iz = int(z);
            const Vec3 ground(x, terrain.getSmoothHeight(x, z) + lift, z);
            const float groundHeight = terrain.getHeight(x, z);
            Vec3 water = ground;
            bool underWater = false;
            // Ground at or below sea level puts the water surface at the sea.
            if (seaLevel >= groundHeight) {
                water.y = seaLevel + lift;
                underWater = true;
            }
            const float depth = scene.rivers ? scene.rivers->depthAt(x, z) : 0;
            // A river raises the surface to its depth above the ground, but only where that is at
            // least as high as the current surface.
            if (depth > 0.00001f && depth + groundHeight >= water.y) {
                water.y = depth + groundHeight + lift;
                underWater = true;
            }

            float light = lightAt(ground, test);
            const Vec3 normal = terrain.getNormal(x, z);
            Vec3 towardsSun = scene.samples.front() - ground;
            vec3Normalize(&towardsSun, &towardsSun);
            // The traced light is capped by the cosine between the normal and the first sample's
            // direction. Slopes facing away therefore stay dark even when nothing shadows them.
            light = std::min(light, std::clamp(dot(normal, towardsSun), 0.0f, 1.0f));
            const ImageColor colour = lightColour(light);

            ImageColor texel = tile.pixelColor(px, py);
            const auto lit = [](uint8_t value, uint8_t channel) {
                // Multiplies the texture by the light colour; a channel of 255 leaves it
                // unchanged.
                return uint8_t(int(value) * int(channel) / 255);
            };
            texel.r = lit(texel.r, colour.r);
            texel.g = lit(texel.g, colour.g);
            texel.b = lit(texel.b, colour.b);
            if (underWater) {
                // The water weight grows towards 1 with depth. Transparency 90 gives factor 0.5,
                // and a depth of 2 then gives atan(1) x 2 / pi = 0.5, an even mix.
                const float w = std::max(0.0f, std::atan((water.y - ground.y) * waterFactor) * 2 /
                                                   std::numbers::pi_v<float>);
                const auto tint = [w](uint8_t value, uint8_t channel) {
                    return uint8_t(int((1 - w) * float(value) + w * float(channel)));
                };
                texel.r = tint(texel.r, scene.water.colour.r);
                texel.g = tint(texel.g, scene.water.colour.g);
                texel.b = tint(texel.b, scene.water.colour.b);
            }
            tile.setPixelColor(px, py, texel);

            // Records a cell only when the texel enters a new cell, or is the first since another
            // cell, and lies past the cell's middle on some axis. Later rows overwrite earlier
            // ones, so a cell keeps the last such texel's colours.
            if ((ix != lastX || iz != lastZ) && (x - float(ix) >= 0.5f || z - float(iz) >= 0.5f)) {
                CellColours& cell = cells[size_t((ix - cellsPerTile * tx) +
                                                 cellsPerTile * (iz - cellsPerTile * ty))];
                cell.written = true;
                cell.light = colour;
                cell.ground = texel;
                // The water light is traced a second time, from the water surface, reusing the
                // same test.
                cell.waterLight = lightColour(std::min(lightAt(water, test), waterLightLimit));
                lastX = ix;
                lastZ = iz;
            }
        }
        // Called after every row, so each tile makes as many calls as it has rows.
        rowLit();
    }
    return true;
}
