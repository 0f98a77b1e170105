/*
 * Tests QuadTree on square landscapes of 16-unit tiles: refusal of item arrays build cannot split,
 * the copy matrices of a repeated or mirrored landscape and their cull modes, and which tiles
 * updateVisible leaves visible in each copy. Visibility is checked against a brute-force answer.
 * That answer moves each tile's own box into the copy and tests it against every view's world
 * frustum and the distance limit. The tree is given pointers to the fixture's tiles, and queries
 * are made with those same addresses.
 */
#include "engine/common/quadtree.h"

#include "data/log.h"
#include "engine/config.h"
#include "support/temporarydirectory.h"

#include "d3d9types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float tileSize = 16;

// A flat tile of height 1: tile (row, column) starts at x = column * 16 and z = row * 16, so tile
// (1, 3) covers x 48 to 64 and z 16 to 32.
class Tile : public QuadTreeItem
{
public:
    Tile(int row, int column)
        : box(Vec3(float(column) * tileSize, 0, float(row) * tileSize),
              Vec3(float(column + 1) * tileSize, 1, float(row + 1) * tileSize))
    {
    }
    const BoundingBox* getBoundingBox() const override { return &box; }

    BoundingBox box;
};

ViewPoint viewPoint(const D3DXVECTOR3& eye, const D3DXVECTOR3& forward,
                    const D3DXVECTOR3& up = {0, 1, 0})
{
    ViewPoint point{eye, forward, up, {}};
    const D3DXVECTOR3 at = eye + forward;
    D3DXMatrixLookAtLH(&point.view, &eye, &at, &up);
    return point;
}

CullingView cullingView(const ViewPoint& camera, const ViewPoint& mirror, float distanceLimit)
{
    CullingView view{camera, mirror, {}, distanceLimit};
    // A 90 degree field of view, aspect 1, near 1 and far 1000; the brute-force check builds its
    // frustums from this same projection.
    D3DXMatrixPerspectiveFovLH(&view.projection, std::numbers::pi_v<float> / 2, 1, 1, 1000);
    return view;
}

// The box of the item as it lies in the copy, in world coordinates.
BoundingBox worldBox(const BoundingBox& box, const D3DXMATRIX& copyMatrix)
{
    std::vector<Vec3> corners;
    // Bits 0, 1 and 2 of i pick the x, y and z side of each of the eight corners; the box rebuilt
    // around the moved corners stays exact for translations and axis mirrors.
    for (int i = 0; i < 8; ++i) {
        const D3DXVECTOR3 corner(i & 1 ? box.maximum.x : box.minimum.x,
                                 i & 2 ? box.maximum.y : box.minimum.y,
                                 i & 4 ? box.maximum.z : box.minimum.z);
        D3DXVECTOR3 moved;
        D3DXVec3TransformCoord(&moved, &corner, &copyMatrix);
        corners.emplace_back(moved.x, moved.y, moved.z);
    }
    BoundingBox result;
    result.fromVertices(corners);
    return result;
}

// A landscape of side x side tiles of 16 units.
class QuadTreeTest : public ::testing::Test
{
protected:
    // Tiles are added row by row, so tile (row, column) sits at index row * side + column; a deque
    // never moves existing elements on append, so the addresses in items stay valid.
    void makeTiles(int side)
    {
        tiles.clear();
        items.clear();
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column)
                tiles.emplace_back(row, column);
        for (Tile& tile : tiles)
            items.push_back(&tile);
        this->side = side;
    }
    bool build(bool repeat, bool mirrored)
    {
        return tree.build(items, side, side * int(tileSize), repeat, mirrored);
    }
    const Tile* tile(int row, int column) const { return &tiles[size_t(row * side + column)]; }

    // isVisibleInAnyCopy must agree with an OR of isVisible over every copy, for every tile.
    void expectUnionOfCopies() const
    {
        for (const Tile& item : tiles) {
            bool inAny = false;
            for (int copy = 0; copy < QuadTree::copyCount; ++copy)
                inAny = inAny || tree.isVisible(&item, copy);
            EXPECT_EQ(tree.isVisibleInAnyCopy(&item), inAny);
        }
    }

    // The tree's answer for every copy and tile must match a test of the tile's own box, moved
    // into the copy, against the world frustum of each view.
    void expectSameAsTestingEveryTile(const CullingView& view, bool withMirror, bool repeat)
    {
        // Index 0 is the camera's frustum and 1 the mirror's, in the order of eyes below; the
        // mirror only counts when withMirror is set.
        std::vector<Frustum> frustums(withMirror ? 2 : 1);
        frustums[0].build(view.camera.view, view.projection);
        if (withMirror)
            frustums[1].build(view.mirror.view, view.projection);
        const D3DXVECTOR3 eyes[2] = {view.camera.eye, view.mirror.eye};
        for (int copy = 0; copy < QuadTree::copyCount; ++copy) {
            for (const Tile& item : tiles) {
                bool expected = false;
                // Without repeat, only the middle copy can be visible: for any other copy this
                // loop never runs and expected stays false.
                for (size_t i = 0; repeat || copy == QuadTree::middleCopy; ++i) {
                    if (i == frustums.size())
                        break;
                    const BoundingBox box = worldBox(item.box, tree.copyMatrices[size_t(copy)]);
                    float distance = 0;
                    box.distanceTo(Vec3(eyes[i].x, eyes[i].y, eyes[i].z), &distance);
                    // Intersecting counts as visible, and the distance is to the box's nearest
                    // point, so a tile straddling the limit is kept.
                    expected = expected || (frustums[i].classifyBox(box) != Frustum::Outside &&
                                            distance <= view.distanceLimit);
                }
                EXPECT_EQ(tree.isVisible(&item, copy), expected)
                    << "copy " << copy << ", tile at " << item.box.minimum.x << ", "
                    << item.box.minimum.z;
            }
        }
        expectUnionOfCopies();
    }

    std::deque<Tile> tiles;
    std::vector<QuadTreeItem*> items;
    int side = 0;
    QuadTree tree;
};

// Looking along +x from the middle of a 4 x 4 landscape (64 units), and a second view along -x.
const ViewPoint alongX = viewPoint({32, 10, 32}, {1, 0, 0});
const ViewPoint againstX = viewPoint({32, 10, 32}, {-1, 0, 0});

} // namespace

TEST_F(QuadTreeTest, RefusesItemArraysItCannotSplit)
{
    TemporaryDirectory directory;
    Log log;
    gLog = &log;
    makeTiles(4);
    ASSERT_TRUE(build(true, false));
    tree.updateVisible(cullingView(alongX, againstX, 1000));
    // A good first build makes this tile visible, so the checks below show that a refused build
    // also drops the tree it replaced.
    ASSERT_TRUE(tree.isVisibleInAnyCopy(tile(1, 3)));

    std::vector<QuadTreeItem*> nine(items.begin(), items.begin() + 9);
    std::vector<QuadTreeItem*> withNull(items.begin(), items.begin() + 4);
    withNull[2] = nullptr;
    // Side 3 is not a power of two; no items at all; no items for side 4; 15 items where 16 are
    // needed; a null among four items.
    struct Case
    {
        std::span<QuadTreeItem* const> items;
        int n;
    } cases[] = {
        {nine, 3}, {{}, 0}, {{}, 4}, {std::span(items).first(15), 4}, {withNull, 2},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(tree.build(c.items, c.n, 64, true, false)) << c.n;
        tree.updateVisible(cullingView(alongX, againstX, 1000));
        for (const Tile& item : tiles)
            EXPECT_FALSE(tree.isVisibleInAnyCopy(&item)) << c.n;
    }
    gLog = nullptr;
    const std::string text = readFileBytes("quorvant.log");
    EXPECT_NE(text.find("Quad tree needs a power-of-two side and n x n items, got side 3 and 9 "
                        "items"),
              std::string::npos);
    EXPECT_NE(text.find("got side 4 and 15 items"), std::string::npos);
}

TEST_F(QuadTreeTest, CopyMatricesTranslateOrMirror)
{
    makeTiles(16); // 256 units
    // In these cases copy 0 moves both x and z back one landscape, copy 5 moves x forward and copy
    // 7 moves z forward. Mirrored copies reflect at the shared edge instead, so x = 10 in copy 5
    // becomes 512 - 10 = 502.
    struct Case
    {
        bool mirrored;
        int copy;
        D3DXVECTOR3 point;
        D3DXVECTOR3 image;
    } cases[] = {
        {false, 0, {10, 3, 20}, {-246, 3, -236}}, {false, 5, {10, 3, 20}, {266, 3, 20}},
        {false, 4, {10, 3, 20}, {10, 3, 20}},     {false, 7, {10, 3, 20}, {10, 3, 276}},
        {true, 5, {10, 3, 20}, {502, 3, 20}},     {true, 1, {10, 3, 20}, {10, 3, -20}},
        {true, 0, {10, 3, 20}, {-10, 3, -20}},    {true, 8, {10, 3, 20}, {502, 3, 492}},
        {true, 4, {10, 3, 20}, {10, 3, 20}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(build(true, c.mirrored));
        D3DXVECTOR3 image, back;
        const D3DXMATRIX& matrix = tree.copyMatrices[size_t(c.copy)];
        D3DXVec3TransformCoord(&image, &c.point, &matrix);
        EXPECT_NEAR(image.x, c.image.x, 1e-3) << c.copy << (c.mirrored ? " mirrored" : "");
        EXPECT_NEAR(image.y, c.image.y, 1e-3) << c.copy << (c.mirrored ? " mirrored" : "");
        EXPECT_NEAR(image.z, c.image.z, 1e-3) << c.copy << (c.mirrored ? " mirrored" : "");
        if (c.mirrored) {
            D3DXVec3TransformCoord(&back, &image, &matrix);
            EXPECT_NEAR(back.x, c.point.x, 1e-3) << "mirror images are their own inverse";
            EXPECT_NEAR(back.z, c.point.z, 1e-3) << "mirror images are their own inverse";
        }
    }
}

TEST_F(QuadTreeTest, CullModeTurnsForCopiesMirroredInOneAxis)
{
    makeTiles(2);
    ASSERT_TRUE(build(true, true));
    // Copies 1, 3, 5 and 7 are mirrored in one axis only, which reverses triangle winding; the
    // corner copies mirror in both axes and keep it.
    for (int copy = 0; copy < QuadTree::copyCount; ++copy)
        EXPECT_EQ(tree.cullModeForCopy(copy), copy % 2 == 1 ? D3DCULL_CW : D3DCULL_CCW) << copy;
    ASSERT_TRUE(build(true, false));
    for (int copy = 0; copy < QuadTree::copyCount; ++copy)
        EXPECT_EQ(tree.cullModeForCopy(copy), D3DCULL_CCW) << copy;
}

TEST_F(QuadTreeTest, CullsEachTranslatedCopyForTheCamera)
{
    makeTiles(4);
    ASSERT_TRUE(build(true, false));
    // From (32, 10, 32) looking along +x with copies 64 units apart: copy 5 puts column 0 at x 64
    // to 80, ahead of the eye, while all of copy 3 (x -64 to 0) lies behind.
    tree.updateVisible(cullingView(alongX, againstX, 1000));
    EXPECT_TRUE(tree.isVisible(tile(1, 3), 4));
    EXPECT_FALSE(tree.isVisible(tile(1, 0), 4)); // behind the camera
    EXPECT_TRUE(tree.isVisible(tile(1, 0), 5));  // the copy ahead, along x
    for (const Tile& item : tiles)
        EXPECT_FALSE(tree.isVisible(&item, 3)); // the copy behind
    expectUnionOfCopies();
}

TEST_F(QuadTreeTest, DistanceLimitDropsFarTilesAndKeepsStraddlingOnes)
{
    makeTiles(4);
    ASSERT_TRUE(build(true, false));
    tree.updateVisible(cullingView(alongX, againstX, 50));
    EXPECT_TRUE(tree.isVisible(tile(1, 3), 4));
    EXPECT_TRUE(tree.isVisible(tile(1, 0), 5));  // 33 to 52 units away
    EXPECT_TRUE(tree.isVisible(tile(1, 1), 5));  // nearest point 48.8 units away
    EXPECT_FALSE(tree.isVisible(tile(1, 2), 5)); // in view, but 64 units away
    // If tile (1, 2) is visible anywhere, it is visible in the middle copy.
    EXPECT_FALSE(tree.isVisibleInAnyCopy(tile(1, 2)) && !tree.isVisible(tile(1, 2), 4));
    expectSameAsTestingEveryTile(cullingView(alongX, againstX, 50), false, true);
}

TEST_F(QuadTreeTest, MirroredCopiesShowTheirNearSideFirst)
{
    makeTiles(4);
    ASSERT_TRUE(build(true, true));
    tree.updateVisible(cullingView(alongX, againstX, 50));
    // Copy 5 is the landscape mirrored at x = 64: its last column lies next to the real one.
    EXPECT_TRUE(tree.isVisible(tile(1, 3), 5));
    // Mirrored at 64, column 0 lands at x 112 to 128, 80 units ahead and beyond the limit of 50.
    EXPECT_FALSE(tree.isVisible(tile(1, 0), 5));
    expectSameAsTestingEveryTile(cullingView(alongX, againstX, 50), false, true);
}

TEST_F(QuadTreeTest, TerrainReflectionAddsWhatTheMirrorCameraSees)
{
    TemporaryDirectory directory;
    makeTiles(4);
    ASSERT_TRUE(build(true, false));
    Config config;
    config.terrainReflection = false;
    tree.updateVisible(cullingView(alongX, againstX, 1000));
    EXPECT_FALSE(tree.isVisible(tile(1, 0), 4));
    EXPECT_FALSE(tree.isVisible(tile(1, 3), 3));

    config.terrainReflection = true;
    tree.updateVisible(cullingView(alongX, againstX, 1000));
    // With reflection on, the mirror view along -x counts as well: tile (1, 0) lies ahead of it in
    // the middle copy, and so does tile (1, 3), at x -16 to 0 in copy 3.
    EXPECT_TRUE(tree.isVisible(tile(1, 0), 4));
    EXPECT_TRUE(tree.isVisible(tile(1, 3), 3));
    EXPECT_TRUE(tree.isVisible(tile(1, 3), 4)); // the camera's own view stays
    expectUnionOfCopies();
}

TEST_F(QuadTreeTest, MatchesTestingEveryTileFromManyViewpoints)
{
    TemporaryDirectory directory;
    Config config;
    makeTiles(8); // 128 units
    // The last viewpoint looks almost straight down, so its up vector is +z; a look-at up vector
    // must not be parallel to the view direction.
    const ViewPoint views[] = {
        viewPoint({37.3f, 12.7f, 21.9f}, {0.6f, -0.2f, 0.77f}),
        viewPoint({101.1f, 40.3f, 5.7f}, {-0.3f, -0.9f, 0.3f}),
        viewPoint({-20.4f, 3.1f, 70.2f}, {0.9f, 0.05f, -0.42f}),
        viewPoint({64.2f, 90.6f, 63.7f}, {0.01f, -1, 0.02f}, {0, 0, 1}),
    };
    // Every combination of repeat, mirroring, reflection and limit for each of four viewpoints, 64
    // runs in all; each view's mirror is the next viewpoint in the list, wrapping round to the
    // first.
    for (bool repeat : {false, true})
        for (bool mirrored : {false, true})
            for (bool reflection : {false, true})
                for (float limit : {45.3f, 1000.0f})
                    for (size_t i = 0; i < std::size(views); ++i) {
                        SCOPED_TRACE(
                            "view " + std::to_string(i) + ", repeat " + std::to_string(repeat) +
                            ", mirrored " + std::to_string(mirrored) + ", reflection " +
                            std::to_string(reflection) + ", limit " + std::to_string(limit));
                        config.terrainReflection = reflection;
                        ASSERT_TRUE(build(repeat, mirrored));
                        const CullingView view =
                            cullingView(views[i], views[(i + 1) % std::size(views)], limit);
                        tree.updateVisible(view);
                        expectSameAsTestingEveryTile(view, reflection, repeat);
                    }
}

TEST_F(QuadTreeTest, WithoutRepeatOnlyTheMiddleCopyIsVisible)
{
    makeTiles(1);
    ASSERT_TRUE(build(false, false));
    tree.updateVisible(cullingView(viewPoint({8, 10, -20}, {0, 0, 1}), againstX, 1000));
    EXPECT_TRUE(tree.isVisible(tile(0, 0), 4));
    EXPECT_TRUE(tree.isVisibleInAnyCopy(tile(0, 0)));
    for (int copy = 0; copy < QuadTree::copyCount; ++copy)
        EXPECT_EQ(tree.isVisible(tile(0, 0), copy), copy == 4) << copy;
    EXPECT_FALSE(tree.isVisible(tile(0, 0), -1));
    EXPECT_FALSE(tree.isVisible(tile(0, 0), 9));
}

TEST_F(QuadTreeTest, RebuildForgetsTheOldItems)
{
    makeTiles(4);
    ASSERT_TRUE(build(true, false));
    tree.updateVisible(cullingView(alongX, againstX, 1000));
    std::deque<Tile> oldTiles;
    // Swapping keeps the old tiles alive at their addresses, so oldTile stays a valid pointer that
    // the new tree was never given; index 7 is tile (1, 3).
    oldTiles.swap(tiles);
    const Tile* oldTile = &oldTiles[7];
    ASSERT_TRUE(tree.isVisibleInAnyCopy(oldTile));

    makeTiles(2);
    ASSERT_TRUE(build(true, false));
    EXPECT_FALSE(tree.isVisibleInAnyCopy(oldTile));
    tree.updateVisible(cullingView(alongX, againstX, 1000));
    EXPECT_FALSE(tree.isVisibleInAnyCopy(oldTile));
    EXPECT_TRUE(tree.isVisibleInAnyCopy(tile(1, 1)));
}
