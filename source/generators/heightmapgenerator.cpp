/*
 * Runs the erosion as a generator pass. startGenerate stores the page's settings through
 * startPass, and run, on the worker thread, checks them and loads the picture's grey levels as
 * heights of 0 to 1. It then lets the drops fall, smooths the result and writes it back as grey.
 * While drops fall, the picture is refreshed every tenth drop from the erosion's changed-cell
 * list, each write under the picture lock. The seed is read when a pass starts, so setFixedSeed
 * only affects later passes.
 */
#include "generators/heightmapgenerator.h"

#include "data/image.h"
#include "generators/heightmaperosion.h"

HeightmapGenerator::~HeightmapGenerator()
{
    endPass();
}

void HeightmapGenerator::startGenerate(std::atomic<int>* progress, Image* image, int drops,
                                       int bottom, int middle, int top, int bottomBorder,
                                       int middleBorder, int smoothness, int roughness)
{
    startPass([&] {
        this->progress = progress;
        this->image = image;
        this->drops = drops;
        // Percent to fraction: a layer setting of 5 becomes 0.05, and borders of 0 to 100 become
        // heights of 0 to 1.
        this->bottom = float(bottom) * 0.01f;
        this->middle = float(middle) * 0.01f;
        this->top = float(top) * 0.01f;
        this->bottomBorder = float(bottomBorder) * 0.01f;
        this->middleBorder = float(middleBorder) * 0.01f;
        this->smoothness = smoothness;
        // Tenths: roughness 1 to 10 becomes 0.1 to 1, the range argumentsValid accepts.
        this->roughness = float(roughness) * 0.1f;
        size = image != nullptr ? image->width() : 0;
        seed = requestedSeed;
    });
}

bool HeightmapGenerator::argumentsValid() const
{
    // A layer value of 0 would divide by zero when a cell is lowered and a negative one would
    // raise it; a roughness above 1 gives negative allowed rises, with which the slope limit
    // lowers ground without end.
    const bool layersValid = bottom > 0 && middle > 0 && top > 0;
    const bool roughnessValid = roughness >= 0 && roughness <= 1;
    // size is the width, so this also requires a square picture.
    const bool pictureValid =
        image != nullptr && image->isValid() && size > 0 && image->height() == size;
    return layersValid && roughnessValid && pictureValid;
}

void HeightmapGenerator::run()
{
    if (!argumentsValid()) {
        setProgress(100);
        return;
    }
    random.seedForRun(seed);

    HeightmapErosion erosion(size, {bottom, middle, top, bottomBorder, middleBorder, roughness},
                             random);
    readPicture(erosion);
    for (int i = 0; i < drops; ++i) {
        erosion.drop();
        setProgress(progressAfterDrop(i, drops));
        // The first write turns the whole picture grey; later ones rewrite only changed cells.
        if (i == 0)
            writePicture(erosion);
        else if (i % 10 == 0)
            writeChangedCells(erosion);
        // A cancelled pass still smooths and writes the whole picture before ending at 100.
        if (cancelled())
            break;
    }
    for (int pass = 0; pass < smoothness; ++pass)
        erosion.smooth();
    writePicture(erosion);
    setProgress(100);
}

void HeightmapGenerator::readPicture(HeightmapErosion& erosion) const
{
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            erosion.setHeight(x, y, float(image->pixelGray(x, y)) * (1.0f / 255.0f));
}

namespace {

ImageColor greyOf(float height)
{
    // Truncates: a height of 0.5 gives 127.
    const auto grey = uint8_t(height * 255.0f);
    return {grey, grey, grey};
}

} // namespace

void HeightmapGenerator::writePicture(HeightmapErosion& erosion)
{
    const auto lock = lockPicture();
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            image->setPixelColor(x, y, greyOf(erosion.height(x, y)));
    // Every cell was just written, so the changed list starts over.
    erosion.clearChangedCells();
}

void HeightmapGenerator::writeChangedCells(HeightmapErosion& erosion)
{
    const auto lock = lockPicture();
    for (int cell : erosion.changedCells()) {
        const int x = cell % size, y = cell / size;
        image->setPixelColor(x, y, greyOf(erosion.height(x, y)));
    }
    erosion.clearChangedCells();
}
