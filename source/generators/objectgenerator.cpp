/*
 * Places one ObjectEntry on a worker thread in one of two modes, chosen by the start call. The
 * preview mode paints each heightmap sample red, with an alpha taken from the placement rate and
 * the density. The generate mode draws a number of random tries from the map size and the density.
 * It keeps each try with a chance equal to its rate and stores it with a rotation and a scale.
 * Both modes multiply the PlacementRule's band weight for height and slope by the mask value.
 */
#include "generators/objectgenerator.h"

#include "data/heightmap.h"
#include "data/image.h"
#include "generators/masksampler.h"
#include "generators/objectentry.h"
#include "generators/placementrule.h"

#include <algorithm>
#include <cstdint>

namespace {

// 2 pi / 32767: a random number as an angle.
constexpr double radiansPerStep = 0.00019175345;
// randomCoordinate needs a cell between the borders: on a 3-cell map it can only give 1.
constexpr int smallestMap = 3;

// The placement rate for a mask value and the weight of the bands; a nearly black mask allows
// nothing.
float rateOf(float mask, float bandWeight)
{
    return mask < 0.00001 ? 0 : mask * bandWeight;
}

// A random position from 1 to size - 2.
float randomCoordinate(int size, int randomNumber)
{
    // With size 256, a random number of 0 gives 1 and the maximum gives 254; the clamp keeps float
    // rounding inside that range.
    const double coordinate = (size - 3) * double(randomNumber) / RandomGenerator::maximum + 1;
    return std::clamp(float(coordinate), 1.0f, float(size - 2));
}

} // namespace

ObjectGenerator::~ObjectGenerator()
{
    endPass();
}

void ObjectGenerator::startPreview(Heightmap* heightmap, Image* preview, ObjectEntry* entry)
{
    startPass([&] {
        this->heightmap = heightmap;
        this->preview = preview;
        this->entry = entry;
        if (entry != nullptr)
            PlacementRule::setFades(*entry);
        previewMode = true;
    });
}

void ObjectGenerator::startGenerate(Heightmap* heightmap, std::atomic<int>* progress, Image* view,
                                    ObjectEntry* entry)
{
    startPass([&] {
        this->heightmap = heightmap;
        this->progress = progress;
        this->view = view;
        this->entry = entry;
        if (entry != nullptr)
            PlacementRule::setFades(*entry);
        previewMode = false;
        seed = requestedSeed;
    });
}

int ObjectGenerator::triesFor(int size, int density)
{
    // Rounded multiples of 256: a 1024 map gives factor 4, so density 50 gives 4 * 4 * 50 * 0.01 *
    // 25000 = 200000 tries. Maps below 128 cells give factor 0 and no tries.
    const int factor = int(size / 256.0 + 0.5);
    const auto cellsAndDensity = int64_t(factor) * factor * std::clamp(density, 0, 100);
    return int(double(cellsAndDensity) * 0.01 * 25000);
}

float ObjectGenerator::rate(int height, float slope, float mask) const
{
    return entry != nullptr ? rateOf(mask, PlacementRule::of(*entry).bandWeight(height, slope)) : 0;
}

float ObjectGenerator::maskAt(float x, float y) const
{
    // Builds a sampler on each call, which copies the whole mask unless it is 8-bit grey; the
    // passes build theirs once.
    return entry != nullptr ? MaskSampler(entry->mask).value(x, y) : 0;
}

void ObjectGenerator::run()
{
    if (previewMode)
        runPreview();
    else
        runGenerate();
}

void ObjectGenerator::runPreview()
{
    if (heightmap == nullptr || preview == nullptr || entry == nullptr)
        return;
    const int size = heightmap->getSize();
    const PlacementRule rule = PlacementRule::of(*entry);
    const MaskSampler mask(entry->mask);
    const float maskWidth = float(entry->mask.width());
    const float maskHeight = float(entry->mask.height());
    for (int y = 0; y < size; ++y) {
        const float maskY = float(y) * maskHeight / float(size);
        const auto lock = lockPicture();
        for (int x = 0; x < size; ++x) {
            if (cancelled())
                return;
            const int height = int(heightmap->height(x, y));
            const float slope = heightmap->slope(x, y);
            const float maskX = float(x) * maskWidth / float(size);
            const float placementRate =
                rateOf(mask.value(maskX, maskY), rule.bandWeight(height, slope));
            // A rate of 0.5 at density 100 gives 127.5 and so alpha 127; larger results clamp to
            // 255.
            const double chance = placementRate * float(entry->density) * 0.01 * 255;
            const auto alpha = uint8_t(std::clamp(int(chance), 0, 255));
            preview->setPixelColor(x, y, ImageColor{255, 0, 0, alpha}, true);
        }
    }
}

void ObjectGenerator::runGenerate()
{
    resetProgress();
    random.seedForRun(seed);
    if (entry == nullptr) {
        setProgress(100);
        return;
    }
    const int size = heightmap != nullptr ? heightmap->getSize() : 0;
    const bool mapUsable = size >= smallestMap;
    entry->maskScaleX = mapUsable ? float(entry->mask.width()) / float(size) : 0;
    entry->maskScaleY = mapUsable ? float(entry->mask.height()) / float(size) : 0;
    const int tries = mapUsable ? triesFor(size, entry->density) : 0;
    // Each try advances progress by step, so all tries together add 100.
    const float step = tries > 0 ? 100.0f / float(tries) : 0;

    entry->positions.clear();
    entry->positions.reserve(size_t(tries));
    entry->count = 0;
    const PlacementRule rule = PlacementRule::of(*entry);
    const MaskSampler mask(entry->mask);
    for (int i = 0; i < tries; ++i) {
        // A cancelled pass keeps the positions found so far and does not set progress to 100.
        if (cancelled())
            return;
        tryPosition(rule, mask, step);
    }
    setProgress(100);
}

// Random numbers in this order: x, y, the acceptance test, and for a kept position its
// rotation and its scale.
void ObjectGenerator::tryPosition(const PlacementRule& rule, const MaskSampler& mask, float step)
{
    const int size = heightmap->getSize();
    const float x = randomCoordinate(size, random.next());
    const float y = randomCoordinate(size, random.next());
    const int height = int(heightmap->smoothHeight(x, y));
    const float slope = heightmap->interpolatedSlope(x, y);
    // Outside the bands the mask is not read.
    const float bandWeight = rule.bandWeight(height, slope);
    const float placementRate =
        bandWeight == 0
            ? 0
            : rateOf(mask.value(x * entry->maskScaleX - 0.5f, y * entry->maskScaleY - 0.5f),
                     bandWeight);
    // A rate of 0.5 keeps the try when the drawn number is below half the maximum. The number is
    // drawn even when the mask was skipped, so every rejected try uses three numbers.
    if (placementRate * float(RandomGenerator::maximum) > float(random.next())) {
        markOnView(x, y);
        ObjectPosition position;
        position.x = x;
        position.y = y;
        // With the constant's 2 pi / 32767, a random number of 32767 gives a full turn.
        position.rotationY = float(random.next() * radiansPerStep);
        const double scaleRange = (entry->maximalScale - entry->minimalScale) * 0.01;
        // Scales of 80 to 120 give 0.8 plus up to 0.4, so 0.8 to 1.2.
        position.scale = float(random.next() * scaleRange / RandomGenerator::maximum +
                               entry->minimalScale * 0.01);
        entry->positions.push_back(position);
        ++entry->count;
    }
    advanceProgress(step);
}

void ObjectGenerator::markOnView(float x, float y)
{
    if (view == nullptr || !view->isValid())
        return;
    const int size = heightmap->getSize();
    // Heightmap coordinates scaled to the view: on a 512-pixel view of a 256 map, x = 100.7 gives
    // pixel 201.
    const int px = std::clamp(int(x * float(view->width()) / float(size)), 0, view->width() - 1);
    const int py = std::clamp(int(y * float(view->height()) / float(size)), 0, view->height() - 1);
    const auto lock = lockPicture();
    view->setPixelColor(px, py, ImageColor{255, 0, 0, 255}, true);
}
