// The in-place blur of the water light picture against a result worked out by hand.
#include "engine/lightmap/wraparoundblur.h"

#include "data/image.h"

#include <gtest/gtest.h>

TEST(WrapAroundBlurTest, BlursInPlaceWithWrapAroundAsWorkedOutByHand)
{
    Image picture;
    ASSERT_TRUE(picture.create(4, 4, 24));
    picture.setPixelColor(0, 0, ImageColor{160, 0, 32, 255});
    blurWithWrapAround(picture);
    // Each pixel already blurred feeds the ones after it; the edges wrap around.
    const int expected[4][4] = {{40, 5, 0, 5}, {5, 3, 1, 3}, {1, 0, 0, 0}, {5, 3, 1, 3}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(picture.pixelColor(x, y).r, expected[y][x]) << x << ", " << y;
            EXPECT_EQ(picture.pixelColor(x, y).g, 0);
        }
    }
    // 32 at (0, 0) gives 8 there and 1 to its right.
    EXPECT_EQ(picture.pixelColor(0, 0).b, 8);
    EXPECT_EQ(picture.pixelColor(1, 0).b, 1);
}
