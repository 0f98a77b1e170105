// Dynamic terrain objects on the headless device: the probabilities of "positions.jpg", the window
// of cells that follows the camera with the engine's seeded generator, the fading before the
// maximum distance, the lightmap colour, and objects without a mesh or a maximum distance.
#include "engine/objects/dynamicterrainobject.h"

#include "engine/common/enginehelpers.h"
#include "engine/objects/objectscene.h"
#include "support/landscapemaker.h"

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class DynamicTerrainObjectGLTest : public ObjectScene
{
protected:
    // A grass folder of quads (largest coordinate 2) with the settings, a grey probability picture
    // of side pixels and the scale range.
    void writeGrass(const std::string& settings, int side, uint8_t grey, float minimal = 0.5f,
                    float maximal = 1.5f)
    {
        // The grass folder sits under the scene's object folders; it is created first so that the
        // writes below succeed.
        const auto folder = objectFolder("grass");
        std::filesystem::create_directories(folder);
        writeQuarterPicture((folder / "opaque.png").string(), 255, 255, 255, 255);
        std::ofstream(folder / "quad.x") << quadMesh("opaque.png", "opaque.png");
        // Each settings file starts with type 1, and the caller's own tags follow it, so every
        // test picks its mesh and maxDistance here.
        std::ofstream(folder / "settings.txt") << "<type>1</type>\r\n" << settings;
        Image picture;
        picture.create(side, side, 24);
        picture.clear(grey);
        // One uniform grey over side x side pixels sets the same probability at every terrain
        // corner the picture covers: side 8 covers corners 0 to 7, side 33 covers corners 0 to 32.
        ASSERT_TRUE(picture.save((folder / "positions.jpg").string(), Image::Format::Jpeg));
        // The scale range bounds each placed instance's scale; the window test checks that the
        // scales found lie between these two values.
        std::ofstream(folder / "positions.txt")
            << "<minimalScale>" << minimal << "</minimalScale>\r\n<maximalScale>" << maximal
            << "</maximalScale>\r\n";
    }

    // Builds geometry for the loaded objects and expects exactly the grass; the static_cast relies
    // on that single object being a DynamicTerrainObject.
    DynamicTerrainObject& create()
    {
        EXPECT_EQ(objects.createGeometry(device), 0);
        EXPECT_EQ(objects.objects.size(), 1u);
        return static_cast<DynamicTerrainObject&>(*objects.objects.at(0));
    }

    // The scales of every cell's instances, by terrain cell.
    static std::map<std::pair<int, int>, std::vector<float>>
    scalesByCell(const DynamicTerrainObject& grass)
    {
        // The map is keyed by (i, j), so comparing two maps compares the same cells with the same
        // scales in the same instance order.
        std::map<std::pair<int, int>, std::vector<float>> cells;
        for (int i = 0; i < terrainSize; ++i) {
            for (int j = 0; j < terrainSize; ++j) {
                const ObjectCell* cell = grass.cellAt(i, j);
                // Cells with no ObjectCell lie outside the window, so the map's size counts the
                // window's cells; a cell with no instances still gets an empty entry.
                if (!cell)
                    continue;
                std::vector<float>& scales = cells[{i, j}];
                for (int n = 0; n < cell->count; ++n)
                    scales.push_back(grass.instances[size_t(cell->instances[size_t(n)])].scale);
            }
        }
        return cells;
    }
};

} // namespace

TEST_F(DynamicTerrainObjectGLTest, ProbabilitiesAreLinearOnBothHalvesOfACellAndZeroOutside)
{
    // White corners 0 to 7; corner 8 lies outside the picture.
    writeGrass("<file>quad.x</file>\r\n<maxDistance>6</maxDistance>\r\n", 8, 255);
    const DynamicTerrainObject& grass = create();
    struct Case
    {
        int i, j;
        float x, z;
        float probability;
    };
    // Cell (7, 3) has white corners at x 7 and nothing at x 8, so x 7.5 gives 0.5 and x 7.25, z
    // 3.5 gives 0.75; cell (12, 12) lies wholly outside the picture and gives 0.
    const Case cases[] = {
        {2, 2, 2.3f, 2.6f, 1},       {7, 3, 7.5f, 3.25f, 0.5f}, {7, 3, 7.25f, 3.5f, 0.75f},
        {3, 7, 3.25f, 7.5f, 0.5f},   {7, 7, 7.5f, 7.5f, 0.5f},  {12, 12, 12.5f, 12.5f, 0},
        {7, 7, 7.75f, 7.25f, 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(grass.probabilityAt(c.i, c.j, c.x, c.z), c.probability, 0.01f)
            << c.x << ", " << c.z;
}

// maxDistance 6 and a largest coordinate of 2 give a window of 16 x 16 cells.
TEST_F(DynamicTerrainObjectGLTest, TheWindowFollowsTheCameraWithTheSeededGenerator)
{
    writeGrass("<file>quad.x</file>\r\n<maxDistance>6</maxDistance>\r\n", 33, 255);
    // Seeding before create and update makes the placement repeatable, which the last part of this
    // test relies on.
    engineRandom().setSeed(99);
    DynamicTerrainObject& grass = create();
    EXPECT_EQ(grass.extent, 2.0f);
    ASSERT_EQ(grass.windowCells(), 16);
    // The eye at (16.3, 16.4) lies in cell (16, 16), and the 16-cell window runs from 16 - 8 to 16
    // + 7, which is cells 8 to 23.
    look(Vec3(16.3f, 3, 16.4f), Vec3(16.3f, 3, 30));
    grass.update();

    const auto first = scalesByCell(grass);
    ASSERT_EQ(first.size(), 256u) << "cells 8 to 23 in both directions";
    EXPECT_TRUE(first.count({8, 8}) && first.count({23, 23}));
    // The starting values lie outside 0.5 to 1.5, so the first scale found replaces both of them.
    float smallest = 2, largest = 0;
    for (const auto& [cell, scales] : first) {
        // A white picture accepts every try but one whose draw is 32767.
        EXPECT_GE(scales.size(), 14u);
        for (const float scale : scales) {
            smallest = std::min(smallest, scale);
            largest = std::max(largest, scale);
        }
    }
    // Because there are so many instances, the extremes should come within 0.1 of writeGrass's
    // default bounds of 0.5 and 1.5.
    EXPECT_GE(smallest, 0.5f);
    EXPECT_LT(smallest, 0.6f);
    EXPECT_LE(largest, 1.5f);
    EXPECT_GT(largest, 1.4f);
    // An instance of cell (10, 12) must lie inside that cell's unit square, x 10 to 11 and z 12 to
    // 13.
    const ObjectInstance& placed = grass.instances[size_t(grass.cellAt(10, 12)->instances[0])];
    EXPECT_GE(placed.x, 10);
    EXPECT_LE(placed.x, 11);
    EXPECT_GE(placed.z, 12);
    EXPECT_LE(placed.z, 13);

    // Less than a cell changes nothing.
    const ObjectCell* kept = grass.cellAt(9, 9);
    // At x 16.9 the eye is still in cell 16, so the pointer of cell (9, 9) must stay the same and
    // the cell must not be rebuilt.
    look(Vec3(16.9f, 3, 16.1f), Vec3(16.9f, 3, 30));
    grass.update();
    EXPECT_EQ(grass.cellAt(9, 9), kept);
    EXPECT_EQ(scalesByCell(grass), first);

    // Into the next cell along x: column 8 goes, column 24 comes, the overlap keeps its cells.
    look(Vec3(17.1f, 3, 16.1f), Vec3(17.1f, 3, 30));
    // At x 17.1 the window shifts to cells 9 to 24 along x, while z stays 8 to 23.
    grass.update();
    EXPECT_EQ(grass.cellAt(9, 9), kept);
    EXPECT_EQ(grass.cellAt(8, 9), nullptr);
    ASSERT_NE(grass.cellAt(24, 9), nullptr);
    const auto moved = scalesByCell(grass);
    EXPECT_EQ(moved.size(), 256u);
    // Column 12 lies in the overlap, so its scales must match the first fill exactly.
    for (int j = 8; j < 24; ++j)
        EXPECT_EQ(moved.at({12, j}), first.at({12, j}));

    // The same seed fills the same cells with the same scales.
    ASSERT_EQ(objects.destroyGeometry(), 0);
    // Both objects and pool are released so that the second create builds the grass afresh after
    // the generator is seeded again.
    pool.destroyGeometry();
    engineRandom().setSeed(99);
    DynamicTerrainObject& again = create();
    look(Vec3(16.3f, 3, 16.4f), Vec3(16.3f, 3, 30));
    again.update();
    EXPECT_EQ(scalesByCell(again), first);
}

TEST_F(DynamicTerrainObjectGLTest, InstancesFadeOverTheLastUnitsBeforeTheMaximumDistance)
{
    // maxDistance 10 and a fixed scale of 1 make the fade band run from distance 6 to 10.
    writeGrass("<file>quad.x</file>\r\n<maxDistance>10</maxDistance>\r\n", 33, 255, 1, 1);
    engineRandom().setSeed(5);
    DynamicTerrainObject& grass = create();
    look(Vec3(16, 3, 16), Vec3(16, 3, 30));
    grass.update();
    int fading = 0, hidden = 0, plain = 0;
    for (int i = 0; i < terrainSize; ++i) {
        for (int j = 0; j < terrainSize; ++j) {
            const ObjectCell* cell = grass.cellAt(i, j);
            if (!cell || cell->visible != -1)
                continue;
            for (int n = 0; n < cell->count; ++n) {
                const ObjectInstance& instance =
                    grass.instances[size_t(cell->instances[size_t(n)])];
                const float d = vec3Length(Vec3(instance.x, instance.y, instance.z) - camera.eye);
                const InstanceLevelValues& values = instance.values[0];
                if (d > 10) {
                    EXPECT_FALSE(shown(instance, 0)) << d;
                    ++hidden;
                } else if (d >= 6) {
                    EXPECT_TRUE(shown(instance, 0)) << d;
                    EXPECT_TRUE(values.fading) << d;
                    // Alpha falls linearly across the band: d = 8 gives (10 - 8) / 4 = 0.5.
                    EXPECT_NEAR(values.alpha, (10 - d) / 4, 1e-4f) << d;
                    ++fading;
                } else {
                    EXPECT_TRUE(shown(instance, 0) && !values.fading) << d;
                    ++plain;
                }
            }
        }
    }
    // Each band needs more than ten instances, so that the checks above cannot pass with nothing
    // in them.
    EXPECT_GT(fading, 10);
    EXPECT_GT(hidden, 10);
    EXPECT_GT(plain, 10) << "cells in the band keep their near instances unfaded";
}

TEST_F(DynamicTerrainObjectGLTest, ColoursComeFromTheLightmap)
{
    // The lightmap comes with the terrain's geometry, which needs its tiles and a detail map.
    LandscapeRecipe recipe;
    recipe.size = terrainSize;
    recipe.tileResolution = 16;
    ASSERT_TRUE(makeLandscape("landscape", recipe));
    Image grey;
    grey.create(8, 8, 24);
    grey.clear(128);
    std::filesystem::create_directories("detailmaps");
    ASSERT_TRUE(grey.save("detailmaps/default.jpg", Image::Format::Jpeg));
    Image lightmap;
    lightmap.create(terrainSize, terrainSize, 24);
    // The left half, x below 16, gets red 255 and the right half red 64; green is 128 everywhere.
    for (int y = 0; y < terrainSize; ++y)
        for (int x = 0; x < terrainSize; ++x)
            lightmap.setPixelColor(x, y, {uint8_t(x < 16 ? 255 : 64), 128, 0, 255});
    ASSERT_TRUE(lightmap.save("landscape/engine/lightmap.jpg", Image::Format::Jpeg));
    ASSERT_EQ(terrain.createGeometry(device), 0);
    writeGrass("<file>quad.x</file>\r\n<maxDistance>6</maxDistance>\r\n", 33, 255);
    DynamicTerrainObject& grass = create();
    // The two instances sit at x 8.5 and x 24.5, one in each half of the lightmap.
    const int left = grass.addInstance(8.5f, 8.5f, 1, 0, 0, 0, true, false);
    const int right = grass.addInstance(24.5f, 8.5f, 1, 0, 0, 0, true, false);
    // Takes one byte of the packed colour: shift 16 gives red, 8 gives green and 24 gives alpha
    // here; the tolerance of 3 allows for JPEG rounding.
    const auto channel = [&](int index, int shift) {
        return int(grass.instances[size_t(index)].values[0].colour >> shift & 0xff);
    };
    EXPECT_NEAR(channel(left, 16), 255, 3);
    EXPECT_NEAR(channel(right, 16), 64, 3);
    EXPECT_NEAR(channel(left, 8), 128, 3);
    EXPECT_EQ(channel(left, 24), 255);
    // The terrain geometry was created in this test only, so it is released here.
    terrain.destroyGeometry();
}

TEST_F(DynamicTerrainObjectGLTest, ObjectsWithoutMeshOrMaximumDistance)
{
    // Without a file tag the object has no mesh, so it places nothing and update returns 0 with no
    // instances.
    writeGrass("<billBoard>1</billBoard>\r\n", 33, 255);
    DynamicTerrainObject& empty = create();
    EXPECT_TRUE(log.has({"Dynamic object without mesh, nothing placed", 20}));
    look(Vec3(16, 3, 16), Vec3(16, 3, 30));
    EXPECT_EQ(empty.update(), 0);
    EXPECT_EQ(empty.instanceCount, 0);
    // The second writeGrass rewrites the same folder, so the first object's geometry is released
    // before that.
    objects.destroyGeometry();

    // Without maxDistance the window would span twenty million cells: its storage holds the
    // terrain's cells 1 to size - 2, every one of them filled.
    writeGrass("<file>quad.x</file>\r\n", 33, 255);
    DynamicTerrainObject& wide = create();
    EXPECT_TRUE(
        log.has({"Dynamic object window larger than the terrain, clipped to its cells", 20}));
    EXPECT_EQ(wide.update(), 0);
    // Terrain cells 1 to size - 2 in both directions give (terrainSize - 2) squared filled cells.
    EXPECT_EQ(scalesByCell(wide).size(), size_t((terrainSize - 2) * (terrainSize - 2)));
    EXPECT_EQ(wide.cellAt(0, 5), nullptr) << "border cells never get instances";
}
