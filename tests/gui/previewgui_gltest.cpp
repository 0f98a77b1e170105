// The 3D page with the real engine on the layer's headless device: Window on a small generated
// landscape, its scene loaded, a screenshot entered on the console, Escape back to the page.
#include "gui/previewgui.h"

#include "data/image.h"
#include "dinputtest.h"
#include "engine/camera/camera.h"
#include "engine/console/console.h"
#include "engine/engine.h"
#include "engine/objects/objectfiles.h"
#include "engine/objects/objects.h"
#include "engine/recordinglog.h"
#include "engine/water/water.h"
#include "enginehooks.h"
#include "filetree.h"
#include "scripteddialogs.h"
#include "support/damagedjpeg.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// The scene's engine, counting its frames; while held, a frame does nothing.
class CountingEngine : public Engine
{
public:
    CountingEngine(int& frames, const bool& held) : frames(frames), held(held) {}

    int update(const char* typedChars, int count, bool* requests) override
    {
        if (held)
            return 0;
        ++frames;
        return Engine::update(typedChars, count, requests);
    }

private:
    int& frames;
    const bool& held;
};

class RealEnginePage : public PreviewGUI
{
public:
    using PreviewGUI::engine;
    using PreviewGUI::fullscreenDialog;
    using PreviewGUI::PreviewGUI;

    int frames = 0;
    bool framesHeld = false;
    std::vector<int> exitCodes;

protected:
    std::unique_ptr<Engine> createEngine() override
    {
        return std::make_unique<CountingEngine>(frames, framesHeld);
    }
    void exitProgram(int code) override { exitCodes.push_back(code); }
};

class PreviewGUIGLTest : public testing::Test
{
protected:
    void runFrames(int count)
    {
        const int target = page->frames + count;
        ASSERT_TRUE(waitFor([&] { return page->frames >= target; }, 60000));
    }

    // The page on the landscape inside the shown main window.
    void showPage(const QString& landscapePath)
    {
        topLevel.resize(520, 500);
        page = new RealEnginePage(&topLevel, "previewContainer");
        page->setGeometry(10, 10, 500, 460);
        page->setLandscapePath(landscapePath);
        topLevel.show();
    }

    // Keys go to the console while it shows the modules loading: it opens as the camera loads
    // first and closes once loading has ended.
    void waitForTheScene()
    {
        ASSERT_TRUE(waitFor(
            [] { return gCamera && gCamera->created == 1 && gConsole && !gConsole->isOpen(); },
            60000));
    }

    // The key is down for one frame, then up for one.
    void strike(int key)
    {
        dinputtest::pressKey(key);
        runFrames(1);
        dinputtest::releaseKey(key);
        runFrames(1);
    }

    TemporaryDirectory directory;
    RecordingLog log;
    ScriptedDialogs dialogs;
    QWidget topLevel;
    RealEnginePage* page = nullptr;
    EngineHooks hooks;
    QStringList& boxes = hooks.boxes;
};

// A 32 x 32 landscape: one terrain tile and no cirrus frames.
void writeSmallLandscape(const fs::path& folder)
{
    fs::create_directories(folder / "engine/textures");
    Image heightmap;
    ASSERT_TRUE(heightmap.create(32, 32, 8));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const auto grey = uint8_t(x * 8);
            heightmap.setPixelColor(x, y, {grey, grey, grey});
        }
    }
    ASSERT_TRUE(heightmap.save((folder / "engine/heightmap.png").string(), Image::Format::Png));
    Image tile;
    ASSERT_TRUE(tile.create(64, 64, 24));
    ASSERT_TRUE(
        tile.save((folder / "engine/textures/terrain_0_0.jpg").string(), Image::Format::Jpeg));
    writeFile(folder / "engine/clouds.txt", "<cirrusFrames>0</cirrusFrames>\r\n");
}

// The files every module of the scene loads, into the working directory.
void copyEngineFiles()
{
    for (const char* folder : {"enginefiles", "detailmaps", "wavetextures"})
        fs::copy(fs::path(QUORVANT_RUN_DIRECTORY) / folder, folder, fs::copy_options::recursive);
}

// A key pressed and released in the widget, as the window system delivers them.
void tapKey(QWidget* receiver, int key)
{
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &event);
    }
}

TEST_F(PreviewGUIGLTest, WindowRunsTheEngineAndAConsoleScreenshotIsWritten)
{
    writeSmallLandscape("landscapes/Hills");
    fs::create_directory("screenshots");
    fs::create_directory("enginefiles");
    fs::copy_file(QUORVANT_RUN_DIRECTORY "/enginefiles/lensflare.png", "enginefiles/lensflare.png");
    showPage("./landscapes/Hills");
    ASSERT_TRUE(page->window->isEnabled());
    ASSERT_TRUE(dialogs.messages.isEmpty());

    page->window->click();
    ASSERT_NE(page->engine, nullptr);
    // The frames the scene takes to load depend on the machine; what follows needs it loaded.
    waitForTheScene();
    runFrames(5);
    ASSERT_NE(gCamera, nullptr);
    EXPECT_EQ(gCamera->created, 1);
    EXPECT_FALSE(page->renderTarget->findChildren<QWidget*>().isEmpty());

    strike(DIK_GRAVE);
    ASSERT_TRUE(gConsole->isOpen());
    for (const QChar character : QString("camera.makeScreenshot()")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(page->renderTarget, &press);
    }
    runFrames(1);
    strike(DIK_RETURN);
    const std::vector<std::string> messages = gConsole->messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Screenshot './screenshots/Hills_shot_000.bmp' saved!"),
              messages.end());
    strike(DIK_GRAVE);
    ASSERT_FALSE(gConsole->isOpen());
    dinputtest::pressKey(DIK_ESCAPE);
    ASSERT_TRUE(waitFor([&] { return !page->engine; }, 60000));
    dinputtest::releaseKey(DIK_ESCAPE);

    EXPECT_TRUE(page->window->isEnabled());
    EXPECT_TRUE(page->renderTarget->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(page->exitCodes.empty());

    Image shot;
    ASSERT_TRUE(shot.load("screenshots/Hills_shot_000.bmp"));
    ASSERT_GT(shot.width(), 0);
    ASSERT_GT(shot.height(), 0);
    bool drawn = false;
    for (int y = 0; y < shot.height() && !drawn; ++y) {
        for (int x = 0; x < shot.width() && !drawn; ++x) {
            const ImageColor colour = shot.pixelColor(x, y);
            drawn = colour.r || colour.g || colour.b;
        }
    }
    EXPECT_TRUE(drawn);
}

// A damaged mesh of one object once left the landscape without any object, and the console that
// said so closed in the same frame.
TEST_F(PreviewGUIGLTest, AnObjectThatCannotBeLoadedIsToldOnThePageAndTheRestLoads)
{
    writeSmallLandscape("landscapes/Hills");
    const fs::path objects = "landscapes/Hills/engine/objects";
    writeStaticObject(objects / "a_tree", {5000}, {{10, 10}});
    const std::string mesh = quadMesh("opaque.png", "opaque.png");
    writeFile(objects / "a_tree/quad.x", mesh.substr(0, mesh.size() / 2));
    writeStaticObject(objects / "b_rock", {5000}, {{20, 20}});
    copyEngineFiles();
    showPage("./landscapes/Hills");
    ASSERT_TRUE(page->window->isEnabled());

    page->window->click();
    ASSERT_TRUE(waitFor([] { return gWater && gWater->created == 1; }, 60000))
        << dialogs.messages.join("\n").toStdString();
    runFrames(5);
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join("\n----\n").toStdString();
    const QString message = dialogs.messages[0];
    EXPECT_TRUE(message.startsWith("warning: The part \"Objects\" of this landscape could not be "
                                   "loaded whole; the rest is shown. The log file says:\n"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("a_tree/quad.x")) << message.toStdString();
    EXPECT_TRUE(message.endsWith("\nObject a_tree could not be loaded and is left out"))
        << message.toStdString();
    ASSERT_NE(gObjects, nullptr);
    ASSERT_EQ(gObjects->objects.size(), 1u);
    EXPECT_EQ(fs::path(gObjects->objects[0]->folder).filename(), "b_rock");
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(page->exitCodes.empty());
}

// The Escape that closed a message box over the 3D view once reached the engine in the next frame
// and ended the view.
TEST_F(PreviewGUIGLTest, EscapeThatClosesABoxOverTheViewKeepsItAndEscapeInTheViewEndsIt)
{
    writeSmallLandscape("landscapes/Hills");
    copyEngineFiles();
    showPage("./landscapes/Hills");
    page->window->click();
    waitForTheScene();

    WindowScript script;
    script.answerModal([](QWidget* box) { tapKey(box, Qt::Key_Escape); });
    script.start();
    // As with the page's own boxes, no frame runs while the box is open.
    page->framesHeld = true;
    QMessageBox::warning(page, "Quorvant", "The screenshot could not be saved.");
    ASSERT_TRUE(script.finished());
    // The window system activates the main window again before the next frame reads the keys.
    topLevel.activateWindow();
    ASSERT_TRUE(waitFor([&] { return topLevel.isActiveWindow(); }));
    page->framesHeld = false;
    const int target = page->frames + 3;
    ASSERT_TRUE(waitFor([&] { return page->frames >= target || !page->engine; }, 60000));
    EXPECT_NE(page->engine, nullptr);

    tapKey(page->renderTarget, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !page->engine; }, 60000));
    EXPECT_TRUE(page->exitCodes.empty());
}

// Keys go to the full-screen window while the engine draws there.
TEST_F(PreviewGUIGLTest, EscapeInTheFullScreenWindowEndsTheEngine)
{
    writeSmallLandscape("landscapes/Hills");
    copyEngineFiles();
    showPage("./landscapes/Hills");

    page->fullscreen->click();
    ASSERT_NE(page->engine, nullptr);
    waitForTheScene();
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("\n").toStdString();
    ASSERT_FALSE(page->engine->windowed);
    tapKey(page->fullscreenDialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !page->engine; }, 60000));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(page->exitCodes.empty());
}

// A tile damaged in the middle of its data passes the page's probe; its decoder warns and once
// filled the rest with grey, which the view drew without a word.
TEST_F(PreviewGUIGLTest, ATileDamagedInItsDataIsToldOnThePageByName)
{
    writeSmallLandscape("landscapes/Hills");
    writeFile("landscapes/Hills/engine/textures/terrain_0_0.jpg",
              damagedJpeg(JpegDamage::SecondFrameHeader));
    copyEngineFiles();
    showPage("./landscapes/Hills");
    ASSERT_TRUE(page->window->isEnabled());
    ASSERT_TRUE(dialogs.messages.isEmpty());

    page->window->click();
    ASSERT_TRUE(waitFor([&] { return !dialogs.messages.isEmpty(); }, 60000));
    const QString message = dialogs.messages[0];
    EXPECT_TRUE(message.startsWith("warning: The part \"Terrain\" of this landscape could not be "
                                   "loaded, nor the parts loaded after it. The log file says:\n"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("engine/textures/terrain_0_0.jpg: JPEG: "))
        << message.toStdString();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(page->exitCodes.empty());
}

} // namespace
