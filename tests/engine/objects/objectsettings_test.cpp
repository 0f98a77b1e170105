// An object folder's "settings.txt": the type, a static object's collision mesh and levels, a
// dynamic object's single level, and the defaults of what a file leaves out.
#include "engine/objects/objectsettings.h"

#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Creates the folder and writes its settings.txt; the paths are relative to the working directory.
void writeSettings(const std::string& folder, const std::string& text)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/settings.txt") << text;
}

} // namespace

TEST(ObjectSettingsTest, TypeIsMinusOneWithoutFileOrKey)
{
    TemporaryDirectory directory;
    // A missing folder gives -1, a file without a type key gives -1, and a typed file gives its
    // type.
    EXPECT_EQ(ObjectSettings::readType("absent"), -1);
    writeSettings("untyped", "<file>a.x</file>\r\n");
    EXPECT_EQ(ObjectSettings::readType("untyped"), -1);
    writeSettings("dynamic", "<type>1</type>\r\n");
    EXPECT_EQ(ObjectSettings::readType("dynamic"), 1);
}

TEST(ObjectSettingsTest, StaticLevelsRunUntilTheFirstMissingElement)
{
    TemporaryDirectory directory;
    // Levels are numbered elements under lods. <3> is missing, so reading stops there and <4> with
    // lost.x is never read.
    writeSettings("tree", "<type>0</type>\r\n<collisionFile>box.x</collisionFile>\r\n<lods>\r\n"
                          "<0>\r\n<maxDistance>50</maxDistance>\r\n<file>near.x</file>\r\n</0>\r\n"
                          "<1>\r\n<file></file>\r\n</1>\r\n"
                          "<2>\r\n<file>far.x</file>\r\n<billBoard>1</billBoard>\r\n</2>\r\n"
                          "<4>\r\n<file>lost.x</file>\r\n</4>\r\n</lods>\r\n");
    ObjectSettings settings;
    ASSERT_TRUE(settings.readStatic("tree"));
    EXPECT_EQ(settings.collisionFile, "box.x");
    ASSERT_EQ(settings.levels.size(), 3u);
    EXPECT_EQ(settings.levels[0].file, "near.x");
    EXPECT_EQ(settings.levels[0].maxDistance, 50.0f) << "keys in any order";
    EXPECT_FALSE(settings.levels[0].billboard);
    EXPECT_EQ(settings.levels[1].file, "") << "an empty element is kept; it adds no level";
    EXPECT_EQ(settings.levels[2].file, "far.x");
    EXPECT_TRUE(settings.levels[2].billboard);
    EXPECT_EQ(settings.levels[2].maxDistance, ObjectSettings::unlimitedDistance);

    ObjectSettings none;
    // readStatic returns false when the folder has no settings file. The same object is then
    // reused for a file that holds only a type.
    EXPECT_FALSE(none.readStatic("absent"));
    writeSettings("bare", "<type>0</type>\r\n");
    ASSERT_TRUE(none.readStatic("bare"));
    EXPECT_EQ(none.collisionFile, "");
    EXPECT_TRUE(none.levels.empty());
}

TEST(ObjectSettingsTest, DynamicObjectsHaveOneLevelAndLongNamesAreCut)
{
    TemporaryDirectory directory;
    // A 600-character file name, with keys at the top level and no lods wrapper, since a dynamic
    // object has one level.
    writeSettings("grass", "<type>1</type>\r\n<file>" + std::string(600, 'g') +
                               "</file>\r\n<billBoard>1</billBoard>\r\n"
                               "<maxDistance>40</maxDistance>\r\n");
    ObjectSettings settings;
    ASSERT_TRUE(settings.readDynamic("grass"));
    ASSERT_EQ(settings.levels.size(), 1u);
    // The stored name keeps only the first 511 characters.
    EXPECT_EQ(settings.levels[0].file, std::string(511, 'g'));
    EXPECT_TRUE(settings.levels[0].billboard);
    EXPECT_EQ(settings.levels[0].maxDistance, 40.0f);
}
