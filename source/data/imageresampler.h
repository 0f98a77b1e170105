// Resizes planes of 8-bit samples (one or more interleaved channels) for Image::resample with
// nearest, bilinear or bicubic (Catmull-Rom) sampling. Pixel centres map onto pixel centres, so
// resampling to the same size returns the plane unchanged. Stateless.
#pragma once

#include "data/image.h"

#include <cstdint>
#include <vector>

class ImageResampler
{
public:
    static std::vector<uint8_t> resample(const std::vector<uint8_t>& source, int sourceWidth,
                                         int sourceHeight, int channels, int targetWidth,
                                         int targetHeight, Image::ResampleMode mode);
};
