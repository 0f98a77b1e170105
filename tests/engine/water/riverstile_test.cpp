// River tiles laid out without a device over a 65 x 65 river grid: which wet points make
// triangles, the order and winding of the indices, the box, and the three vertex layouts.
#include "engine/water/riverstile.h"

#include "data/riverelements.h"

#include "d3dx9math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int gridSize = 65;

using Points = std::vector<std::pair<int, int>>;

class RiversTileTest : public ::testing::Test
{
protected:
    // Marks the point at grid coordinates (x, z) as wet and places it at (x, height, z). It
    // returns the element so that tests can set further fields before calling layout.
    RiverElement& wet(int x, int z, float height = 1)
    {
        RiverElement* cell = nullptr;
        elements.element(x, z, &cell);
        cell->present = true;
        cell->position = {float(x), height, float(z)};
        return *cell;
    }

    // Wets every listed point, then lays out a tile with 33 points per side whose corner is (x0,
    // z0). A tile at 0 therefore covers columns and rows 0 to 32.
    void layout(const Points& points, int x0 = 0, int z0 = 0)
    {
        for (const auto& [x, z] : points)
            wet(x, z);
        tile.layout(x0, z0, 33, gridSize, &elements);
    }

    RiverElement& cell(int x, int z)
    {
        RiverElement* found = nullptr;
        elements.element(x, z, &found);
        return *found;
    }

    // The grid keeps its wet points across layouts, so tests with several cases rebuild it for
    // each case.
    RiverElements elements{gridSize};
    RiversTile tile;
};

} // namespace

TEST(RiversTileLayoutTest, VerticesHaveTheLayersSizes)
{
    EXPECT_EQ(sizeof(RiversTile::EnvironmentVertex), 60u);
    EXPECT_EQ(sizeof(RiversTile::TextureVertex), 24u);
    EXPECT_EQ(sizeof(RiversTile::LightMapVertex), 20u);
    EXPECT_EQ(RiversTile::textureFormat, 0x142u);
    EXPECT_EQ(RiversTile::lightMapFormat, 0x102u);
}

TEST_F(RiversTileTest, WetPointsMakeTrianglesWhereTheDiagonalIsWet)
{
    struct Case
    {
        const char* name;
        Points points;
        int vertices, indices;
        int z0 = 0;
    };
    // Each triangle joins (x, z) with (x + 1, z - 1) and one of (x, z - 1) or (x + 1, z). That is
    // why (6, 4) must be wet: it is the diagonal point.
    const Case cases[] = {
        {"one point", {{5, 5}}, 1, 0},
        {"a line", {{5, 5}, {6, 5}, {7, 5}, {8, 5}}, 4, 0},
        {"lower triangle", {{5, 5}, {6, 4}, {5, 4}}, 3, 3},
        {"whole quad", {{5, 5}, {6, 4}, {5, 4}, {6, 5}}, 4, 6},
        {"no diagonal", {{5, 5}, {5, 4}, {6, 5}}, 3, 0},
        // The last column and the first row start no triangles of their own.
        {"last column", {{32, 5}, {33, 4}, {32, 4}, {33, 5}}, 2, 0},
        {"first row", {{5, 32}, {6, 31}, {5, 31}, {6, 32}}, 2, 0, 32},
        {"corners of neighbours", {{31, 1}, {32, 0}, {31, 0}, {32, 1}}, 4, 6},
    };
    for (const Case& c : cases) {
        // Without this reset, the points from earlier cases would stay wet and add vertices. The
        // tile itself is reused, so layout must also reset its own counts.
        elements = RiverElements(gridSize);
        layout(c.points, 0, c.z0);
        EXPECT_EQ(tile.vertexCount, c.vertices) << c.name;
        EXPECT_EQ(tile.indexCount, c.indices) << c.name;
        EXPECT_EQ(tile.hasGeometry, c.indices > 0) << c.name;
        EXPECT_EQ(int(tile.indices().size()), c.indices) << c.name;
    }
}

// The tile at (32, 32) has its middle at 32 + 33 / 2 = 48.5. With no triangles, the box collapses
// to that point at height 0.
TEST_F(RiversTileTest, TileWithoutTrianglesHasABoxAtItsMiddle)
{
    layout({{40, 40}, {41, 40}}, 32, 32);
    EXPECT_FALSE(tile.hasGeometry);
    EXPECT_EQ(tile.vertexCount, 2);
    const BoundingBox* box = tile.getBoundingBox();
    // Each expected value here is exact, because 48.5 is representable as a float.
    EXPECT_EQ(box->minimum.x, 48.5f);
    EXPECT_EQ(box->minimum.y, 0);
    EXPECT_EQ(box->minimum.z, 48.5f);
    EXPECT_EQ(box->maximum.x, 48.5f);
    EXPECT_EQ(box->maximum.z, 48.5f);
}

// Vertices are numbered by row z first and then by x. So (5, 4) and (6, 4) get 0 and 1, and (5, 5)
// and (6, 5) get 2 and 3.
TEST_F(RiversTileTest, PointsAreNumberedRowAfterRowAndTrianglesRunClockwiseFromAbove)
{
    wet(5, 4, 0.5f);
    wet(6, 4, 0.25f);
    wet(5, 5, 2);
    wet(6, 5, 1);
    tile.layout(0, 0, 33, gridSize, &elements);
    EXPECT_EQ(cell(5, 4).vertexIndex, 0);
    EXPECT_EQ(cell(6, 4).vertexIndex, 1);
    EXPECT_EQ(cell(5, 5).vertexIndex, 2);
    EXPECT_EQ(cell(6, 5).vertexIndex, 3);
    // (5, 5), (6, 4), (5, 4), then (5, 5), (6, 5), (6, 4).
    EXPECT_EQ(tile.indices(), (std::vector<uint16_t>{2, 1, 0, 2, 3, 1}));
    const std::vector<RiversTile::LightMapVertex> vertices = tile.lightMapVertices();
    const std::vector<uint16_t> indices = tile.indices();
    for (size_t t = 0; t < indices.size(); t += 3) {
        const auto& a = vertices[indices[t]];
        const auto& b = vertices[indices[t + 1]];
        const auto& c = vertices[indices[t + 2]];
        // Seen from above with x to the right and z away from the viewer, clockwise turns right.
        const float turn = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        EXPECT_LT(turn, 0) << t / 3;
    }
    // The box spans the wet points. Its lowest y, 0.25, comes from (6, 4), and its highest, 2,
    // comes from (5, 5).
    const BoundingBox* box = tile.getBoundingBox();
    EXPECT_EQ(box->minimum.x, 5);
    EXPECT_EQ(box->minimum.y, 0.25f);
    EXPECT_EQ(box->minimum.z, 4);
    EXPECT_EQ(box->maximum.x, 6);
    EXPECT_EQ(box->maximum.y, 2);
    EXPECT_EQ(box->maximum.z, 5);
}

TEST_F(RiversTileTest, NeighbouringTilesShareTheirEdgePoints)
{
    // The left tile takes columns 31 and 32, which gives one quad. The right tile starts at x = 32
    // and takes columns 32 and 33. Column 32 counts toward both tiles.
    layout({{31, 10}, {32, 10}, {33, 10}, {31, 9}, {32, 9}, {33, 9}});
    EXPECT_EQ(tile.vertexCount, 4);
    EXPECT_EQ(tile.indexCount, 6);
    RiversTile right;
    right.layout(32, 0, 33, gridSize, &elements);
    EXPECT_EQ(right.vertexCount, 4);
    EXPECT_EQ(right.indexCount, 6);
}

TEST_F(RiversTileTest, AlphasComeFromOpacityAndStreamStrength)
{
    struct Case
    {
        float factor, streamStrength;
        D3DCOLOR environment, texture;
    };
    // The factor scales both alphas and is clamped to 0 to 1. With strength 2, the texture alpha
    // becomes 0x66, which is 102, or two fifths of 255. Strengths of 5 and above stay at full
    // alpha.
    const Case cases[] = {
        {1, 5, 0xFF000000u, 0xFF000000u},     {0.5f, 5, 0x80000000u, 0x80000000u},
        {0, 5, 0x00000000u, 0x00000000u},     {1, 2, 0xFF000000u, 0x66000000u},
        {1.5f, 10, 0xFF000000u, 0xFF000000u}, {-0.5f, 5, 0x00000000u, 0x00000000u},
    };
    for (const Case& c : cases) {
        elements = RiverElements(gridSize);
        RiverElement& point = wet(3, 3);
        point.factor = c.factor;
        point.streamStrength = c.streamStrength;
        // The texture coordinates pass through unchanged, including negative values.
        point.tu = 0.25f;
        point.tv = -3;
        tile.layout(0, 0, 33, gridSize, &elements);
        const RiversTile::EnvironmentVertex environment = tile.environmentVertices().at(0);
        const RiversTile::TextureVertex texture = tile.textureVertices().at(0);
        EXPECT_EQ(environment.diffuse, c.environment) << c.factor << " " << c.streamStrength;
        EXPECT_EQ(texture.diffuse, c.texture) << c.factor << " " << c.streamStrength;
        EXPECT_EQ(texture.u, 0.25f);
        EXPECT_EQ(texture.v, -3);
    }
}

TEST_F(RiversTileTest, VerticesCarryWaveAndLightMapCoordinates)
{
    // In these values, the wave coordinates are x / 10 and z / 10. The light-map coordinates are x
    // / 65 and 1 - z / 65.
    wet(10, 20, 1.5f);
    tile.layout(0, 0, 33, gridSize, &elements);
    const RiversTile::EnvironmentVertex environment = tile.environmentVertices().at(0);
    EXPECT_EQ(environment.x, 10);
    EXPECT_EQ(environment.y, 1.5f);
    EXPECT_EQ(environment.z, 20);
    EXPECT_FLOAT_EQ(environment.u, 1);
    EXPECT_FLOAT_EQ(environment.v, 2);
    const RiversTile::LightMapVertex light = tile.lightMapVertices().at(0);
    EXPECT_FLOAT_EQ(light.u, 10.0f / gridSize);
    EXPECT_FLOAT_EQ(light.v, 1 - 20.0f / gridSize);
}

TEST(RiversTileFrameTest, TangentFrameTiltsByTheTangentOfTheSlopes)
{
    float rows[3][3];
    // A straight-up normal gives the identity frame.
    RiversTile::tangentFrame({0, 1, 0}, rows);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rows[r][c], r == c ? 1.0f : 0.0f) << r << c;

    // A slope along x only rolls about z by -tan(nx / ny).
    const float nx = 0.3f, ny = 0.9f;
    RiversTile::tangentFrame({nx, ny, 0}, rows);
    const float roll = -std::tan(nx / ny);
    D3DXMATRIX expected;
    D3DXMatrixRotationZ(&expected, roll);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rows[r][c], expected(c, r), 1e-6f) << r << c;

    // A vertical normal keeps the frame flat.
    RiversTile::tangentFrame({1, 0, 0}, rows);
    EXPECT_EQ(rows[0][0], 1);
    EXPECT_EQ(rows[1][1], 1);
}
