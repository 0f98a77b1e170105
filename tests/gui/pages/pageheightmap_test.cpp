/*
 * Tests how a terrain heightmap is loaded and how each editor page reports a map it cannot use.
 * PageHeightmap::load returns an empty message for a usable map and fills the image. When the file
 * is missing, it creates a black 256 x 256 colour picture and saves it under the requested name.
 * When a file is unusable, it returns a message naming the file and leaves the file's bytes
 * untouched. The page test builds each page in a fresh directory, with a RecordingHost and
 * ScriptedDialogs. It then compares the shown messages and the generate button, and checks that
 * the map file is unchanged once the page is gone.
 */
#include "gui/pages/pageheightmap.h"

#include "data/image.h"
#include "gui/pages/enviromentgui.h"
#include "gui/pages/objectsgui.h"
#include "gui/pages/texturegui.h"
#include "gui/pages/topografiegui.h"
#include "gui/pages/watergui.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Writes a grey 8-bit PNG with every pixel set to 90. The ASSERT inside this void helper only
// returns from the helper, so a failed save does not end the calling test by itself.
void writePicture(const char* path, int width, int height)
{
    Image picture;
    picture.create(width, height, 8);
    picture.clear(90);
    ASSERT_TRUE(picture.save(path, Image::Format::Png));
}

TEST(PageHeightmap, MissingMapGetsTheBlackStandInSavedUnderItsName)
{
    // Every path below is relative and is created while this object lives.
    TemporaryDirectory directory;
    // Only the folder is created, with no heightmap.png, so load takes the missing-file path.
    fs::create_directories("land/engine");
    Image picture;
    // A missing map counts as usable: the message is empty, yet the image is filled.
    EXPECT_TRUE(PageHeightmap::load("land", "engine/heightmap.png", picture).isEmpty());
    EXPECT_EQ(picture.width(), 256);
    EXPECT_EQ(picture.height(), 256);
    // The result is 24 bits per pixel even though it comes from no file, so the created picture is
    // colour rather than grey.
    EXPECT_EQ(picture.bitsPerPixel(), 24);
    EXPECT_EQ(picture.pixelGray(100, 100), 0);
    Image saved;
    // Reading it back from disk proves the created picture was saved at the landscape folder
    // joined with the requested name.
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
        bool usable;
    };
    // 64 x 64 is the only accepted size. 64 x 32 is not square, and 200 is not a power of two. 16
    // x 16 is square with a power-of-two side and is still refused, so some lower bound on the
    // side lies between 17 and 64. A width of 0 marks a file that holds no picture.
    const Case cases[] = {
        {"square.png", 64, 64, true},    {"wide.png", 64, 32, false}, {"small.png", 16, 16, false},
        {"uneven.png", 200, 200, false}, {"broken.png", 0, 0, false},
    };
    TemporaryDirectory directory;
    fs::create_directories("land");
    for (const Case& c : cases) {
        const std::string path = std::string("land/") + c.name;
        // The zero-width case is written as plain text, so load meets bytes it cannot decode as an
        // image.
        if (c.width > 0)
            writePicture(path.c_str(), c.width, c.height);
        else
            std::ofstream(path, std::ios::binary) << "no picture";
        // The size is taken before load and compared after it. This shows that unusable maps,
        // unlike missing ones, are never replaced on disk.
        const auto before = fs::file_size(path);
        Image picture;
        const QString problem = PageHeightmap::load("land", c.name, picture);
        EXPECT_EQ(problem.isEmpty(), c.usable) << c.name;
        EXPECT_EQ(picture.isValid(), c.usable) << c.name;
        if (!c.usable) {
            // Each refusal message names the file, so the user can tell which map was refused.
            EXPECT_TRUE(problem.contains(c.name)) << problem.toStdString();
        }
        EXPECT_EQ(fs::file_size(path), before) << c.name;
    }
}

// Owns the page as a plain QWidget but keeps a pointer to its generate button, which the test
// needs after the page's own type is lost.
struct PageUnderTest
{
    std::unique_ptr<QWidget> widget;
    QPushButton* generateButton = nullptr;
};

// Builds the page and points it at "./land", which lies inside the test's temporary directory.
template <typename Page> PageUnderTest makePage(PageHost& host)
{
    auto page = std::make_unique<Page>(host);
    page->setLandscapePath("./land");
    // The button pointer is read before the page is moved into the QWidget owner, because after
    // the move only QWidget members are reachable.
    QPushButton* generate = page->generateButton;
    return {std::move(page), generate};
}

TEST(PageHeightmap, EveryPageWorkingOnTheTerrainSaysWhenItsMapIsUnusable)
{
    struct Page
    {
        const char* name;
        PageUnderTest (*make)(PageHost&);
        // The topography page makes new maps, also in place of an unusable one.
        bool checksTheMap;
    };
    // Only the topography page is marked as not checking. With a 200 x 200 map it must show no
    // message at all.
    const Page pages[] = {
        {"topography", makePage<TopografieGUI>, false}, {"water", makePage<WaterGUI>, true},
        {"texture", makePage<TextureGUI>, true},        {"objects", makePage<ObjectsGUI>, true},
        {"environment", makePage<EnviromentGUI>, true},
    };
    struct Size
    {
        int width;
        int height;
        QString problem;
    };
    // Each size carries the exact problem text the pages must show. The 256 x 256 entry has an
    // empty problem, so no page may complain about it.
    const Size sizes[] = {
        {200, 200, "its side of 200 pixels is not a power of two"},
        {33, 33, "its side of 33 pixels is not a power of two"},
        {64, 32, "it is not square (64 x 32 pixels)"},
        {256, 256, ""},
    };
    for (const Page& page : pages) {
        for (const Size& size : sizes) {
            // Labels any failure with the page and the map size, because one loop runs all twenty
            // combinations.
            SCOPED_TRACE(std::string(page.name) + " " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            // A fresh directory for each combination keeps one page's files from reaching the
            // next.
            TemporaryDirectory directory;
            fs::create_directories("land/engine");
            writePicture("land/engine/heightmap.png", size.width, size.height);
            const std::string before = readFileBytes("land/engine/heightmap.png");
            RecordingHost host;
            ScriptedDialogs dialogs;
            PageUnderTest shown = page.make(host);
            // The check runs when the page is shown, so the message must already be recorded right
            // after show.
            shown.widget->show();
            // For example, water with 33 x 33 is unusable, while topography with 33 x 33 or water
            // with 256 x 256 is not.
            const bool unusable = page.checksTheMap && !size.problem.isEmpty();
            if (unusable) {
                EXPECT_EQ(dialogs.messages,
                          QStringList{"information: The heightmap \"engine/heightmap.png\" is "
                                      "unusable: " +
                                      size.problem +
                                      ".\nPlease generate or import a new one at \"Topography\"."});
                // An unusable map also disables generating, so the page cannot work on it.
                EXPECT_FALSE(shown.generateButton->isEnabled());
            } else {
                EXPECT_TRUE(dialogs.messages.isEmpty())
                    << dialogs.messages.join("; ").toStdString();
            }
            // Hiding and destroying the page first lets any save on leaving or on destruction
            // happen before the bytes are compared.
            shown.widget->hide();
            shown.widget.reset();
            // No page rewrites the map, topography included, even when it refused the map.
            EXPECT_EQ(readFileBytes("land/engine/heightmap.png"), before);
        }
    }
}

} // namespace
