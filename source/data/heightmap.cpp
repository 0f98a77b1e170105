/*
 * Builds a terrain grid from a settings file and a grey picture, then answers height, normal and
 * slope queries. The constructor reads the height range first because both scales come from it. It
 * then loads the picture into greyValues and computes one normal per sample. Every sample lookup
 * goes through sampleIndex, which folds indices with wrapIndex: they repeat on a tileable map and
 * mirror otherwise. Integer queries read samples directly, and float queries either interpolate on
 * one triangle of a cell or blend four corners with the shared corner-weight table.
 */
#include "data/heightmap.h"

#include "data/cornerweighttable.h"
#include "data/image.h"
#include "data/settingsfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr Vec3 upNormal(0, 1, 0);

float slopeOf(const Vec3& normal)
{
    return std::acos(std::clamp(normal.y, -1.0f, 1.0f));
}

} // namespace

Heightmap::Heightmap(const std::string& directory, const std::string& pictureName)
{
    // A missing file leaves the member defaults, 0 to 1000 and not tileable.
    readHeightRange(directory + "heightmap.txt");
    // The file may hold any ints: the difference is taken in 64 bits.
    const float range = float(int64_t(highestHeight) - int64_t(lowestHeight));
    // The range 0 to 1000 gives 1000 / 255 = 3.92 metres per level and, through the factor 0.02
    // (one world unit per 50 metres), 0.0784 world units per level.
    relativeScale = range * 0.02f * (1.0f / 255.0f);
    metresPerLevel = range * (1.0f / 255.0f);
    loadImage(directory + pictureName);
    // Sized from greyValues, so a failed load leaves both empty, and the loop does not run because
    // size stays 0.
    normals.resize(greyValues.size());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            normals[size_t(x) + size_t(size) * size_t(y)] = computeNormal(x, y);
    }
}

void Heightmap::readHeightRange(const std::string& path)
{
    SettingsFile file;
    if (!file.open(path, SettingsFile::ModeRead))
        return;
    file.readInt("lowestHeight", &lowestHeight);
    file.readInt("highestHeight", &highestHeight);
    file.readBool("tileable", &tileable);
    file.close();
}

void Heightmap::loadImage(const std::string& path)
{
    Image image;
    // A non-square or unreadable picture returns before size is set, leaving the grid empty.
    if (!image.load(path) || image.width() != image.height() || image.width() <= 0)
        return;
    size = image.width();
    greyValues.resize(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            greyValues[size_t(x) + size_t(size) * size_t(y)] = image.pixelGray(x, y);
    }
}

// The normalised sum of the cross products of the vectors to the four neighbours; the sample's
// own height drops out.
Vec3 Heightmap::computeNormal(int x, int y) const
{
    // Central differences over a span of two samples, with 2 as the span in y; flat ground gives
    // (0, 1, 0). Neighbours past the edge come through wrapIndex, so border normals use wrapped or
    // mirrored samples.
    Vec3 normal(relativeHeight(x - 1, y) - relativeHeight(x + 1, y), 2,
                relativeHeight(x, y - 1) - relativeHeight(x, y + 1));
    return *vec3Normalize(&normal, &normal);
}

int Heightmap::wrapIndex(int i) const
{
    if (i >= 0 && i < size)
        return i;
    // An empty grid folds every index to 0; the modulo below would otherwise divide by zero.
    if (size <= 0)
        return 0;
    if (tileable) {
        // C++ % keeps the sign of i: with size 8, -1 % 8 is -1, which is raised to 7.
        const int folded = i % size;
        return folded < 0 ? folded + size : folded;
    }
    // Mirrored with period 2 x size: the edge sample repeats once at each border.
    const long long period = 2LL * size;
    long long folded = i % period;
    if (folded < 0)
        folded += period;
    // With size 4 the period is 8: index 4 gives 8 - 4 - 1 = 3, and -1 folds to 7 and gives 0, so
    // each edge sample appears twice.
    return int(folded < size ? folded : period - folded - 1);
}

float Heightmap::wrapCoordinate(float v) const
{
    if (v >= 0 && v < float(size))
        return v;
    if (size <= 0 || !std::isfinite(v))
        return 0;
    const float period = tileable ? float(size) : 2.0f * float(size);
    v = std::fmod(v, period);
    if (v < 0)
        v += period;
    if (tileable) {
        // Raising a tiny negative value may round up to the period itself.
        if (v >= float(size))
            v = 0;
    } else {
        // With size 4 mirrored, 5.25 gives base 5 and inCell 1.25; 5 / 4 is odd, so v becomes 4 -
        // 1.25 - 1 = 1.75.
        const int base = int(v);
        const float inCell = float(base % size) + (v - float(base));
        v = (base / size) % 2 == 0 ? inCell : float(size) - inCell - 1;
    }
    // Mirrored values in the last half cell go below 0: 7.5 on size 4 gives -0.5, which is clamped
    // here to 0.
    return v > 0 ? v : 0;
}

int Heightmap::grey(int x, int y) const
{
    // An empty grid answers 0, so every height is the lowest height.
    return size > 0 ? greyValues[sampleIndex(x, y)] : 0;
}

float Heightmap::relativeHeight(int x, int y) const
{
    return float(grey(x, y)) * relativeScale;
}

float Heightmap::height(int x, int y) const
{
    return float(grey(x, y)) * metresPerLevel + float(lowestHeight);
}

float Heightmap::interpolateTriangle(int x0, int y0, int x1, int y1, float x, float y) const
{
    // u and v are the position's fractions across the cell. A sum of 1 or more picks the triangle
    // at corner (x1, y1): in cell (0, 0)-(1, 1), the point (0.75, 0.5) gives 1.25.
    const float u = (x - float(x0)) / float(x1 - x0);
    const float v = (y - float(y0)) / float(y1 - y0);
    if (u + v >= 1) {
        const float g11 = float(grey(x1, y1));
        return g11 - (g11 - float(grey(x0, y1))) * (1 - u) - (g11 - float(grey(x1, y0))) * (1 - v);
    }
    const float g00 = float(grey(x0, y0));
    return g00 - u * (g00 - float(grey(x1, y0))) - v * (g00 - float(grey(x0, y1)));
}

float Heightmap::interpolatedRelativeHeight(float x, float y) const
{
    // Truncation picks the unit cell; its corners are read through grey, so they wrap at the
    // edges.
    const int x0 = int(x);
    const int y0 = int(y);
    return interpolateTriangle(x0, y0, x0 + 1, y0 + 1, x, y) * relativeScale;
}

float Heightmap::interpolatedRelativeHeightInCell(int x0, int y0, int x1, int y1, float x,
                                                  float y) const
{
    return interpolateTriangle(x0, y0, x1, y1, x, y) * relativeScale;
}

float Heightmap::smoothGrey(float x, float y) const
{
    // The coordinates are folded first, so the fractional part that getCornerWeights takes matches
    // the cell read below.
    x = wrapCoordinate(x);
    y = wrapCoordinate(y);
    const int ix = int(x);
    const int iy = int(y);
    float w00, w10, w01, w11;
    getCornerWeights(x, y, &w00, &w10, &w01, &w11);
    return w00 * float(grey(ix, iy)) + w10 * float(grey(ix + 1, iy)) +
           w01 * float(grey(ix, iy + 1)) + w11 * float(grey(ix + 1, iy + 1));
}

float Heightmap::smoothRelativeHeight(float x, float y) const
{
    return smoothGrey(x, y) * relativeScale;
}

float Heightmap::smoothHeight(float x, float y) const
{
    return smoothGrey(x, y) * metresPerLevel + float(lowestHeight);
}

Vec3 Heightmap::interpolatedNormal(float x, float y) const
{
    // An empty grid has no normals to blend.
    if (size <= 0)
        return upNormal;
    x = wrapCoordinate(x);
    y = wrapCoordinate(y);
    const int ix = int(x);
    const int iy = int(y);
    float w00, w10, w01, w11;
    getCornerWeights(x, y, &w00, &w10, &w01, &w11);
    Vec3 normal = normals[sampleIndex(ix, iy)] * w00 + normals[sampleIndex(ix + 1, iy)] * w10 +
                  normals[sampleIndex(ix, iy + 1)] * w01 +
                  normals[sampleIndex(ix + 1, iy + 1)] * w11;
    // A weighted sum of unit normals is usually shorter than 1, so it is normalised again.
    return *vec3Normalize(&normal, &normal);
}

float Heightmap::slope(int x, int y) const
{
    return size > 0 ? slopeOf(normals[sampleIndex(x, y)]) : 0;
}

float Heightmap::interpolatedSlope(float x, float y) const
{
    return slopeOf(interpolatedNormal(x, y));
}

void Heightmap::setHeight(int x, int y, float metres)
{
    // The !(… > …) form also rejects a NaN scale. A flat or reversed range would make the division
    // meaningless.
    if (size <= 0 || !(metresPerLevel > 0.00001f) || std::isnan(metres))
        return;
    const float level = (metres - float(lowestHeight)) / metresPerLevel;
    // With lowest 0 and 3.92 m per level, 100 metres gives 25.5, which is stored as 25. Clamping
    // before the cast keeps the level within a byte.
    greyValues[sampleIndex(x, y)] = int(std::clamp(level, 0.0f, 255.0f));
}

bool Heightmap::save(const std::string& path, std::string* errorText) const
{
    Image image;
    if (size <= 0 || !image.create(size, size, 24)) {
        if (errorText)
            *errorText = "the height grid is empty";
        return false;
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Each value is 0 to 255, from pixelGray or from setHeight's clamp, so the cast keeps
            // it whole.
            const auto value = uint8_t(greyValues[size_t(x) + size_t(size) * size_t(y)]);
            image.setPixelColor(x, y, ImageColor{value, value, value, 255});
        }
    }
    if (image.save(path, Image::Format::Png))
        return true;
    if (errorText)
        *errorText = image.lastError();
    return false;
}
