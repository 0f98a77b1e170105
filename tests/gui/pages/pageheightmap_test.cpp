#include "gui/pages/pageheightmap.h"

#include "data/image.h"
#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void writePicture(const char* path, int width, int height)
{
    Image picture;
    picture.create(width, height, 8);
    picture.clear(90);
    ASSERT_TRUE(picture.save(path, Image::Format::Png));
}

TEST(PageHeightmap, MissingMapGetsTheBlackStandInSavedUnderItsName)
{
    TemporaryDirectory directory;
    fs::create_directories("land/engine");
    Image picture;
    EXPECT_TRUE(PageHeightmap::load("land", "engine/heightmap.png", picture, true).isEmpty());
    EXPECT_EQ(picture.width(), 256);
    EXPECT_EQ(picture.height(), 256);
    EXPECT_EQ(picture.bitsPerPixel(), 24);
    EXPECT_EQ(picture.pixelGray(100, 100), 0);
    Image saved;
    ASSERT_TRUE(saved.load("land/engine/heightmap.png"));
    EXPECT_EQ(saved.width(), 256);
    EXPECT_EQ(saved.pixelGray(5, 5), 0);
}

TEST(PageHeightmap, UnusableMapsAreReportedAndNeverOverwritten)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        bool needsTiles;
        bool usable;
    };
    const Case cases[] = {
        {"square.png", 64, 64, true, true}, {"wide.png", 64, 32, false, false},
        {"small.png", 16, 16, true, false}, {"small.png", 16, 16, false, true},
        {"broken.png", 0, 0, false, false},
    };
    TemporaryDirectory directory;
    fs::create_directories("land");
    for (const Case& c : cases) {
        const std::string path = std::string("land/") + c.name;
        if (c.width > 0)
            writePicture(path.c_str(), c.width, c.height);
        else
            std::ofstream(path, std::ios::binary) << "no picture";
        const auto before = fs::file_size(path);
        Image picture;
        const QString problem = PageHeightmap::load("land", c.name, picture, c.needsTiles);
        EXPECT_EQ(problem.isEmpty(), c.usable) << c.name;
        EXPECT_EQ(picture.isValid(), c.usable) << c.name;
        if (!c.usable) {
            EXPECT_TRUE(problem.contains(c.name)) << problem.toStdString();
        }
        EXPECT_EQ(fs::file_size(path), before) << c.name;
    }
}

} // namespace
