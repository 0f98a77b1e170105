// Draws the water's pictures into the run directory named on the command line:
// "enginefiles/water.jpg", the tileable water surface the sea shows without reflection, and
// "wavetextures/default.dds", the tileable wave map: an uncompressed 32-bit DDS whose red channel
// holds the waves' slope along u and whose green channel the slope along v, both centred on 128,
// which become the du and dv offsets centred on zero when the sea loads it as V8U8. Both come from
// the same sum of plane waves with whole periods across the picture, so they repeat seamlessly.
#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int side = 256;
// The steepest slope becomes this far from 128: gentle waves that move the mirror lookup by at
// most about a tenth of the picture.
constexpr double largestOffset = 12;

struct PlaneWave
{
    int periodsU, periodsV;
    double amplitude, phase;
};

constexpr std::array<PlaneWave, 6> waves = {{{3, 1, 1.0, 0.0},
                                             {-2, 3, 0.8, 1.3},
                                             {5, -4, 0.45, 2.1},
                                             {-7, -2, 0.3, 0.7},
                                             {1, 9, 0.25, 4.0},
                                             {11, 6, 0.15, 5.2}}};

struct Sample
{
    double height, slopeU, slopeV;
};

Sample sampleAt(int x, int y)
{
    Sample sample{0, 0, 0};
    for (const PlaneWave& wave : waves) {
        const double k = 2 * std::numbers::pi / side;
        const double angle = k * (wave.periodsU * x + wave.periodsV * y) + wave.phase;
        sample.height += wave.amplitude * std::sin(angle);
        sample.slopeU += wave.amplitude * k * wave.periodsU * std::cos(angle);
        sample.slopeV += wave.amplitude * k * wave.periodsV * std::cos(angle);
    }
    return sample;
}

std::vector<Sample> sampleAll()
{
    std::vector<Sample> samples;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            samples.push_back(sampleAt(x, y));
    return samples;
}

QImage drawWaterSurface(const std::vector<Sample>& samples)
{
    double highest = 0;
    for (const Sample& sample : samples)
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

void putDword(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

// "DDS ", the 124-byte header of an A8R8G8B8 picture without mip levels, then the texels as
// blue, green, red, alpha, top row first.
std::vector<uint8_t> encodeWaveMap(const std::vector<Sample>& samples)
{
    double steepest = 0;
    for (const Sample& sample : samples)
        steepest = std::max({steepest, std::abs(sample.slopeU), std::abs(sample.slopeV)});
    std::vector<uint8_t> bytes(128 + size_t(side * side * 4), 0);
    std::copy_n("DDS ", 4, bytes.begin());
    putDword(bytes, 4, 124);
    putDword(bytes, 8, 0x100F); // caps, height, width, pitch and pixel format are valid
    putDword(bytes, 12, side);
    putDword(bytes, 16, side);
    putDword(bytes, 20, side * 4);
    putDword(bytes, 76, 32);   // pixel format size
    putDword(bytes, 80, 0x41); // RGB with alpha
    putDword(bytes, 88, 32);
    putDword(bytes, 92, 0x00FF0000);
    putDword(bytes, 96, 0x0000FF00);
    putDword(bytes, 100, 0x000000FF);
    putDword(bytes, 104, 0xFF000000);
    putDword(bytes, 108, 0x1000); // a texture
    uint8_t* texel = bytes.data() + 128;
    for (const Sample& sample : samples) {
        const auto channel = [&](double slope) {
            return uint8_t(std::lround(128 + largestOffset * slope / steepest));
        };
        texel[0] = 128;
        texel[1] = channel(sample.slopeV);
        texel[2] = channel(sample.slopeU);
        texel[3] = 255;
        texel += 4;
    }
    return bytes;
}

bool writeFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
               qint64(bytes.size()) &&
           file.flush();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawwaterpictures <run directory>\n");
        return 2;
    }
    const QDir run(QString::fromLocal8Bit(argv[1]));
    const std::vector<Sample> samples = sampleAll();
    if (!run.mkpath("enginefiles") || !run.mkpath("wavetextures") ||
        !drawWaterSurface(samples).save(run.filePath("enginefiles/water.jpg"), "JPG", 95) ||
        !writeFile(run.filePath("wavetextures/default.dds"), encodeWaveMap(samples))) {
        std::fprintf(stderr, "drawwaterpictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
