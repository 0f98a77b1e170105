/*
 * Checks readStarList, which turns the numbered elements of a stars.txt list into Star values, and
 * starVertices, which builds the four textured corners of a star's square on a sphere of the given
 * radius, with an opacity from magnitude, height above the horizon and a night factor. The list
 * tests write their file into the current directory while a TemporaryDirectory is held; the vertex
 * tests need no files.
 */
#include "engine/sky/starlist.h"

#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

constexpr float radius = 10000;

std::string element(int index, const std::string& keys)
{
    // Wraps one star's keys in a numbered tag, e.g. element(1, keys) gives "<1>", the keys and
    // "</1>", each ended by CR LF.
    return "<" + std::to_string(index) + ">\r\n" + keys + "</" + std::to_string(index) + ">\r\n";
}

std::string star(float ra, float dec, float mag)
{
    return "<ra>" + std::to_string(ra) + "</ra>\r\n<dec>" + std::to_string(dec) +
           "</dec>\r\n<mag>" + std::to_string(mag) + "</mag>\r\n";
}

void writeList(const std::string& elements)
{
    std::ofstream("stars.txt", std::ios::binary) << "<stars>\r\n" << elements << "</stars>\r\n";
}

int alphaOf(const SkySpriteVertex& vertex)
{
    // The colour is packed with alpha in its top byte, so shifting by 24 leaves a value from 0 to
    // 255.
    return int(vertex.colour >> 24);
}

} // namespace

TEST(StarListTest, ReadsFromElementOneToTheFirstGap)
{
    TemporaryDirectory directory;
    writeList(element(0, star(0.1f, 0.5f, 3)) + element(1, star(0.2f, 0.5f, 3)) +
              element(2, "<ra>0.3</ra>\r\n<mag>3</mag>\r\n") + element(3, star(0.4f, 0, 3)) +
              element(4, star(0.5f, -0.2f, 3)) + element(5, star(0.6f, 1.0f, 4)) +
              element(7, star(0.8f, 0.5f, 3)));
    // The second argument shifts each right ascension: 0.2 and 0.6 in the file come back as 1.2
    // and 1.6 with 1.0 passed.
    const std::vector<Star> stars = readStarList("stars.txt", 1.0f);
    // Element 0 is never read, 2 lacks its height, 3 and 4 are not above the horizon, 7 lies
    // beyond the gap at 6.
    ASSERT_EQ(stars.size(), 2u);
    EXPECT_FLOAT_EQ(stars[0].ra, 1.2f);
    EXPECT_FLOAT_EQ(stars[0].dec, 0.5f);
    EXPECT_FLOAT_EQ(stars[1].ra, 1.6f);
    EXPECT_FLOAT_EQ(stars[1].mag, 4);
}

TEST(StarListTest, MissingOrEmptyListsGiveNoStars)
{
    TemporaryDirectory directory;
    // First no file exists, then the file has no stars root; both give an empty list.
    EXPECT_TRUE(readStarList("stars.txt", 0).empty());
    std::ofstream("stars.txt", std::ios::binary) << "<other>\r\n</other>\r\n";
    EXPECT_TRUE(readStarList("stars.txt", 0).empty());
}

TEST(StarListTest, OpacityFadesWithMagnitudeHorizonAndNight)
{
    struct Case
    {
        Star star;
        float night;
        int alpha;
    } cases[] = {
        {{0, 0.6f, 7}, 1, 255},     // full brightness and horizon factor
        {{0, 0.6f, 9}, 1, 255},     // brighter still is capped
        {{0, 0.6f, 3.5f}, 1, 64},   // (3.5^2 / 49) = 0.25
        {{0, 0.5236f, 7}, 1, 255},  // 30 degrees above the horizon
        {{0, 0.2618f, 7}, 1, 128},  // 15 degrees: half
        {{0, 0.6f, 7}, 0.378f, 96}, // 6 o'clock
        {{0, 0.6f, 0}, 1, 0},       // magnitude 0 is invisible
    };
    for (const Case& c : cases) {
        const auto vertices = starVertices(c.star, radius, c.night);
        for (const SkySpriteVertex& vertex : vertices) {
            // Opacity is 255 times mag squared over 49 capped at 1, times a height factor reaching
            // 1 at 30 degrees, times night: magnitude 3.5 gives 63.75, expected as 64, and night
            // 0.378 gives about 96.4, expected as 96; the colour bits stay 0xFFFFB2 whatever the
            // alpha.
            EXPECT_EQ(alphaOf(vertex), c.alpha) << c.star.dec << " " << c.star.mag;
            EXPECT_EQ(vertex.colour & 0xFFFFFF, 0xFFFFB2u);
        }
    }
}

TEST(StarListTest, TheSquareSitsOnTheSphereAroundTheStarsDirection)
{
    const Star star{0.3f, 0.7f, 4};
    const auto vertices = starVertices(star, radius, 1);
    const float s = 0.0005f * 4;
    // Half the square is 0.0005 radians per magnitude in height, and that divided by cos(dec) in
    // azimuth: magnitude 4 at dec 0.7 gives 0.002 and about 0.0026.
    const float w = s / std::cos(0.7f);
    const float expected[4][2] = {
        {0.7f - s, 0.3f - w}, {0.7f + s, 0.3f - w}, {0.7f - s, 0.3f + w}, {0.7f + s, 0.3f + w}};
    // Corners run dec - s then dec + s at ra - w, then the same at ra + w; u follows ra and v
    // follows dec.
    const float texture[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        const float dec = expected[i][0];
        const float ra = expected[i][1];
        // Directions map to the sphere with y up, ra 0 on +z and a growing ra turning towards -x.
        EXPECT_NEAR(vertices[i].x, -radius * std::cos(dec) * std::sin(ra), 0.05f) << i;
        EXPECT_NEAR(vertices[i].y, radius * std::sin(dec), 0.05f) << i;
        EXPECT_NEAR(vertices[i].z, radius * std::cos(dec) * std::cos(ra), 0.05f) << i;
        EXPECT_EQ(vertices[i].u, texture[i][0]);
        EXPECT_EQ(vertices[i].v, texture[i][1]);
    }
    // Magnitude 0 has no size: all corners coincide.
    const auto point = starVertices({0.3f, 0.7f, 0}, radius, 1);
    EXPECT_EQ(point[0].x, point[3].x);
    EXPECT_EQ(point[0].y, point[3].y);
}

// The azimuth span grows as 1 / cos(dec); at the zenith the cosine is held away from 0.
TEST(StarListTest, AStarAtTheZenithStaysASmallFiniteSquare)
{
    const auto vertices = starVertices({0, 1.5707964f, 7}, radius, 1);
    for (const SkySpriteVertex& vertex : vertices) {
        ASSERT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z));
        // Every corner stays within 100 units, 1% of the radius, of the vertical axis.
        EXPECT_LT(std::hypot(vertex.x, vertex.z), radius * 0.01f);
    }
}
