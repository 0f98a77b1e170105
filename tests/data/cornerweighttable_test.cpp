/*
 * Checks the weights getCornerWeights gives the four corners of a cell, with the table the fixture
 * builds at 1000 steps per axis and, in the last test, without any table. A corner a full cell or
 * more away gets nothing, and the four weights add up to one. Only a position's fractional part
 * counts, looked up in whole table steps. A negative, huge or non-finite position still lands on a
 * corner.
 */
#include "data/cornerweighttable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using Weights = std::array<float, 4>;

// The out-pointers fill the array in order. The tests show index 0 as corner (0, 0), 1 as (1, 0),
// 2 as (0, 1) and 3 as (1, 1).
Weights weightsAt(float x, float y)
{
    Weights w{};
    getCornerWeights(x, y, &w[0], &w[1], &w[2], &w[3]);
    return w;
}

void expectWeights(const Weights& actual, const Weights& expected, float tolerance = 1e-6f)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "corner " << i;
}

class CornerWeightTableTest : public ::testing::Test
{
protected:
    // Each test gets a fresh 1000-step table and loses it again, so no test sees another test's
    // table.
    CornerWeightTableTest() { createCornerWeightTable(1000); }
    ~CornerWeightTableTest() override { destroyCornerWeightTable(); }
};

TEST_F(CornerWeightTableTest, IntegerPositionsWeighOnlyTheirOwnCorner)
{
    expectWeights(weightsAt(0, 0), {1, 0, 0, 0});
    expectWeights(weightsAt(7, 12), {1, 0, 0, 0});
}

TEST_F(CornerWeightTableTest, CellCentreWeighsAllCornersEqually)
{
    expectWeights(weightsAt(0.5f, 0.5f), {0.25f, 0.25f, 0.25f, 0.25f});
}

TEST_F(CornerWeightTableTest, NearTheNextCornerItDominates)
{
    const Weights w = weightsAt(0.999f, 0);
    // Distances 0.999 and 0.001 to the corners of the edge; the far row is out of reach.
    expectWeights(w, {0.001f, 0.999f, 0, 0}, 1e-5f);
    EXPECT_GT(w[0], 0);
    EXPECT_GT(w[1], 0.99f);
}

TEST_F(CornerWeightTableTest, WeightsAreRadialNotBilinear)
{
    // Halfway along the bottom edge the top corners are 1.118 away and get nothing.
    expectWeights(weightsAt(0.5f, 0), {0.5f, 0.5f, 0, 0});
    // At (0.25, 0.75) corner (1, 0) is 1.06 away and gets nothing; corner (0, 1) is nearest.
    const Weights w = weightsAt(0.25f, 0.75f);
    EXPECT_EQ(w[1], 0);
    EXPECT_GT(w[2], w[0]);
    EXPECT_GT(w[2], w[3]);
}

TEST_F(CornerWeightTableTest, EveryEntrySumsToOne)
{
    // Steps of 37 and 41 sample 28 rows by 25 columns, 700 entries spread over the whole table.
    for (int j = 0; j < 1000; j += 37) {
        for (int i = 0; i < 1000; i += 41) {
            const Weights w = weightsAt(float(i) / 1000, float(j) / 1000);
            EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1, 1e-5f) << i << ", " << j;
        }
    }
}

TEST_F(CornerWeightTableTest, OnlyTheFractionalPartCounts)
{
    // Tolerance 0: the whole part is dropped before the lookup, so the weights must be identical,
    // 1023 rows up included.
    expectWeights(weightsAt(3.25f, 0.5f), weightsAt(0.25f, 0.5f), 0);
    expectWeights(weightsAt(0.5f, 1023.75f), weightsAt(0.5f, 0.75f), 0);
}

TEST_F(CornerWeightTableTest, LookupUsesTheTableStep)
{
    // 0.4999 lies in table step 499, whose weights belong to 0.499.
    expectWeights(weightsAt(0.4999f, 0.1f), weightsAt(0.499f, 0.1f), 0);
}

TEST_F(CornerWeightTableTest, NegativeAndNonFinitePositionsStayInTheTable)
{
    // A negative position counts in the cell below it.
    expectWeights(weightsAt(-0.25f, 0.5f), weightsAt(0.75f, 0.5f), 0);
    // -3 is a whole number. -1e-9 lies so close below 0 that its fraction would round up to a
    // whole cell, and it is expected to count as fraction 0.
    expectWeights(weightsAt(-3.0f, -1e-9f), {1, 0, 0, 0});
    expectWeights(weightsAt(-1e30f, 0), {1, 0, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // NaN and the infinities have no fractional part to look up; each is expected to give corner
    // (0, 0) alone.
    expectWeights(weightsAt(nan, 0), {1, 0, 0, 0});
    expectWeights(weightsAt(0, -infinity), {1, 0, 0, 0});
    expectWeights(weightsAt(infinity, nan), {1, 0, 0, 0});
}

TEST_F(CornerWeightTableTest, RebuildingReplacesTheTable)
{
    createCornerWeightTable(2);
    // With two steps 0.75 falls into step 1, the weights of 0.5.
    expectWeights(weightsAt(0.75f, 0.75f), {0.25f, 0.25f, 0.25f, 0.25f});
}

TEST(CornerWeightsWithoutTableTest, AreComputedDirectly)
{
    // The table is destroyed first so that none is left from another test and the weights come
    // from the direct computation.
    destroyCornerWeightTable();
    expectWeights(weightsAt(0.5f, 0.5f), {0.25f, 0.25f, 0.25f, 0.25f});
    expectWeights(weightsAt(0.5f, 0), {0.5f, 0.5f, 0, 0});
    expectWeights(weightsAt(-1, 2), {1, 0, 0, 0});
    // A table of zero steps still gives equal weights at the centre.
    createCornerWeightTable(0);
    expectWeights(weightsAt(0.5f, 0.5f), {0.25f, 0.25f, 0.25f, 0.25f});
}

} // namespace
