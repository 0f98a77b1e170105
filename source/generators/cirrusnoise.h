// The noise of the cirrus layer: per octave a ring of random key images, and the frames blended
// from them, all in 8-bit grey Qt images. A CloudLayerGenerator run owns one for its duration;
// the random generator it draws from belongs to the caller.
#pragma once

#include "data/randomgenerator.h"

#include <QImage>

#include <vector>

class CirrusNoise
{
public:
    // How a frame of the given resolution is shared out among the octaves for a cloud size of
    // 1 to 8: octave i has keys of side smallestKeySize x 2^i and 2^(i + 1) of them.
    struct OctaveLayout
    {
        int count = 0;
        int smallestKeySize = 0;
        int amplitude = 0;
    };
    static OctaveLayout octaveLayout(int resolution, int size);
    // The largest key value of the octave with keys of side keySize: the finer an octave, the
    // smaller its values, so the sum of all octaves stays within 255. Never below 0.
    static int keyRange(const OctaveLayout& layout, int keySize);

    // Creates the octaves for frames of resolution x resolution pixels (at least 1) and a size
    // of 1 to 8.
    CirrusNoise(int resolution, int size, RandomGenerator& random);

    int amplitude() const { return layout.amplitude; }
    const std::vector<std::vector<QImage>>& octaves() const { return keyRings; }

    // Frame number frame of frames (frames at least 1): each octave blends the two keys around
    // the frame's place in the loop, scaled to the resolution and summed; then the coverage
    // curve. The key rings wrap, so the last frame leads back to the first.
    QImage buildFrame(int frame, int frames, int coverage, int smoothness) const;

    // A square of side size: smooth down-scaling, a copy, or an interpolation between the
    // input's pixels that wraps around at its edges, so the result tiles seamlessly.
    static QImage scaleLayer(const QImage& input, int size);
    // Density for a noise value v (0 to 255): 0 at or below the coverage threshold, rising
    // fast for low smoothness and slowly for high smoothness. Coverage and smoothness 0 to 100.
    static int coverageValue(int v, int coverage, int smoothness);
    static void applyCoverage(QImage& image, int coverage, int smoothness);
    // A square of random grey values from 0 to 255.
    static QImage randomNoise(int side, RandomGenerator& random);

private:
    void createOctave(int index, int keySize, RandomGenerator& random);

    int resolution;
    OctaveLayout layout;
    std::vector<std::vector<QImage>> keyRings;
};
