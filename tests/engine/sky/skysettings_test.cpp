/*
 * Checks that SkySettings::read takes the sky's colours, hour and sun direction from sky.txt and
 * the fog range from dust.txt, both found in the folder given as its first argument. Each test
 * writes its files relative to the current directory while a TemporaryDirectory is held, then
 * reads a fresh SkySettings from there. Colours are compared as 0 to 255 values, and fog as world
 * units derived from percentages and the second argument.
 */
#include "engine/sky/skysettings.h"

#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string key(const std::string& name, int value)
{
    // Builds one tagged line, e.g. key("time", 13) gives "<time>13</time>" followed by CR LF;
    // sky.txt and dust.txt are written as runs of these.
    return "<" + name + ">" + std::to_string(value) + "</" + name + ">\r\n";
}

void expectRgb(const D3DXCOLOR& colour, int r, int g, int b, const char* label)
{
    // Channels are held as 0 to 1 floats, so they are scaled by 255 before comparing; an expected
    // 160 is met by a stored 160/255, about 0.627.
    EXPECT_NEAR(colour.r * 255, r, 1e-3) << label;
    EXPECT_NEAR(colour.g * 255, g, 1e-3) << label;
    EXPECT_NEAR(colour.b * 255, b, 1e-3) << label;
}

} // namespace

TEST(SkySettingsTest, WithoutFilesTheDefaultsStand)
{
    TemporaryDirectory directory;
    SkySettings settings;
    // No sky.txt or dust.txt exists yet, so every value checked below is a default.
    settings.read(".", 256);
    expectRgb(settings.fromColour, 160, 160, 255, "horizon");
    expectRgb(settings.toColour, 0, 0, 255, "zenith");
    expectRgb(settings.ambientColour, 178, 178, 178, "ambient");
    // The ambient default carries the same 178 in its alpha as in its channels.
    EXPECT_NEAR(settings.ambientColour.a * 255, 178, 1e-3);
    expectRgb(settings.diffuseColour, 255, 255, 255, "sun");
    EXPECT_EQ(settings.time, 7);
    EXPECT_EQ(settings.sunDirection, 45);
    EXPECT_EQ(settings.fogStart, 200);
    EXPECT_EQ(settings.fogEnd, 200);
}

TEST(SkySettingsTest, ReadsEveryKeyOfAFullFile)
{
    TemporaryDirectory directory;
    writeFile("sky.txt", key("rFrom", 10) + key("gFrom", 20) + key("bFrom", 30) + key("rTo", 40) +
                             key("gTo", 50) + key("bTo", 60) + key("time", 13) +
                             key("sunDirection", 270) + key("rAmbient", 70) + key("gAmbient", 80) +
                             key("bAmbient", 90) + key("rDiffuse", 100) + key("gDiffuse", 110) +
                             key("bDiffuse", 120));
    SkySettings settings;
    settings.read(".", 256);
    expectRgb(settings.fromColour, 10, 20, 30, "horizon");
    expectRgb(settings.toColour, 40, 50, 60, "zenith");
    expectRgb(settings.ambientColour, 70, 80, 90, "ambient");
    expectRgb(settings.diffuseColour, 100, 110, 120, "sun");
    // Every colour read from the file ends with alpha 1, ambient included, whose default alpha was
    // 178.
    for (const D3DXCOLOR& colour :
         {settings.fromColour, settings.toColour, settings.ambientColour, settings.diffuseColour})
        EXPECT_EQ(colour.a, 1);
    EXPECT_EQ(settings.time, 13);
    EXPECT_EQ(settings.sunDirection, 270);
}

// The three channel variables are shared: a missing key keeps the channel of the colour before it,
// and before the first colour the horizon's default.
TEST(SkySettingsTest, MissingChannelsTakeTheColourReadBefore)
{
    TemporaryDirectory directory;
    writeFile("sky.txt", key("gFrom", 20) + key("bFrom", 30) + key("rTo", 40) + key("bTo", 60) +
                             key("rAmbient", 70) + key("gAmbient", 80) + key("bAmbient", 90));
    SkySettings settings;
    settings.read(".", 256);
    expectRgb(settings.fromColour, 160, 20, 30, "horizon without rFrom");
    expectRgb(settings.toColour, 40, 20, 60, "zenith without gTo");
    expectRgb(settings.ambientColour, 70, 80, 90, "ambient");
    expectRgb(settings.diffuseColour, 70, 80, 90, "sun without any key");
    EXPECT_EQ(settings.ambientColour.a, 1);
    EXPECT_EQ(settings.time, 7);
    EXPECT_EQ(settings.sunDirection, 45);
}

// A hand-edited file: hours beyond a day overflowed the sun's path, colours beyond 0 to 255 gave a
// sky of other hues, and directions of millions of degrees lost their precision.
TEST(SkySettingsTest, ValuesBeyondThePagesRangesAreLimitedToThem)
{
    TemporaryDirectory directory;
    struct Case
    {
        int time, channel, direction;
        int expectedTime, expectedChannel, expectedDirection;
    } cases[] = {
        {5970000, 300, 5970000, 23, 255, 360},
        {-5970000, -40, INT_MIN, 0, 0, 0},
        {INT_MAX, INT_MIN, INT_MAX, 23, 0, 360},
        {24, 256, 361, 23, 255, 360},
        {-1, -1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The colours carry c.channel in different places (all of the horizon, red of the zenith,
        // green of the ambient, blue of the sun), so a limit applied to the wrong channel or
        // colour shows; time and sunDirection sit between the horizon and zenith keys.
        writeFile("sky.txt",
                  key("rFrom", c.channel) + key("gFrom", c.channel) + key("bFrom", c.channel) +
                      key("time", c.time) + key("sunDirection", c.direction) +
                      key("rTo", c.channel) + key("gTo", 0) + key("bTo", 0) + key("rAmbient", 0) +
                      key("gAmbient", c.channel) + key("bAmbient", 0) + key("rDiffuse", 0) +
                      key("gDiffuse", 0) + key("bDiffuse", c.channel));
        SkySettings settings;
        settings.read(".", 256);
        // Hours are limited to 0 to 23, channels to 0 to 255 and directions to 0 to 360: 24
        // becomes 23, 256 becomes 255, 361 becomes 360, and each negative value, INT_MIN included,
        // becomes 0.
        const int v = c.expectedChannel;
        EXPECT_EQ(settings.time, c.expectedTime) << c.time;
        EXPECT_EQ(settings.sunDirection, c.expectedDirection) << c.direction;
        expectRgb(settings.fromColour, v, v, v, "horizon");
        expectRgb(settings.toColour, v, 0, 0, "zenith");
        expectRgb(settings.ambientColour, 0, v, 0, "ambient");
        expectRgb(settings.diffuseColour, 0, 0, v, "sun");
    }
}

TEST(SkySettingsTest, DustIsInPercentOfTheLandscapeSide)
{
    TemporaryDirectory directory;
    struct Case
    {
        std::string dust;
        float start, end;
    } cases[] = {
        {key("start", 50) + key("end", 100), 128.5f, 257},
        {key("end", 20), 200, 51.4f},
        {key("start", 10), 25.7f, 200},
        {"", 200, 200},
    };
    for (const Case& c : cases) {
        writeFile("dust.txt", c.dust);
        SkySettings settings;
        // The fog values are percentages of 257 for a side of 256: start 50 gives 128.5, end 20
        // gives 51.4, and a missing key or an empty file leaves 200.
        settings.read("./", 256);
        EXPECT_FLOAT_EQ(settings.fogStart, c.start) << c.dust;
        EXPECT_FLOAT_EQ(settings.fogEnd, c.end) << c.dust;
    }
}
