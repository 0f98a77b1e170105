// The tools' tileable wave maps: a sum of plane waves with whole periods across a square picture,
// sampled for height and slope, and written as an uncompressed 32-bit DDS file whose red channel
// holds the slope along u and whose green channel the slope along v, both centred on 128.
#pragma once

#include "ddsheader.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

struct PlaneWave
{
    int periodsU, periodsV;
    double amplitude, phase;
};

struct WaveSample
{
    double height, slopeU, slopeV;
};

// side x side samples, row by row.
inline std::vector<WaveSample> sampleWaves(int side, std::span<const PlaneWave> waves)
{
    std::vector<WaveSample> samples;
    const double k = 2 * std::numbers::pi / side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            WaveSample sample{0, 0, 0};
            for (const PlaneWave& wave : waves) {
                const double angle = k * (wave.periodsU * x + wave.periodsV * y) + wave.phase;
                sample.height += wave.amplitude * std::sin(angle);
                sample.slopeU += wave.amplitude * k * wave.periodsU * std::cos(angle);
                sample.slopeV += wave.amplitude * k * wave.periodsV * std::cos(angle);
            }
            samples.push_back(sample);
        }
    return samples;
}

// The wave map as an A8R8G8B8 DDS file; the steepest slope lies largestOffset from 128.
inline std::vector<uint8_t> encodeWaveMap(const std::vector<WaveSample>& samples, int side,
                                          double largestOffset)
{
    double steepest = 0;
    for (const WaveSample& sample : samples)
        steepest = std::max({steepest, std::abs(sample.slopeU), std::abs(sample.slopeV)});
    std::vector<uint8_t> bytes = ddsFileWithHeader(uint32_t(side), uint32_t(side), true);
    uint8_t* texel = bytes.data() + 128;
    for (const WaveSample& sample : samples) {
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

inline bool writeBytes(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) ==
               qint64(bytes.size()) &&
           file.flush();
}
