/*
 * Checks that RandomGenerator repeats its sequence for one seed and differs for another seed. It
 * also checks that the values spread evenly from 0 up to RandomGenerator::maximum, in the low bits
 * too.
 */
#include "data/randomgenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

TEST(RandomGeneratorTest, DrawsFifteenBitNumbersRepeatablyPerSeed)
{
    RandomGenerator first(42), second(42), other(43);
    std::array<int, 8> buckets{};
    bool differs = false;
    int minimum = RandomGenerator::maximum, maximum = 0;
    for (int i = 0; i < 80000; ++i) {
        const int value = first.next();
        EXPECT_EQ(value, second.next());
        differs = differs || value != other.next();
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
        // Eight buckets of 4096 cover 0 to 32767, so a larger value would index past the array.
        // 80000 draws give 10000 per bucket on average.
        ++buckets[value / 4096];
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, RandomGenerator::maximum);
    for (int count : buckets)
        EXPECT_NEAR(count, 10000, 500);
    // The low bits must not cycle with a short period, as "value mod 3" is drawn often.
    std::array<int, 3> thirds{};
    for (int i = 0; i < 30000; ++i)
        ++thirds[first.next() % 3];
    for (int count : thirds)
        EXPECT_NEAR(count, 10000, 400);
}
