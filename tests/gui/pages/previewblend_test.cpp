/*
 * Tests PreviewBlend::blend, which mixes an overlay's colour onto a map by the overlay's alpha. It
 * returns a new 24-bit picture and leaves the input map unchanged. An 8-bit grey map comes out as
 * colour and keeps its own alpha. Each case uses a 2 x 1 picture with both pixels set alike, and
 * the second pixel is checked.
 */
#include "gui/pages/previewblend.h"

#include "data/image.h"

#include <gtest/gtest.h>

namespace {

// Builds a 2 x 1 picture with both pixels set to the colour. With withAlpha, an alpha channel is
// added and the colour's alpha is written too.
Image picture(int bits, ImageColor color, bool withAlpha)
{
    Image result;
    result.create(2, 1, bits);
    if (withAlpha)
        result.alphaCreate();
    for (int x = 0; x < 2; ++x)
        result.setPixelColor(x, 0, color, withAlpha);
    return result;
}

TEST(PreviewBlend, MixesByOverlayAlphaAndKeepsTheMap)
{
    struct Case
    {
        ImageColor map;
        ImageColor overlay;
        ImageColor expected;
    };
    const Case cases[] = {
        // Alpha 0 shows the map unchanged.
        {{10, 200, 30}, {255, 0, 0, 0}, {10, 200, 30}},
        // Full alpha shows the overlay.
        {{0, 0, 0}, {255, 0, 0, 255}, {255, 0, 0}},
        {{200, 200, 200}, {100, 0, 255, 255}, {100, 0, 255}},
        // Half alpha: a = 128 x 0.003921569, each sum cut toward zero (126.99999 gives 126).
        {{0, 100, 255}, {255, 0, 0, 128}, {128, 49, 126}},
    };
    for (const Case& c : cases) {
        const Image map = picture(24, c.map, false);
        const Image overlay = picture(24, c.overlay, true);
        const Image blended = PreviewBlend::blend(map, overlay);
        // The second pixel is read, so a blend that covered only the first pixel would fail.
        const ImageColor got = blended.pixelColor(1, 0);
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
        // The input map still holds its original red after the blend.
        EXPECT_EQ(map.pixelColor(1, 0).r, c.map.r);
    }
}

TEST(PreviewBlend, GreyMapsBecomeColourAndKeepTheirAlpha)
{
    Image map = picture(8, {80, 80, 80}, false);
    map.alphaCreate();
    // The map's alpha is set only at pixel 0, and that is the pixel checked in the result.
    map.setAlpha(0, 0, 7);
    const Image blended = PreviewBlend::blend(map, picture(24, {255, 0, 0, 255}, true));
    EXPECT_EQ(blended.bitsPerPixel(), 24);
    EXPECT_EQ(blended.pixelColor(0, 0).r, 255);
    EXPECT_EQ(blended.alpha(0, 0), 7);
    // The grey map keeps 8 bits, so the colour conversion happened on a copy.
    EXPECT_EQ(map.bitsPerPixel(), 8);
}

} // namespace
