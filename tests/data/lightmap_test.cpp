/*
 * Checks that the lightmap reads a 32 by 32 JPEG written into a temporary directory. Colours come
 * back as floats from 0 to 1, with the bottom row of the picture as row 0. Any cell outside the
 * grid reads pure white, and a missing or undecodable picture leaves a grid of size 0 that is
 * white everywhere.
 */
#include "data/lightmap.h"

#include "data/image.h"
#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

namespace {

// Compares all four channels. The default tolerance of zero demands exact values, which the white
// answers outside the grid must meet; JPEG pixels get a tolerance instead.
void expectColor(const LightmapColor& actual, float r, float g, float b, float a,
                 float tolerance = 0)
{
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.g, g, tolerance);
    EXPECT_NEAR(actual.b, b, tolerance);
    EXPECT_NEAR(actual.a, a, tolerance);
}

// A 32 x 32 JPEG: rows 0 to 15 (the bottom) black, rows 16 to 31 pure red. Away from the
// border between them the colours survive the compression.
void writeLightmap(const std::string& path)
{
    Image image;
    ASSERT_TRUE(image.create(32, 32, 24));
    for (int y = 16; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            image.setPixelColor(x, y, ImageColor{255, 0, 0, 255});
    }
    ASSERT_TRUE(image.save(path, Image::Format::Jpeg));
}

TEST(LightmapTest, CellsHoldThePictureColoursWithRowZeroAtTheBottom)
{
    TemporaryDirectory directory;
    writeLightmap("lightmap.jpg");
    // Given a folder, the lightmap reads lightmap.jpg from it, while load further down is given
    // the file path itself.
    const Lightmap lightmap("./");
    ASSERT_EQ(lightmap.getSize(), 32);
    // Three steps of 8-bit colour, about 0.012, absorb JPEG rounding. The sampled rows 0, 9, 24
    // and 31 all lie well away from the border at row 16.
    const float tolerance = 3.0f / 255;
    expectColor(lightmap.color(0, 0), 0, 0, 0, 1, tolerance);
    expectColor(lightmap.color(31, 9), 0, 0, 0, 1, tolerance);
    expectColor(lightmap.color(4, 24), 1, 0, 0, 1, tolerance);
    expectColor(lightmap.color(31, 31), 1, 0, 0, 1, tolerance);
}

TEST(LightmapTest, OutsideTheGridIsWhite)
{
    TemporaryDirectory directory;
    writeLightmap("lightmap.jpg");
    const Lightmap lightmap("./");
    ASSERT_EQ(lightmap.getSize(), 32);
    for (const auto& [x, y] : {std::pair{-1, 0}, {32, 0}, {0, 32}, {0, -1}, {-5, 40}})
        expectColor(lightmap.color(x, y), 1, 1, 1, 1);
}

TEST(LightmapTest, MissingOrUnreadablePictureIsWhiteEverywhere)
{
    TemporaryDirectory directory;
    const Lightmap missing("./");
    EXPECT_EQ(missing.getSize(), 0);
    expectColor(missing.color(0, 0), 1, 1, 1, 1);

    // Constructed before lightmap.jpg exists, so it starts empty. The later load of the broken
    // file must then drop the good 32-cell grid it had loaded, not keep it.
    Lightmap reloaded("./");
    writeLightmap("lightmap.jpg");
    reloaded.load("lightmap.jpg");
    ASSERT_EQ(reloaded.getSize(), 32);
    std::ofstream("broken.jpg", std::ios::binary) << "\xff\xd8\xff not a picture";
    reloaded.load("broken.jpg");
    EXPECT_EQ(reloaded.getSize(), 0);
    expectColor(reloaded.color(0, 0), 1, 1, 1, 1);
}

} // namespace
