// A user's whole path through the real main dialog, with the real generators and the real engine
// on the layer's headless device: fog turned on in the settings, a new landscape, its heightmap
// generated and improved, a sea and a river, three ground textures, a wood, a house and grass,
// cirrus clouds, the low afternoon sun's lightmap, and a camera tour typed into the 3D page's
// console whose three screenshots show what the landscape must hold.
#include "userpathfixture.h"

#include "gui/pages/coolslider.h"
#include "gui/pages/enviromentgui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The roof of the library's house: brick red.
bool looksLikeRoof(const ImageColor& c)
{
    return c.r > c.g + 30 && c.r > c.b + 30;
}

Vec3 direction(const Vec3& v)
{
    Vec3 unit;
    vec3Normalize(&unit, &v);
    return unit;
}

class UserPath : public UserPathFixture
{
protected:
    // The height units of an altitude in metres, from the map's lowest and highest samples.
    float units(float metres) const
    {
        float lowest = 1e9f, highest = -1e9f, lowestUnits = 0, highestUnits = 0;
        for (int z = 0; z < mapSize; ++z)
            for (int x = 0; x < mapSize; ++x) {
                const float height = heights->height(x, z);
                if (height < lowest) {
                    lowest = height;
                    lowestUnits = heights->relativeHeight(x, z);
                }
                if (height > highest) {
                    highest = height;
                    highestUnits = heights->relativeHeight(x, z);
                }
            }
        return lowestUnits + (metres - lowest) * (highestUnits - lowestUnits) / (highest - lowest);
    }
};

TEST_F(UserPath, MakesALandscapeFromNothingAndWalksThroughIt)
{
    makeLandscape("Valley", true);
    ASSERT_FALSE(HasFatalFailure());

    // Three stops: low over the sea's deepest point towards the mountain the river springs from,
    // beside the house, and high over the landscape looking down on it.
    int deepX = 0, deepZ = 0;
    for (int z = 0; z < mapSize; ++z)
        for (int x = 0; x < mapSize; ++x)
            if (heights->height(x, z) < heights->height(deepX, deepZ)) {
                deepX = x;
                deepZ = z;
            }
    const float sea = units(float(layout.seaLevel));
    const Vec3 mountain = ground(float(layout.sourceX), float(layout.sourceZ));
    const Vec3 house = ground(float(layout.houseX) + 0.5f, float(layout.houseZ) + 0.5f);
    const Vec3 houseEye{house.x - 12, std::max(house.y, ground(house.x - 12, house.z - 12).y) + 8,
                        house.z - 12};
    const TourStop overSea{{float(deepX), sea + 10, float(deepZ)}, mountain};
    const TourStop besideHouse{houseEye, house};
    const TourStop high{{128, mountain.y * 3, 0}, {128, sea, 128}};
    const std::vector<Image> views = runTour({overSea, besideHouse, high});
    ASSERT_EQ(views.size(), 3u);
    EXPECT_TRUE(shownMessages().empty()) << shownMessages();
    for (size_t i = 0; i < views.size(); ++i)
        views[i].save(QUORVANT_SHOT_FOLDER "/userpath_" + std::to_string(i) + ".png",
                      Image::Format::Png);
    const int height = views[0].height();

    // Over the sea: sky above, the sea in front, the wooded shore between.
    const Image& seaView = views[0];
    EXPECT_GT(shareOfRows(seaView, 0, height / 5, looksLikeSky), 0.8) << "sky";
    // Near the eye, where the map lies deep below the sea's level, the sea shows; shallow water
    // lets the ground through, and far off the haze hides it.
    int seaSamples = 0, waterSamples = 0;
    for (int z = 0; z < mapSize; z += 2)
        for (int x = 0; x < mapSize; x += 2) {
            const QPoint pixel = project(overSea, {float(x), sea, float(z)});
            if (heights->height(x, z) > float(layout.seaLevel - 150) || pixel == QPoint(-1, -1) ||
                std::hypot(float(x) - overSea.eye.x, float(z) - overSea.eye.z) > 60)
                continue;
            ++seaSamples;
            waterSamples += looksLikeWater(meanColor(seaView, pixel, 2)) ? 1 : 0;
        }
    ASSERT_GE(seaSamples, 10);
    EXPECT_GE(waterSamples * 4, seaSamples * 3) << waterSamples << " of " << seaSamples;
    EXPECT_GT(shareOfRows(seaView, height / 3, height, looksLikeGround), 0.5) << "ground";
    EXPECT_GT(shareOfRows(seaView, 0, height, looksLikeFoliage), 0.1) << "trees";

    // Beside the house: its red roof where the house stands.
    const QPoint roof = project(besideHouse, {house.x, house.y + 4, house.z});
    ASSERT_NE(roof, QPoint(-1, -1));
    EXPECT_TRUE(looksLikeRoof(meanColor(views[1], roof, 3)));

    // High above: ground and trees; the land on slopes facing the low sun is brighter than on
    // slopes facing away from it. Far land in the haze and the shore are left out.
    const Image& highView = views[2];
    EXPECT_GT(shareOfRows(highView, height / 2, height, looksLikeGround), 0.4) << "ground";
    EXPECT_GT(shareOfRows(highView, 0, height, looksLikeFoliage), 0.1) << "trees";
    const Vec3 sun = direction(
        EnviromentGUI::sunPosition(dialog->enviromentContainer->sunDirectionSlider->value(0),
                                   afternoon, mapSize, mapSize) -
        Vec3(mapSize / 2, 0, mapSize / 2));
    std::vector<std::pair<float, double>> land;
    for (int z = 0; z < mapSize; z += 2)
        for (int x = 0; x < mapSize; x += 2) {
            const QPoint pixel = project(high, ground(float(x), float(z)));
            if (heights->height(x, z) < float(layout.seaLevel + 30) || pixel == QPoint(-1, -1) ||
                pixel.y() < height / 3)
                continue;
            const Vec3 normal = heights->interpolatedNormal(float(x), float(z));
            const float facing = normal.x * sun.x + normal.y * sun.y + normal.z * sun.z;
            land.emplace_back(facing, brightness(meanColor(highView, pixel, 1)));
        }
    ASSERT_GE(land.size(), 200u);
    std::sort(land.begin(), land.end());
    const auto meanOf = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += land[i].second;
        return sum / double(to - from);
    };
    const size_t quarter = land.size() / 4;
    const double shadowSide = meanOf(0, quarter),
                 sunSide = meanOf(land.size() - quarter, land.size());
    EXPECT_GT(sunSide, shadowSide + 10) << "sun side " << sunSide << ", shadow side " << shadowSide;
}

} // namespace
