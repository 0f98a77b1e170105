/*
 * These tests check cropToAspect, which returns the largest rectangle of the given aspect centred
 * on the display, as left, top, width and height. Extreme aspects shrink one side to zero around
 * the centre.
 */
#include "engine/camera/screenshot.h"

#include <gtest/gtest.h>

TEST(ScreenshotTest, CropKeepsTheCentreOfTheDisplay)
{
    struct Case
    {
        unsigned width, height;
        float aspect;
        Screenshot::Crop crop;
    };
    // At 1280 x 1024 with aspect 1, the width becomes 1024 and left is (1280 − 1024) / 2 = 128. At
    // 81 x 61 the 20 spare columns give left 10. At 1e30 the height is 0 at top 512.
    const Case cases[] = {
        {1280, 1024, 1.25f, {0, 0, 1280, 1024}}, {1280, 1024, 1.0f, {128, 0, 1024, 1024}},
        {1280, 1024, 2.0f, {0, 192, 1280, 640}}, {1280, 1024, 0.5f, {384, 0, 512, 1024}},
        {81, 61, 1.0f, {10, 0, 61, 61}},         {1280, 1024, 1e30f, {0, 512, 1280, 0}},
        {1280, 1024, 1e-30f, {640, 0, 0, 1024}},
    };
    for (const Case& c : cases) {
        const Screenshot::Crop crop = Screenshot::cropToAspect(c.width, c.height, c.aspect);
        EXPECT_EQ(crop.left, c.crop.left) << c.aspect;
        EXPECT_EQ(crop.top, c.crop.top) << c.aspect;
        EXPECT_EQ(crop.width, c.crop.width) << c.aspect;
        EXPECT_EQ(crop.height, c.crop.height) << c.aspect;
    }
}
