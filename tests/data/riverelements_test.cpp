/*
 * Tests the grid of river cells: clamped queries for amount, presence and border; the unclamped
 * element accessor used to fill cells; depth interpolated between cell corners; and reading cells
 * from a rivers group. The helpers build that file as a <rivers> group of numbered elements, each
 * a block of <key>value</key> lines ended by CR LF. Reading scales each amount by a factor that
 * defaults to 0.02 and skips cells outside the grid. It stops at the first missing element number
 * and turns unreadable numbers into 0.
 */
#include "data/riverelements.h"

#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string element(int index, const std::string& keys)
{
    // Element blocks open with <n> and close with </n>, the form the reader looks up by index.
    return "<" + std::to_string(index) + ">\r\n" + keys + "</" + std::to_string(index) + ">\r\n";
}

std::string riversFile(const std::string& elements)
{
    return "<rivers>\r\n" + elements + "</rivers>\r\n";
}

} // namespace

TEST(RiverElementsTest, QueriesLimitTheirIndicesToTheGrid)
{
    RiverElements elements(4);
    RiverElement* cell = nullptr;
    ASSERT_TRUE(elements.element(0, 3, &cell));
    cell->present = true;
    cell->amount = 0.5f;
    ASSERT_TRUE(elements.element(3, 3, &cell));
    cell->present = true;
    cell->border = true;
    cell->amount = 0.25f;

    // Queries clamp each coordinate into 0 to 3, so amount(-5, 3) reads cell (0, 3) and amount(6,
    // 3) reads cell (3, 3).
    EXPECT_EQ(elements.amount(-5, 3), 0.5f);
    EXPECT_EQ(elements.amount(6, 3), 0.25f);
    EXPECT_TRUE(elements.present(-1, 9));
    EXPECT_TRUE(elements.border(4, 3));
    EXPECT_FALSE(elements.border(0, 3));
    EXPECT_EQ(elements.amount(1, 1), 0);

    for (const auto& [x, y] : {std::pair{4, 0}, {0, 4}, {-1, 0}, {0, -1}}) {
        // Pointing cell at a real cell first proves that a failed lookup resets it to nullptr
        // rather than leaving it as it was.
        elements.element(0, 0, &cell);
        EXPECT_FALSE(elements.element(x, y, &cell)) << x << " " << y;
        EXPECT_EQ(cell, nullptr);
    }

    // An empty grid answers dry ground everywhere.
    RiverElements empty(0);
    EXPECT_EQ(empty.amount(0, 0), 0);
    EXPECT_FALSE(empty.present(2, -2) || empty.border(0, 0));
    EXPECT_EQ(empty.depthAt(0.5f, 0.5f), 0);
    EXPECT_FALSE(empty.element(0, 0, &cell));
}

TEST(RiverElementsTest, DepthIsInterpolatedOverTheCellsTriangles)
{
    RiverElements elements(8);
    RiverElement* cell = nullptr;
    elements.element(2, 2, &cell);
    cell->present = true;
    cell->amount = 1.0f;
    elements.element(3, 2, &cell);
    cell->present = true;
    cell->amount = 0.5f;
    elements.element(2, 3, &cell);
    cell->present = true;
    cell->border = true;
    // Not present: its amount does not count.
    elements.element(3, 3, &cell);
    cell->amount = 7;

    struct Case
    {
        float x, z, depth;
    };
    // At whole coordinates the depth is the corner's own value. A border corner counts as -0.2, so
    // halfway from (2, 2) to (2, 3) gives (1 - 0.2) / 2 = 0.4. At (2.6, 2.6) the fractions sum to
    // 1.2, past the diagonal of cell (2, 2), so the triangle (3, 2), (2, 3), (3, 3) is used: 0 +
    // 0.4 * -0.2 + 0.4 * 0.5 = 0.12. A bilinear blend would give 0.232 instead.
    const Case cases[] = {
        {6.5f, 6.5f, 0},     // dry, far from water
        {2.0f, 2.0f, 1.0f},  // the corner of a wet cell
        {2.5f, 2.0f, 0.75f}, // between (2, 2) and (3, 2)
        {2.0f, 2.5f, 0.4f},  // towards the border cell at -0.2
        {3.0f, 2.9f, 0.05f}, // from (3, 2) towards the dry (3, 3)
        {2.6f, 2.6f, 0.12f}, // the upper triangle of cell (2, 2)
    };
    for (const Case& c : cases)
        EXPECT_NEAR(elements.depthAt(c.x, c.z), c.depth, 1e-5f) << c.x << " " << c.z;
}

TEST(RiverElementsTest, ReadsTheCellsOfTheRiverFile)
{
    TemporaryDirectory directory;
    writeFile("rivers.txt",
              riversFile(element(0, "<x>1</x>\r\n<y>2</y>\r\n<amount>4.5</amount>\r\n"
                                    "<streamStrength>0.3</streamStrength>\r\n<tu>-0.2</tu>\r\n"
                                    "<tv>-1.4</tv>\r\n<border>0</border>\r\n") +
                         element(1, "<x>2</x>\r\n<y>2</y>\r\n<amount>10</amount>\r\n"
                                    "<border>1</border>\r\n") +
                         // Outside the grid: skipped.
                         element(2, "<x>7</x>\r\n<y>1</y>\r\n<amount>3</amount>\r\n") +
                         element(3, "<x>-1</x>\r\n<y>0</y>\r\n<amount>3</amount>\r\n") +
                         // After the gap nothing more is read.
                         element(5, "<x>0</x>\r\n<y>0</y>\r\n<amount>3</amount>\r\n")));
    // With four cells per side, x = 7 and x = -1 lie outside the grid. Element 5 would have marked
    // (0, 0), so exactly two present cells remain.
    RiverElements elements(4);
    ASSERT_TRUE(elements.read("rivers.txt"));
    RiverElement* cell = nullptr;
    ASSERT_TRUE(elements.element(1, 2, &cell));
    EXPECT_TRUE(cell->present);
    EXPECT_FALSE(cell->border);
    // The default factor scales 4.5 to 0.09, and element 1's 10 becomes 0.2.
    EXPECT_FLOAT_EQ(cell->amount, 4.5f * 0.02f);
    EXPECT_FLOAT_EQ(cell->streamStrength, 0.3f);
    EXPECT_FLOAT_EQ(cell->tu, -0.2f);
    EXPECT_FLOAT_EQ(cell->tv, -1.4f);
    EXPECT_TRUE(elements.border(2, 2));
    EXPECT_FLOAT_EQ(elements.amount(2, 2), 0.2f);
    int present = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            present += elements.present(x, y) ? 1 : 0;
    }
    EXPECT_EQ(present, 2);

    // A flat terrain converts metres to no depth at all.
    RiverElements flat(4);
    ASSERT_TRUE(flat.read("rivers.txt", 0.0f));
    // The cell is still marked present; only its amount is scaled to 0.
    EXPECT_TRUE(flat.present(1, 2));
    EXPECT_EQ(flat.amount(1, 2), 0);
}

TEST(RiverElementsTest, BadOrMissingValuesAreReadWithoutHarm)
{
    TemporaryDirectory directory;
    writeFile("rivers.txt",
              riversFile(
                  // No x or y: cell (0, 0); no further keys.
                  element(0, "") +
                  element(1, "<x>1</x>\r\n<y>one</y>\r\n<amount>nan</amount>\r\n") +
                  element(2, "<x>2</x>\r\n<y>2</y>\r\n<amount>inf</amount>\r\n<tu>x</tu>\r\n"
                             "<tv>1e99</tv>\r\n<border>maybe</border>\r\n") +
                  element(3, "<x>99999999999999</x>\r\n<y>3</y>\r\n<amount>2</amount>\r\n") +
                  element(4, "<x>3</x>\r\n<y>3</y>\r\n<amount>2")));
    RiverElements elements(4);
    ASSERT_TRUE(elements.read("rivers.txt"));
    EXPECT_TRUE(elements.present(0, 0));
    EXPECT_EQ(elements.amount(0, 0), 0);
    // y unreadable: 0.
    EXPECT_TRUE(elements.present(1, 0));
    EXPECT_EQ(elements.amount(1, 0), 0);
    RiverElement* cell = nullptr;
    ASSERT_TRUE(elements.element(2, 2, &cell));
    EXPECT_TRUE(cell->present);
    // The inf amount, the tu that is not a number and the tv of 1e99, beyond float range, all read
    // as 0.
    EXPECT_EQ(cell->amount, 0);
    EXPECT_EQ(cell->tu, 0);
    EXPECT_EQ(cell->tv, 0);

    // Files without the group read nothing.
    for (const std::string& text : {std::string(), std::string("<other>\r\n</other>\r\n")}) {
        writeFile("rivers.txt", text);
        RiverElements broken(4);
        EXPECT_FALSE(broken.read("rivers.txt"));
        EXPECT_FALSE(broken.present(0, 0));
    }
    RiverElements missing(4);
    EXPECT_FALSE(missing.read("no-such-file.txt"));
    EXPECT_FALSE(missing.present(0, 0));
}

// Two neighbouring cells at the ends of the float range made every depth between them infinite,
// and the whole 3D view black.
TEST(RiverElementsTest, AbsurdValuesAreLimitedWhenRead)
{
    TemporaryDirectory directory;
    writeFile("rivers.txt",
              riversFile(element(0, "<x>1</x>\r\n<y>1</y>\r\n<amount>3.4e38</amount>\r\n"
                                    "<streamStrength>3.4e38</streamStrength>\r\n"
                                    "<tu>-3.4e38</tu>\r\n<tv>3.4e38</tv>\r\n") +
                         element(1, "<x>2</x>\r\n<y>1</y>\r\n<amount>-3.4e38</amount>\r\n")));
    RiverElements elements(4);
    ASSERT_TRUE(elements.read("rivers.txt"));
    // Values are limited before scaling. Amounts go to ±3000, which the 0.02 factor turns into
    // ±60, and streamStrength, tu and tv go to ±1e6.
    EXPECT_FLOAT_EQ(elements.amount(1, 1), 3000 * 0.02f);
    EXPECT_FLOAT_EQ(elements.amount(2, 1), -3000 * 0.02f);
    RiverElement* cell = nullptr;
    ASSERT_TRUE(elements.element(1, 1, &cell));
    EXPECT_FLOAT_EQ(cell->streamStrength, 1e6f);
    EXPECT_FLOAT_EQ(cell->tu, -1e6f);
    EXPECT_FLOAT_EQ(cell->tv, 1e6f);
    // Along the edge between the two cells the depth runs from 60 to -60, so every sample must be
    // finite and at most 60 in size.
    for (const float x : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f}) {
        const float depth = elements.depthAt(x, 1.25f);
        EXPECT_TRUE(std::isfinite(depth)) << x;
        EXPECT_LE(std::abs(depth), 60.0f) << x;
    }
}
