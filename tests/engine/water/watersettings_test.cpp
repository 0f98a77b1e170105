// The water settings of "water.txt": defaults for a missing file or key and the conversions of
// the page's integer values.
#include "engine/water/watersettings.h"

#include "data/settingsfile.h"
#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes each key with its integer value to "water.txt", relative to the current directory, for
// the following load to read. An ASSERT failing here returns only from this helper, and the
// calling test goes on.
void writeKeys(const std::vector<std::pair<const char*, int>>& keys)
{
    SettingsFile file;
    ASSERT_TRUE(file.open("water.txt", SettingsFile::ModeWrite));
    for (const auto& [key, value] : keys)
        ASSERT_TRUE(file.writeInt(key, value));
    ASSERT_TRUE(file.close());
}

} // namespace

// With no file, every field keeps its default: reflection and the transparency factor are both
// 0.5, and blue is 1 while red, green and alpha share one smaller fraction.
TEST(WaterSettingsTest, DefaultsWithoutFile)
{
    TemporaryDirectory directory;
    WaterSettings settings;
    settings.load("water.txt");
    EXPECT_FLOAT_EQ(settings.reflection, 0.5f);
    EXPECT_FLOAT_EQ(settings.transparencyFactor, 0.5f);
    EXPECT_FLOAT_EQ(settings.colour.r, 0.1254902f);
    EXPECT_FLOAT_EQ(settings.colour.g, 0.1254902f);
    EXPECT_FLOAT_EQ(settings.colour.b, 1.0f);
    EXPECT_FLOAT_EQ(settings.colour.a, 0.1254902f);
}

// Each case writes only the keys it lists, so every other field keeps the default checked above.
// The expectations follow reflection / 100 (80 gives 0.8), (100 - transparency) / 20 (95 gives
// 0.25 and 5 gives 4.75) and colour / 255 (51 gives 0.2).
TEST(WaterSettingsTest, ConvertsThePagesValues)
{
    struct Case
    {
        std::vector<std::pair<const char*, int>> keys;
        float reflection, transparencyFactor, r, g, b;
    };
    const Case cases[] = {
        {{{"transparency", 95}}, 0.5f, 0.25f, 0.1254902f, 0.1254902f, 1.0f},
        {{{"transparency", 5}}, 0.5f, 4.75f, 0.1254902f, 0.1254902f, 1.0f},
        {{{"reflection", 80}, {"rColor", 255}, {"gColor", 0}, {"bColor", 51}},
         0.8f,
         0.5f,
         1.0f,
         0.0f,
         0.2f},
        // Beyond the page's 0 to 255: limited to it.
        {{{"rColor", 300}, {"gColor", -20}, {"bColor", 2147483647}}, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps one case's file from being read by the next.
        TemporaryDirectory directory;
        writeKeys(c.keys);
        WaterSettings settings;
        settings.load("water.txt");
        EXPECT_FLOAT_EQ(settings.reflection, c.reflection);
        EXPECT_FLOAT_EQ(settings.transparencyFactor, c.transparencyFactor);
        EXPECT_NEAR(settings.colour.r, c.r, 1e-6);
        EXPECT_NEAR(settings.colour.g, c.g, 1e-6);
        EXPECT_NEAR(settings.colour.b, c.b, 1e-6);
        EXPECT_FLOAT_EQ(settings.colour.a, 0.1254902f); // no key
    }
}

// An imported file's transparency of INT_MIN overflowed the factor's 100 - transparency.
TEST(WaterSettingsTest, PercentagesBeyondZeroToHundredAreLimitedToIt)
{
    struct Case
    {
        int value;
        float reflection, transparencyFactor;
    };
    const Case cases[] = {
        {INT_MIN, 0.0f, 5.0f},
        {-1, 0.0f, 5.0f},
        {101, 1.0f, 0.0f},
        {INT_MAX, 1.0f, 0.0f},
    };
    // Both keys get the same value. Clamping to 0..100 gives a reflection of 0 or 1 and a factor
    // of (100 - 0) / 20 = 5 or (100 - 100) / 20 = 0.
    for (const Case& c : cases) {
        TemporaryDirectory directory;
        writeKeys({{"reflection", c.value}, {"transparency", c.value}});
        WaterSettings settings;
        settings.load("water.txt");
        EXPECT_FLOAT_EQ(settings.reflection, c.reflection) << c.value;
        EXPECT_FLOAT_EQ(settings.transparencyFactor, c.transparencyFactor) << c.value;
    }
}
