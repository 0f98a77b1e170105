/*
 * Runs one pass of the clouds page on the generator's thread. The start methods store their
 * arguments through startPass, and run seeds the random generator and runs either the preview or
 * the frame loop. The frame loop builds one CirrusNoise and, for each frame, shows it in the view
 * and saves it. The page's picture is rewritten only under the picture lock.
 */
#include "generators/cloudlayergenerator.h"

#include "data/image.h"
#include "generators/cirrusnoise.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

constexpr int previewSide = 256;

} // namespace

CloudLayerGenerator::~CloudLayerGenerator()
{
    // Ends any pass before the members it reads are destroyed.
    endPass();
}

void CloudLayerGenerator::startPreview(Image* preview, int coverage, int size, int smoothness)
{
    startPass([&] {
        view = preview;
        this->coverage = coverage;
        this->size = size;
        this->smoothness = smoothness;
        previewMode = true;
        // The seed is copied while no pass runs, so a setFixedSeed during a pass only affects the
        // next one.
        seed = requestedSeed;
    });
}

void CloudLayerGenerator::startGenerate(std::atomic<int>* progress, Image* view,
                                        const QString& directory, int resolution, int coverage,
                                        int size, int smoothness, int frames)
{
    startPass([&] {
        this->progress = progress;
        this->view = view;
        this->directory = directory;
        this->resolution = resolution;
        this->coverage = coverage;
        this->size = size;
        this->smoothness = smoothness;
        this->frames = frames;
        previewMode = false;
        seed = requestedSeed;
    });
}

void CloudLayerGenerator::run()
{
    random.seedForRun(seed);
    if (previewMode)
        runPreview();
    else
        runGenerate();
}

bool CloudLayerGenerator::valuesValid() const
{
    return view != nullptr && coverage >= 0 && coverage <= 100 && size >= 1 && size <= 8 &&
           smoothness >= 0 && smoothness <= 100;
}

void CloudLayerGenerator::runPreview()
{
    if (!valuesValid())
        return;
    // Size 1 draws 256 pixels of noise and size 8 only 2, so larger sizes scale up into broader,
    // smoother blobs.
    QImage noise = CirrusNoise::randomNoise(previewSide >> (size - 1), random);
    noise = CirrusNoise::scaleLayer(noise, previewSide);
    CirrusNoise::applyCoverage(noise, coverage, smoothness);

    const auto lock = lockPicture();
    view->create(previewSide, previewSide, 24);
    for (int y = 0; y < previewSide; ++y) {
        const uchar* line = noise.constScanLine(y);
        uint8_t* row = view->row(y);
        for (int x = 0; x < previewSide; ++x)
            std::memset(row + 3 * x, line[x], 3);
    }
}

void CloudLayerGenerator::runGenerate()
{
    resetProgress();
    // For 3 frames each step is 33.33, and the sum after three steps truncates to 99; the final
    // setProgress(100) marks completion.
    const float step = 100.0f / float(frames);
    Image picture;
    bool created = false;
    // Both pictures are created under the lock because the view belongs to the page, which may
    // copy it meanwhile.
    if (valuesValid() && frames >= 1 && resolution >= 1) {
        const auto lock = lockPicture();
        created = view->create(resolution, resolution, 24) &&
                  picture.create(resolution, resolution, 24) && picture.alphaCreate();
    }
    if (!created) {
        setProgress(100);
        return;
    }
    // The picture is cleared once; each frame then rewrites only its alpha rows.
    picture.clear(255);

    const CirrusNoise noise(resolution, size, random);
    for (int j = 0; j < frames; ++j) {
        if (cancelled())
            return;
        const QImage frame = noise.buildFrame(j, frames, coverage, smoothness);
        showFrame(frame);
        if (!saveFrame(frame, picture, j))
            return;
        advanceProgress(step);
    }
    setProgress(100);
}

void CloudLayerGenerator::showFrame(const QImage& frame)
{
    // A bluish sky with white clouds.
    const auto lock = lockPicture();
    for (int y = 0; y < resolution; ++y) {
        const uchar* line = frame.constScanLine(y);
        uint8_t* row = view->row(y);
        for (int x = 0; x < resolution; ++x) {
            // The first channel never drops below 200 and the others follow the density, so clear
            // sky keeps a tint while dense cloud reaches 255 in all three.
            row[3 * x] = std::max<uint8_t>(line[x], 200);
            row[3 * x + 1] = line[x];
            row[3 * x + 2] = line[x];
        }
    }
}

bool CloudLayerGenerator::saveFrame(const QImage& frame, Image& picture, int number)
{
    // White, with the density in alpha.
    for (int y = 0; y < resolution; ++y)
        std::memcpy(picture.alphaRow(y), frame.constScanLine(y), size_t(resolution));
    const std::string path =
        QFile::encodeName(directory + "/cloudlayer/frame_" + QString::number(number) + ".png")
            .toStdString();
    if (picture.save(path, Image::Format::Png))
        return true;
    writeFailed(path, picture.lastError());
    return false;
}
