// Draws the wave maps the water page offers besides "default.dds" into the run directory's
// "wavetextures" folder named on the command line: "ripples.dds", many short and gentle waves for
// a calm lake; "swell.dds", a few long waves of the open sea; and "choppy.dds", short steep waves
// of a windy day. Each is a tileable wave map of the same format as the default one.
#include "wavemap.h"

#include <QDir>

#include <array>
#include <cstdio>

namespace {

constexpr int side = 256;

struct WaveMap
{
    const char* fileName;
    // How far from 128 the steepest slope lies.
    double largestOffset;
    std::array<PlaneWave, 5> waves;
};

const std::array<WaveMap, 3> waveMaps = {{
    {"ripples.dds",
     6,
     {{{9, 4, 1.0, 0.4},
       {-6, 11, 0.8, 1.9},
       {13, -7, 0.6, 2.8},
       {-15, -9, 0.4, 0.2},
       {4, 17, 0.3, 3.6}}}},
    {"swell.dds",
     14,
     {{{1, 1, 1.0, 0.0},
       {2, -1, 0.7, 2.2},
       {-1, 3, 0.4, 1.1},
       {3, 2, 0.2, 4.4},
       {-4, 1, 0.1, 5.0}}}},
    {"choppy.dds",
     24,
     {{{6, 2, 1.0, 0.9},
       {-5, 7, 0.9, 0.1},
       {8, -6, 0.8, 3.3},
       {-11, -3, 0.6, 1.5},
       {3, 12, 0.5, 2.6}}}},
}};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawwavetextures <wavetextures folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath("."))
        return 1;
    for (const WaveMap& map : waveMaps) {
        const std::vector<WaveSample> samples = sampleWaves(side, map.waves);
        if (!writeBytes(folder.filePath(map.fileName),
                        encodeWaveMap(samples, side, map.largestOffset))) {
            std::fprintf(stderr, "drawwavetextures: cannot write %s\n", map.fileName);
            return 1;
        }
    }
    return 0;
}
