// Draws the water's pictures into the run directory named on the command line:
// "enginefiles/water.jpg", the tileable water surface the sea shows without reflection, and
// "wavetextures/default.dds", the tileable wave map: an uncompressed 32-bit DDS whose red channel
// holds the waves' slope along u and whose green channel the slope along v, both centred on 128,
// which become the du and dv offsets centred on zero when the sea loads it as V8U8. Both come from
// the same sum of plane waves with whole periods across the picture, so they repeat seamlessly.
#include "wavemap.h"

#include <QDir>
#include <QImage>

#include <array>
#include <cstdio>

namespace {

constexpr int side = 256;
// The steepest slope becomes this far from 128: gentle waves that move the mirror lookup by at
// most about a tenth of the picture.
constexpr double largestOffset = 12;

constexpr std::array<PlaneWave, 6> waves = {{{3, 1, 1.0, 0.0},
                                             {-2, 3, 0.8, 1.3},
                                             {5, -4, 0.45, 2.1},
                                             {-7, -2, 0.3, 0.7},
                                             {1, 9, 0.25, 4.0},
                                             {11, 6, 0.15, 5.2}}};

QImage drawWaterSurface(const std::vector<WaveSample>& samples)
{
    double highest = 0;
    for (const WaveSample& sample : samples)
        highest = std::max(highest, std::abs(sample.height));
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Crests light, troughs dark, around a deep blue-green.
            const double shade = samples[size_t(x + side * y)].height / highest;
            picture.setPixel(x, y,
                             qRgb(int(std::lround(30 + 18 * shade)),
                                  int(std::lround(80 + 30 * shade)),
                                  int(std::lround(130 + 40 * shade))));
        }
    }
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawwaterpictures <run directory>\n");
        return 2;
    }
    const QDir run(QString::fromLocal8Bit(argv[1]));
    const std::vector<WaveSample> samples = sampleWaves(side, waves);
    if (!run.mkpath("enginefiles") || !run.mkpath("wavetextures") ||
        !drawWaterSurface(samples).save(run.filePath("enginefiles/water.jpg"), "JPG", 95) ||
        !writeBytes(run.filePath("wavetextures/default.dds"),
                    encodeWaveMap(samples, side, largestOffset))) {
        std::fprintf(stderr, "drawwaterpictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
