#include "generators/placementrule.h"

#include "data/cornerweighttable.h"
#include "data/image.h"
#include "generators/masksampler.h"

#include <gtest/gtest.h>

namespace {

constexpr double degreesPerRadian = 57.295776;

// A slope half a degree above whole degrees, so its truncation is unambiguous.
float slopeOfDegrees(int degrees)
{
    return float((degrees + 0.5) / degreesPerRadian);
}

} // namespace

TEST(PlacementRuleTest, FadesFollowSmoothnessInSinglePrecision)
{
    struct Case
    {
        int smoothness, heightFade, slopeFade;
    };
    const Case cases[] = {{0, 0, 0},   {1, 4, 0},     {3, 14, 0},    {7, 34, 2},
                          {10, 49, 2}, {50, 249, 14}, {99, 494, 29}, {100, 499, 29}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlacementRule::heightFadeFor(c.smoothness), c.heightFade) << c.smoothness;
        EXPECT_EQ(PlacementRule::slopeFadeFor(c.smoothness), c.slopeFade) << c.smoothness;
    }
}

TEST(PlacementRuleTest, WeightFadesAtBothEndsOfBothBands)
{
    // Heights 1000 to 2000 metres fading over 100, slopes 20 to 40 degrees fading over 10.
    const PlacementRule rule(1000, 2000, 20, 40, 100, 10);
    struct Case
    {
        int height;
        int slopeDegrees;
        float mask;
        float weight;
    };
    const Case cases[] = {
        {1500, 30, 1.0f, 1.0f}, // inside both bands
        {1000, 20, 1.0f, 1.0f}, // the lower ends belong to the bands
        {2000, 40, 1.0f, 1.0f}, // and so do the upper ends
        {990, 30, 1.0f, 0.9f},  // 10 metres below
        {2010, 30, 1.0f, 0.9f}, // 10 metres above
        {950, 30, 1.0f, 0.5f},  // half the fade
        {900, 30, 1.0f, 0.0f},  // the whole fade
        {899, 30, 1.0f, 0.0f},  // beyond it
        {2101, 30, 1.0f, 0.0f}, // beyond it above
        {1500, 15, 1.0f, 0.5f}, // 5 degrees too flat
        {1500, 43, 1.0f, 0.7f}, // 3 degrees too steep
        {1500, 51, 1.0f, 0.0f}, // beyond the slope fade
        {980, 15, 1.0f, 0.5f},  // the smaller of the two factors
        {980, 42, 0.5f, 0.4f},  // times the mask
        {1500, 30, 0.0f, 0.0f}, // a black mask
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(rule.weight(c.height, slopeOfDegrees(c.slopeDegrees), c.mask), c.weight, 1e-6)
            << c.height << " m, " << c.slopeDegrees << " degrees, mask " << c.mask;
    }
}

TEST(PlacementRuleTest, FadeZeroMakesSharpEdges)
{
    const PlacementRule rule(1000, 2000, 20, 40, 0, 0);
    EXPECT_EQ(rule.weight(1000, slopeOfDegrees(20), 1.0f), 1.0f);
    EXPECT_EQ(rule.weight(999, slopeOfDegrees(20), 1.0f), 0.0f);
    EXPECT_EQ(rule.weight(2001, slopeOfDegrees(20), 1.0f), 0.0f);
    EXPECT_EQ(rule.weight(1500, slopeOfDegrees(19), 1.0f), 0.0f);
    EXPECT_EQ(rule.weight(1500, slopeOfDegrees(41), 1.0f), 0.0f);
}

TEST(PlacementRuleTest, SlopeIsTruncatedToWholeDegrees)
{
    // 19.9 degrees count as 19, which is below a band starting at 20.
    const PlacementRule rule(0, 3000, 20, 40, 0, 0);
    EXPECT_EQ(rule.weight(100, float(19.9 / degreesPerRadian), 1.0f), 0.0f);
    EXPECT_EQ(rule.weight(100, float(20.9 / degreesPerRadian), 1.0f), 1.0f);
}

class MaskSamplerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { createCornerWeightTable(1000); }
    static void TearDownTestSuite() { destroyCornerWeightTable(); }

    // 2 x 2 grey mask: bottom row 0, 100; top row 200, 40.
    static Image corners()
    {
        Image mask;
        mask.create(2, 2, 8);
        const int greys[2][2] = {{0, 100}, {200, 40}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                mask.setPixelColor(x, y,
                                   ImageColor{uint8_t(greys[y][x]), uint8_t(greys[y][x]),
                                              uint8_t(greys[y][x]), 255});
        return mask;
    }
};

TEST_F(MaskSamplerTest, WhiteGivesJustBelowOneAndBlackOrEmptyGiveZero)
{
    Image white;
    white.create(5, 3, 24);
    white.clear(255);
    Image black;
    black.create(5, 3, 8);
    const Image empty;
    for (float x : {0.0f, 1.3f, 4.9f, 7.0f}) {
        EXPECT_NEAR(MaskSampler(white).value(x, 1.7f), 255.0f / 256.0f, 1e-6) << x;
        EXPECT_EQ(MaskSampler(black).value(x, 1.7f), 0.0f) << x;
        EXPECT_EQ(MaskSampler(empty).value(x, 1.7f), 0.0f) << x;
    }
}

TEST_F(MaskSamplerTest, InterpolatesAndRepeatsTheLastColumnAndRow)
{
    const Image mask = corners();
    const MaskSampler sampler(mask);
    struct Case
    {
        float x, y;
        float grey;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},    {1.0f, 0.0f, 100.0f}, {0.0f, 1.0f, 200.0f},
        {0.5f, 0.0f, 50.0f},   {0.5f, 0.5f, 85.0f}, // all four corners alike
        {1.5f, 0.5f, 70.0f},                        // right of the last column: 100, 100, 40, 40
        {0.5f, 1.5f, 160.0f},                       // above the last row: 200, 40, 200, 200
        {-3.0f, -0.5f, 0.0f},                       // negative coordinates count as 0
        {-1.0f, 1.0f, 200.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(sampler.value(c.x, c.y), c.grey / 256.0f, 1e-5) << c.x << ", " << c.y;
}

TEST_F(MaskSamplerTest, ColourMasksUseTheirGreyValue)
{
    Image mask;
    mask.create(1, 1, 24);
    mask.setPixelColor(0, 0, ImageColor{200, 100, 50, 255});
    const int grey = (306 * 200 + 601 * 100 + 117 * 50) >> 10;
    EXPECT_NEAR(MaskSampler(mask).value(0.2f, 0.7f), float(grey) / 256.0f, 1e-5);
}
