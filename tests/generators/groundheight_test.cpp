#include "generators/groundheight.h"

#include "support/temporarydirectory.h"
#include "support/testheightmap.h"

#include <gtest/gtest.h>

TEST(GroundHeightTest, AHeightReadFromTheMapKeepsItsLevelOnEveryRange)
{
    TemporaryDirectory directory;
    // Ranges whose metres per level are not exact in binary: a truncated float level loses a
    // grey level for several values on each of them.
    const std::pair<int, int> ranges[] = {{0, 1000}, {-100, 3000}, {500, 2000}, {0, 700}};
    for (const auto& [lowest, highest] : ranges) {
        Heightmap heightmap = writeHeightmap(
            directory.path(), 16, [](int x, int y) { return x + 16 * y; }, lowest, highest);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                setGroundHeight(heightmap, x, y, heightmap.height(x, y));
                EXPECT_EQ(heightmap.grey(x, y), x + 16 * y) << lowest << " " << highest;
            }
        }
    }
}

TEST(GroundHeightTest, HeightsBetweenLevelsTakeTheLevelBelow)
{
    TemporaryDirectory directory;
    struct Case
    {
        double metres;
        int grey;
    };
    // One level is one metre; the map starts at grey 100.
    const Case cases[] = {{100.7, 100}, {99.5, 99}, {99.9999, 100},
                          {90.0, 90},   {-5.0, 0},  {400.0, 255}};
    for (const Case& c : cases) {
        Heightmap heightmap = writeHeightmap(directory.path(), 2, [](int, int) { return 100; });
        setGroundHeight(heightmap, 1, 1, c.metres);
        EXPECT_EQ(heightmap.grey(1, 1), c.grey) << c.metres;
    }
}

TEST(GroundHeightTest, AFlatHeightRangeIsLeftAlone)
{
    TemporaryDirectory directory;
    Heightmap heightmap = writeHeightmap(
        directory.path(), 2, [](int, int) { return 80; }, 500, 500);
    setGroundHeight(heightmap, 0, 0, 0.0);
    EXPECT_EQ(heightmap.grey(0, 0), 80);
}
