// A new user's objects through the real main dialog: a tree and grass added from the object
// library, the tree generated, and the 3D page's engine on the headless device drawing them.
#include "gui/quorvantdialog.h"

#include "data/image.h"
#include "dinput.h"
#include "dinputtest.h"
#include "engine/camera/camera.h"
#include "engine/objects/object.h"
#include "engine/objects/objects.h"
#include "engine/recordinglog.h"
#include "enginehooks.h"
#include "gui/pages/objectsgui.h"
#include "gui/previewgui.h"
#include "screenshotkeys.h"
#include "scripteddialogs.h"
#include "support/landscapemaker.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Indices of the objects page and the 3D page in the dialog's tab container.
constexpr int objectsPage = 3;
constexpr int previewPage = 6;

// Runs the engine in the 3D page's window until its objects are there, lets it draw a few frames
// and writes a screenshot; the loaded objects' instance counts, trees first.
std::vector<int> shootIn3D(QuorvantDialog& dialog, const EngineHooks& hooks)
{
    const QStringList& boxes = hooks.boxes;
    dialog.tabContainer->setCurrentIndex(previewPage);
    // On failure the recorded message boxes are printed with the expectation.
    EXPECT_TRUE(dialog.previewContainer->window->isEnabled()) << boxes.join("\n").toStdString();
    dialog.previewContainer->window->click();
    // Waits up to 120 seconds for the engine's global objects and camera to exist and the objects
    // to be created.
    EXPECT_TRUE(waitFor([] { return gObjects && gCamera && gObjects->created; }, 120000));
    waitForLoadedScene(hooks);
    std::vector<int> instances;
    // After a timeout the globals may be null; the empty result then fails the caller's size check
    // instead of dereferencing them.
    if (!gObjects || !gCamera)
        return instances;
    for (const auto& object : gObjects->objects)
        instances.push_back(object->instanceCount);
    EXPECT_EQ(gCamera->makeScreenshot(), 0);
    // Escape leaves the 3D mode; the key is held until the camera is gone and released only then.
    dinputtest::pressKey(DIK_ESCAPE);
    EXPECT_TRUE(waitFor([] { return gCamera == nullptr; }, 60000));
    dinputtest::releaseKey(DIK_ESCAPE);
    return instances;
}

class NewUserObjectsGLTest : public testing::Test
{
protected:
    TemporaryDirectory directory;
    RecordingLog log;
    ScriptedDialogs dialogs;
    EngineHooks hooks;
    // A reference into hooks, which is declared before it.
    QStringList& boxes = hooks.boxes;
};

TEST_F(NewUserObjectsGLTest, AddsATreeAndGrassAndSeesThemIn3D)
{
    // The shipped folders are linked into the working directory rather than copied.
    for (const char* shipped : {"enginefiles", "detailmaps", "objects"})
        fs::create_directory_symlink(fs::path(QUORVANT_RUN_DIRECTORY) / shipped, shipped);
    fs::create_directories("guifiles");
    fs::create_directories("screenshots");
    const fs::path landscape = "landscapes/Woods";
    // A 128-sample landscape with 32-sample tiles; its clouds file, with CRLF endings, sets zero
    // cirrus frames so there are no clouds to generate.
    LandscapeRecipe recipe;
    recipe.size = 128;
    recipe.tileResolution = 32;
    ASSERT_TRUE(makeLandscape(landscape, recipe));
    std::ofstream(landscape / "engine/clouds.txt", std::ios::binary)
        << "<cirrusFrames>0</cirrusFrames>\r\n";

    // About a second after the start the dialog opens the landscape on the objects page.
    QuorvantDialog dialog;
    dialog.setStartLandscape("Woods", objectsPage);
    dialog.show();
    ObjectsGUI* page = dialog.objectsContainer;
    ASSERT_TRUE(waitFor([&] { return page->isVisible(); }));
    // The page is idle when it neither previews nor generates; each step below waits for that.
    const auto idle = [&] { return !page->isPreviewing() && !page->isGenerating(); };

    // The file question picks the shipped tree settings and the text question names the object.
    dialogs.openAnswer = "./objects/tree/settings.txt";
    dialogs.textAnswers = {QString("Tree")};
    page->addButton->click();
    ASSERT_EQ(page->objectList->count(), 1);
    ASSERT_TRUE(waitFor(idle, 30000));
    EXPECT_EQ(page->typeTextLabel->text(), "static");
    page->generateButton->click();
    // While the trees are generated the 3D tab is locked, and it is enabled again once the page is
    // idle.
    EXPECT_FALSE(dialog.tabContainer->isTabEnabled(previewPage));
    ASSERT_TRUE(waitFor(idle, 60000));
    EXPECT_TRUE(dialog.tabContainer->isTabEnabled(previewPage));
    const int trees = page->objectEntries()[0].count;
    EXPECT_GT(trees, 100);

    dialogs.openAnswer = "./objects/grass/settings.txt";
    dialogs.textAnswers = {QString("Grass")};
    page->addButton->click();
    ASSERT_EQ(page->objectList->count(), 2);
    ASSERT_TRUE(waitFor(idle, 30000));
    EXPECT_EQ(page->typeTextLabel->text(), "dynamic");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("\n").toStdString();

    // Leaving the page writes the places the engine reads.
    const std::vector<int> instances = shootIn3D(dialog, hooks);

    const std::string positions = readFileBytes(landscape / "engine/objects/Tree/positions.txt");
    // Positions are numbered from 0, so the last tree's tag is one less than the count: 150 trees
    // end with <149>.
    EXPECT_NE(positions.find("<" + std::to_string(trees - 1) + ">"), std::string::npos);
    EXPECT_TRUE(fs::exists(landscape / "engine/objects/Grass/positions.jpg"));
    ASSERT_EQ(instances.size(), 2u);
    // The counts come trees first, so the first must match the page's tree count.
    EXPECT_EQ(instances[0], trees);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();

    Image withObjects;
    ASSERT_TRUE(withObjects.load("screenshots/Woods_shot_000.bmp"));
    withObjects.save(QUORVANT_SHOT_FOLDER "/newuser_objects.png", Image::Format::Png);

    // The same view without the objects: the user removes both.
    dialog.tabContainer->setCurrentIndex(objectsPage);
    // Each removal asks for confirmation, which is answered yes; the two clicks remove both
    // objects.
    dialogs.confirmAnswer = true;
    page->removeButton->click();
    page->removeButton->click();
    ASSERT_EQ(page->objectList->count(), 0);
    shootIn3D(dialog, hooks);
    Image without;
    ASSERT_TRUE(without.load("screenshots/Woods_shot_001.bmp"));
    without.save(QUORVANT_SHOT_FOLDER "/newuser_without_objects.png", Image::Format::Png);
    ASSERT_EQ(without.width(), withObjects.width());
    // Counts the pixels whose channel differences between the two shots sum to more than 60.
    int differing = 0;
    for (int y = 0; y < without.height(); ++y)
        for (int x = 0; x < without.width(); ++x) {
            const ImageColor a = withObjects.pixelColor(x, y);
            const ImageColor b = without.pixelColor(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60)
                ++differing;
        }
    // More than one pixel in 200 must differ; an 800 by 600 shot needs over 2400.
    EXPECT_GT(differing, withObjects.width() * withObjects.height() / 200);
    dialog.exitClicked();
}

} // namespace
