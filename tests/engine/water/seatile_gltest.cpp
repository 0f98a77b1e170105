// Sea tiles on the headless device: vertices and triangles counted from the sea points of the
// tile, the box of a tile without triangles, and the front faces seen from above.
#include "engine/water/seatile.h"

#include "engine/common/quadtree.h"
#include "engine/module.h"
#include "engine/recordinglog.h"
#include "platform/devicefixture.h"

#include <set>
#include <utility>

namespace {

constexpr int gridSize = 65;
constexpr int pointsPerSide = 33;

class SeaTileGLTest : public DeviceFixture
{
protected:
    SeaCellGrid gridWith(const std::set<std::pair<int, int>>& points)
    {
        SeaCellGrid grid(gridSize);
        for (int x = 0; x < gridSize; ++x)
            for (int z = 0; z < gridSize; ++z)
                grid.at(x, z) = {points.count({x, z}) > 0, Vec3(float(x), 1, float(z)), 1, 0};
        return grid;
    }

    RecordingLog log;
};

} // namespace

TEST_F(SeaTileGLTest, CountsTheTrianglesTheSeaPointsForm)
{
    struct Case
    {
        std::set<std::pair<int, int>> points;
        int vertices, indices;
    };
    const Case cases[] = {
        {{{5, 5}}, 1, 0},
        {{{5, 5}, {4, 6}, {4, 5}}, 3, 3},
        {{{5, 5}, {4, 6}, {4, 5}, {5, 6}}, 4, 6},
        {{{5, 5}, {4, 5}, {5, 6}}, 3, 0},         // without the diagonal neighbour
        {{{1, 5}, {0, 6}, {0, 5}}, 3, 3},         // the first column takes part
        {{{3, 32}, {2, 33}, {2, 32}}, 2, 0},      // the last row starts nothing
        {{{3, 31}, {2, 32}, {3, 32}}, 3, 3},      // but takes part
        {{{6, 6}, {7, 7}, {8, 8}, {9, 9}}, 4, 0}, // a line along the other diagonal
    };
    for (const Case& c : cases) {
        SeaCellGrid grid = gridWith(c.points);
        SeaTile tile;
        ASSERT_EQ(tile.create(device, 0, 0, pointsPerSide, gridSize, D3DXCOLOR(0, 0, 1, 1), &grid),
                  0);
        EXPECT_EQ(tile.vertexCount, c.vertices);
        EXPECT_EQ(tile.indexCount, c.indices);
        EXPECT_EQ(tile.hasGeometry, c.indices > 0);
    }
}

TEST_F(SeaTileGLTest, TileWithoutTrianglesHasItsBoxAtTheMiddle)
{
    SeaCellGrid grid = gridWith({{5, 5}});
    SeaTile tile;
    ASSERT_EQ(tile.create(device, 0, 0, pointsPerSide, gridSize, D3DXCOLOR(0, 0, 1, 1), &grid), 0);
    EXPECT_FLOAT_EQ(tile.getBoundingBox()->centre.x, 16.5f);
    EXPECT_FLOAT_EQ(tile.getBoundingBox()->centre.y, 0);
    EXPECT_FLOAT_EQ(tile.getBoundingBox()->centre.z, 16.5f);
    // A full tile: every point a vertex, two triangles per cell, its box around the points.
    std::set<std::pair<int, int>> all;
    for (int x = 0; x < pointsPerSide; ++x)
        for (int z = 0; z < pointsPerSide; ++z)
            all.insert({x, z});
    grid = gridWith(all);
    SeaTile full;
    ASSERT_EQ(full.create(device, 0, 0, pointsPerSide, gridSize, D3DXCOLOR(0, 0, 1, 1), &grid), 0);
    EXPECT_EQ(full.vertexCount, 33 * 33);
    EXPECT_EQ(full.indexCount, 32 * 32 * 6);
    EXPECT_FLOAT_EQ(full.getBoundingBox()->maximum.x, 32);
    EXPECT_FLOAT_EQ(full.getBoundingBox()->maximum.y, 1);
}

TEST_F(SeaTileGLTest, TrianglesFaceUpwardsWhereCounterClockwiseFacesAreCulled)
{
    std::set<std::pair<int, int>> all;
    for (int x = 0; x < pointsPerSide; ++x)
        for (int z = 0; z < pointsPerSide; ++z)
            all.insert({x, z});
    SeaCellGrid grid = gridWith(all);
    SeaTile tile;
    ASSERT_EQ(tile.create(device, 0, 0, pointsPerSide, gridSize, D3DXCOLOR(0, 0, 1, 1), &grid), 0);
    QuadTree quadTree;
    QuadTreeItem* items[] = {&tile};
    ASSERT_TRUE(quadTree.build(items, 1, 32, false, false));
    // Straight down on the tile's middle, x to the right and z upwards on the screen.
    const D3DXVECTOR3 eye(16, 30, 15.9f), at(16, 0, 16), up(0, 1, 0);
    CullingView view{};
    D3DXMatrixLookAtLH(&view.camera.view, &eye, &at, &up);
    view.camera.eye = eye;
    view.camera.forward = {0, -1, 0.0033f};
    view.camera.up = {0, 0.0033f, 1};
    D3DXMatrixPerspectiveFovLH(&view.projection, 0.785398f, 1, 0.1f, 1000);
    view.distanceLimit = 1000;
    quadTree.updateVisible(view);
    device->SetTransform(D3DTS_VIEW, &view.camera.view);
    device->SetTransform(D3DTS_PROJECTION, &view.projection);
    device->SetFVF(SeaTile::vertexFormat);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    ASSERT_EQ(tile.render(quadTree, framePass), 0);
    device->EndScene();
    DWORD cullMode = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cullMode);
    EXPECT_EQ(cullMode, DWORD(D3DCULL_CCW));
    EXPECT_TRUE(coloursNear(pixel(32, 32), qRgb(0, 0, 255)));
    EXPECT_TRUE(coloursNear(pixel(5, 60), qRgb(0, 0, 255)));
}
