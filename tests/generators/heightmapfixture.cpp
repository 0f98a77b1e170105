/*
 * Builds a square 8-bit grey picture from the GreyAt callback, writes it with a heightmap.txt
 * holding the height range into the working directory, and loads both back through Heightmap.
 */
#include "heightmapfixture.h"

#include "data/image.h"
#include "data/settingsfile.h"

#include <gtest/gtest.h>

#include <cstdint>

Heightmap makeHeightmap(int size, const GreyAt& greyAt, int lowestHeight, int highestHeight)
{
    Image image;
    EXPECT_TRUE(image.create(size, size, 8));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The uint8_t cast wraps values outside 0 to 255, so callers keep their greys in that
            // range.
            const auto g = uint8_t(greyAt(x, y));
            image.setPixelColor(x, y, ImageColor{g, g, g, 255});
        }
    }
    EXPECT_TRUE(image.save("fixture_heightmap.png", Image::Format::Png));
    SettingsFile file;
    EXPECT_TRUE(file.open("heightmap.txt", SettingsFile::ModeWrite));
    file.writeInt("lowestHeight", lowestHeight);
    file.writeInt("highestHeight", highestHeight);
    EXPECT_TRUE(file.close());
    return Heightmap("./", "fixture_heightmap.png");
}
