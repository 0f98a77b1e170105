// The clouds page's worker: a still cirrus preview, or the loop of cirrus frames saved as
// "frame_%1.png" below the landscape's engine folder. The page owns the generator, the pictures
// and the progress value, and keeps them alive while a pass runs.
#pragma once

#include "data/randomgenerator.h"
#include "generators/generatorthread.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

class Image;
class QImage;

class CloudLayerGenerator final : public GeneratorThread
{
public:
    CloudLayerGenerator() = default;
    ~CloudLayerGenerator() override;

    // Replaces the preview picture by a 256 x 256 grey picture of the cloud density for
    // coverage 0 to 100, size 1 to 8 and smoothness 0 to 100; other values leave it unchanged.
    void startPreview(Image* preview, int coverage, int size, int smoothness);
    // Writes frames 0 to frames - 1 of resolution x resolution pixels into the folder's
    // "cloudlayer" folder and shows each in the view picture. Values outside the ranges above,
    // fewer than one frame or a resolution no picture can have end the pass at once with
    // progress 100. The first frame that cannot be saved ends the pass (failedWrite()).
    void startGenerate(std::atomic<int>* progress, Image* view, const QString& directory,
                       int resolution, int coverage, int size, int smoothness, int frames);
    // Fixes the seed of the passes started from now on; nullopt seeds them from the time again.
    void setFixedSeed(std::optional<uint32_t> seed) { requestedSeed = seed; }

protected:
    void run() override;

private:
    bool valuesValid() const;
    void runPreview();
    void runGenerate();
    void showFrame(const QImage& frame);
    bool saveFrame(const QImage& frame, Image& picture, int number);

    Image* view = nullptr;
    bool previewMode = false;
    QString directory;
    int resolution = 0;
    int coverage = 0;
    int size = 0;
    int smoothness = 0;
    int frames = 0;
    std::optional<uint32_t> seed;
    std::optional<uint32_t> requestedSeed;
    RandomGenerator random;
};
