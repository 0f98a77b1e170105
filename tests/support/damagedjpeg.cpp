/*
 * Makes a JPEG that fails only inside its coded data. It encodes a 64 x 64 ramp picture with the
 * program's own codec and finds the start-of-scan segment. It then overwrites bytes halfway
 * between the first coded byte and the end marker, either with all eight restart markers or with a
 * copy of the frame header segment. The damage overwrites bytes in place, so the file keeps its
 * length, every header and its last two bytes.
 */
#include "support/damagedjpeg.h"

#include "data/image.h"
#include "data/jpegcodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> rampJpeg()
{
    Image ramps;
    EXPECT_TRUE(ramps.create(64, 64, 24));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramps.setPixelColor(x, y, {uint8_t(4 * x), uint8_t(4 * y), uint8_t(2 * (x + y)), 255});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(JpegCodec::encode(ramps, 90, bytes, error)) << error;
    return bytes;
}

// Where the segment of the marker starts, at its 0xFF.
size_t markerAt(const std::vector<uint8_t>& bytes, uint8_t marker)
{
    const uint8_t pattern[] = {0xFF, marker};
    const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + 2);
    EXPECT_NE(found, bytes.end()) << int(marker);
    return size_t(found - bytes.begin());
}

size_t segmentLength(const std::vector<uint8_t>& bytes, size_t marker)
{
    // The two length bytes after the marker are big-endian and count themselves but not the
    // marker, so 2 is added for the marker. For example, 0x00 0x0C gives 2 + 12 = 14 bytes.
    return 2 + (size_t(bytes[marker + 2]) << 8) + bytes[marker + 3];
}

} // namespace

std::string damagedJpeg(JpegDamage damage)
{
    std::vector<uint8_t> bytes = rampJpeg();
    const size_t scan = markerAt(bytes, 0xDA);
    // The first byte of coded data, just past the whole start-of-scan header.
    const size_t dataStart = scan + segmentLength(bytes, scan);
    // The end marker stays.
    const size_t middle = (dataStart + bytes.size() - 2) / 2;
    std::vector<uint8_t> damaged;
    if (damage == JpegDamage::RestartMarkerRun) {
        // 0xD0 through 0xD7 gives eight markers, 16 bytes in all.
        for (uint8_t restart = 0xD0; restart <= 0xD7; ++restart)
            damaged.insert(damaged.end(), {0xFF, restart});
    } else {
        const size_t frame = markerAt(bytes, 0xC0);
        damaged.assign(bytes.begin() + std::ptrdiff_t(frame),
                       bytes.begin() + std::ptrdiff_t(frame + segmentLength(bytes, frame)));
    }
    std::copy(damaged.begin(), damaged.end(), bytes.begin() + std::ptrdiff_t(middle));
    return std::string(bytes.begin(), bytes.end());
}
