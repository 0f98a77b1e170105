/*
 * Drives the real main dialog page by page and reads back what each page writes. SetUp builds a
 * working folder from links to the shipped data plus writable copies of the settings and script
 * folders. makeLandscape then runs the steps in a fixed order (fog setting, new landscape,
 * topography, water, textures, objects, clouds, light), and several steps check files written when
 * the previous page was left. The steps share `heights` and `layout` and answer dialogs through
 * `dialogs`, and runSteps stops at the first fatal failure. runTour writes an engine script of
 * camera stops, types its loading command into the 3D page's console and crops the screenshots
 * into top-down views; project maps world points onto those views with the same camera.
 */
#include "userpathfixture.h"

#include "d3dx9math.h"
#include "dinput.h"
#include "dinputtest.h"
#include "engine/camera/camera.h"
#include "engine/console/console.h"
#include "engine/water/water.h"
#include "gui/configgui.h"
#include "gui/loadgui.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/cloudsgui.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/enviromentgui.h"
#include "gui/pages/objectsgui.h"
#include "gui/pages/texturegui.h"
#include "gui/pages/topografiegui.h"
#include "gui/pages/watergui.h"
#include "gui/previewgui.h"
#include "threetextures.h"
#include "windowscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>

namespace fs = std::filesystem;

namespace {

// Tab indices of the main dialog's pages; selectPage asserts that the chosen page really became
// visible.
constexpr int waterPage = 1, texturePage = 2, objectsPage = 3, cloudsPage = 4, environmentPage = 5,
              previewPage = 6;
// Bare script name: runTour writes it as a `.txt` file under enginefiles/scripts and passes only
// the name to `scripts.loadScript`.
constexpr const char* tourScript = "userpathtour";

// Seconds of game time between the script's entries: the view of a stop settles for a few frames
// before its screenshot.
constexpr float settleTime = 0.3f;

// std::to_string prints six decimals with no exponent, e.g. 0.3f becomes "0.300000", so every
// number in the script has the same plain form.
std::string number(float value)
{
    return std::to_string(value);
}

// One numbered script entry with CRLF line ends; index 0, time 0 and "console.close()" give `<0>`,
// `<time>0.000000</time>`, `<method>console.close()</method>`, `</0>`.
void writeEntry(std::ofstream& script, int index, float time, const std::string& method)
{
    script << "<" << index << ">\r\n<time>" << number(time) << "</time>\r\n<method>" << method
           << "</method>\r\n</" << index << ">\r\n";
}

} // namespace

// Everything is created relative to the current directory, so shipped data is read in place
// through links while the files the test writes stay local.
void UserPathFixture::SetUp()
{
    const fs::path shipped(QUORVANT_RUN_DIRECTORY);
    // create_directory_symlink throws if the link already exists, so each test needs a directory
    // without these names.
    for (const char* folder : {"detailmaps", "objects", "groundtextures", "wavetextures"})
        fs::create_directory_symlink(shipped / folder, folder);
    // The engine's own folder takes the settings dialog's file and the tour's script.
    fs::create_directories("enginefiles/scripts");
    // scripts and config.txt are left out of the links: the settings dialog writes config.txt and
    // runTour writes its script, and neither should reach the shipped folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "enginefiles"))
        if (entry.path().filename() != "scripts" && entry.path().filename() != "config.txt")
            fs::create_symlink(entry.path(), "enginefiles" / entry.path().filename());
    // guifiles is copied rather than linked so that its config.txt can be replaced by one holding
    // only the expert flag.
    fs::copy(shipped / "guifiles", "guifiles", fs::copy_options::recursive);
    fs::remove("guifiles/config.txt");
    std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
    fs::create_directories("landscapes");
    fs::create_directory("screenshots");
    // The dialog is built last, once every folder it reads exists.
    dialog = std::make_unique<QuorvantDialog>();
}

// Closing goes through the dialog's own exit path before the object is destroyed; the null check
// covers a SetUp that failed before the dialog was made.
void UserPathFixture::TearDown()
{
    if (dialog)
        dialog->exitClicked();
    dialog.reset();
}

// Follows the current landscapeName, so after exportAndImport it points at the imported copy.
std::string UserPathFixture::engineFolder() const
{
    return "landscapes/" + dialog->landscapeName.toStdString() + "/engine/";
}

// Callers run inside runSteps, where this assertion's fatal failure stops the remaining steps.
void UserPathFixture::selectPage(int page)
{
    dialog->tabContainer->setCurrentIndex(page);
    ASSERT_TRUE(dialog->tabContainer->currentWidget()->isVisible());
}

// Both lists joined by newlines; the result is empty exactly when neither holds an entry.
std::string UserPathFixture::shownMessages() const
{
    return (dialogs.messages + hooks.boxes).join("\n").toStdString();
}

// The script is started before configClicked because the settings dialog is modal and would block
// this thread until answered. After OK, the engine's config.txt must carry height-based fog set to
// 1.
void UserPathFixture::turnFogOn()
{
    WindowScript script;
    script.answerModal([](QWidget* window) {
        auto* config = qobject_cast<ConfigGUI*>(window);
        ASSERT_NE(config, nullptr);
        ASSERT_TRUE(config->fog->isEnabled());
        config->fog->setChecked(true);
        config->okClicked();
    });
    script.start();
    dialog->configClicked();
    ASSERT_TRUE(script.finished());
    EXPECT_NE(readFileBytes("enginefiles/config.txt").find("<heightBasedFog>1"), std::string::npos);
}

// The text answer supplies the name that newClicked asks for; editing it then closes the manager
// and loads the new landscape into the dialog.
void UserPathFixture::startWithNewLandscape(const QString& name)
{
    // The landscape manager opens about a second after the start.
    dialogs.textAnswers = {name};
    WindowScript script;
    script.answerModal([](QWidget* window) {
        auto* manager = qobject_cast<LoadGUI*>(window);
        ASSERT_NE(manager, nullptr);
        manager->newClicked();
        manager->editButton->click();
    });
    script.start();
    dialog->show();
    // Up to 30 s, since both the manager's modal answer and the name change must have happened.
    ASSERT_TRUE(waitFor([&] { return script.finished() && dialog->landscapeName == name; }, 30000));
    EXPECT_TRUE(fs::is_directory("landscapes/" + name.toStdString() + "/engine"));
}

// Size index 0 and seed 7 make the first map reproducible; its width must equal mapSize.
void UserPathFixture::generateTopography()
{
    TopografieGUI* topography = dialog->topografieContainer;
    ASSERT_TRUE(topography->isVisible());
    topography->size->setCurrentIndex(0);
    topography->setFixedSeed(7);
    topography->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !topography->isGenerating(); }, 60000));
    const std::string generated = readFileBytes(engineFolder() + "heightmap.png");
    Image heightmapImage;
    ASSERT_TRUE(heightmapImage.load(engineFolder() + "heightmap.png"));
    ASSERT_EQ(heightmapImage.width(), mapSize);

    // Improve works on the map there is: the size is fixed, the map changes.
    topography->improveTerrain->setChecked(true);
    // With improvement on, the size combo is locked, so the second run reworks the existing map:
    // the heightmap must change, keep its width, and match heightmap_tmp.png.
    EXPECT_FALSE(topography->size->isEnabled());
    topography->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !topography->isGenerating(); }, 60000));
    const std::string improved = readFileBytes(engineFolder() + "heightmap.png");
    EXPECT_NE(improved, generated);
    EXPECT_EQ(readFileBytes(engineFolder() + "heightmap_tmp.png"), improved);
    ASSERT_TRUE(heightmapImage.load(engineFolder() + "heightmap.png"));
    EXPECT_EQ(heightmapImage.width(), mapSize);
}

// Sea level is the median sample plus one, e.g. a median of 412.7 gives int 412 + 1 = 413, so
// about half the map lies under water. The river source is the highest sample in the square
// 80..175 on both axes, starting from (100, 100); a tie keeps the earlier sample.
void UserPathFixture::addWater(bool simulate)
{
    selectPage(waterPage);
    WaterGUI* water = dialog->waterContainer;
    // The page has written the heightmap's heights on the way out of the topography page.
    EXPECT_NE(readFileBytes(engineFolder() + "heightmap.txt").find("<highestHeight>"),
              std::string::npos);
    heights = std::make_unique<Heightmap>(engineFolder(), "heightmap.png");
    std::vector<float> sorted;
    for (int z = 0; z < mapSize; ++z)
        for (int x = 0; x < mapSize; ++x)
            sorted.push_back(heights->height(x, z));
    std::sort(sorted.begin(), sorted.end());
    layout.seaLevel = int(sorted[sorted.size() / 2]) + 1;
    water->heightSlider->setValue(0, layout.seaLevel);
    layout.sourceX = layout.sourceZ = 100;
    for (int z = 80; z < 176; ++z)
        for (int x = 80; x < 176; ++x)
            if (heights->height(x, z) > heights->height(layout.sourceX, layout.sourceZ)) {
                layout.sourceX = x;
                layout.sourceZ = z;
            }
    // The navigation bitmap counts rows the other way from z, hence mapSize - 1 - z; with a map
    // size of 256, z = 100 is clicked at row 155.
    emit water->bitmapNavContainer->positionWithPenClicked(
        {layout.sourceX, mapSize - 1 - layout.sourceZ});
    // Changing the sea level and the source starts previews that must finish before generating.
    ASSERT_TRUE(
        waitFor([&] { return !water->isSeaPreviewing() && !water->isRiverPreviewing(); }, 30000));
    // Without simulation the river stays as placed by the click, and no rivers.txt content is
    // checked.
    if (!simulate)
        return;
    water->generateButton->click();
    // The menu bar stays disabled for the whole simulation and must be enabled again after
    // cancelling.
    EXPECT_FALSE(dialog->menuBar->isEnabled());
    ASSERT_TRUE(waitFor([&] { return water->isSimulating(); }, 30000));
    // The always-false predicate only lets events run for one second, so the simulation makes some
    // progress before it is cancelled.
    waitFor([] { return false; }, 1000);
    water->cancelButton->click();
    // The finish post-processes and writes the rivers: slow on a loaded machine.
    ASSERT_TRUE(waitFor([&] { return !water->isSimulating(); }, 60000));
    EXPECT_TRUE(dialog->menuBar->isEnabled());
    EXPECT_NE(readFileBytes(engineFolder() + "rivers.txt").find("<x>"), std::string::npos);
}

void UserPathFixture::generateTexture()
{
    selectPage(texturePage);
    TextureGUI* texture = dialog->textureContainer;
    // sea.txt must already hold the sea level chosen on the water page.
    EXPECT_NE(readFileBytes(engineFolder() + "sea.txt")
                  .find("<height>" + std::to_string(layout.seaLevel)),
              std::string::npos);
    addGrassRockAndSnow(*texture, dialogs, snowLine);
    texture->resolution->setCurrentIndex(0);
    pressTextureGenerate();
}

// Shared with regenerateUncarriedFiles. The texture is split into 32-sample tiles per side: a map
// size of 256 gives 8 × 8 files, terrain_0_0.jpg to terrain_7_7.jpg, and each one must exist.
void UserPathFixture::pressTextureGenerate()
{
    TextureGUI* texture = dialog->textureContainer;
    // Generating while a preview is still running is avoided by waiting for it first.
    ASSERT_TRUE(waitFor([&] { return !texture->isPreviewing(); }, 30000));
    texture->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !texture->isGenerating(); }, 60000));
    const int tiles = mapSize / 32;
    for (int i = 0; i < tiles; ++i)
        for (int j = 0; j < tiles; ++j) {
            const std::string tile =
                "textures/terrain_" + std::to_string(i) + "_" + std::to_string(j) + ".jpg";
            ASSERT_TRUE(fs::exists(engineFolder() + tile)) << tile;
        }
    EXPECT_TRUE(fs::exists(engineFolder() + "minimap.jpg"));
}

// Three objects are added in order (tree, house, grass), and later code reads the entries by these
// indices 0, 1 and 2.
void UserPathFixture::addObjects()
{
    selectPage(objectsPage);
    ObjectsGUI* objects = dialog->objectsContainer;
    const auto idle = [&] { return !objects->isPreviewing() && !objects->isGenerating(); };
    // Each add answers the file dialog with the object's settings file and the name question with
    // its name, then expects the new entry to be the selected last one.
    const auto add = [&](const char* folder, const char* name) {
        dialogs.openAnswer = QString("./objects/") + folder + "/settings.txt";
        dialogs.textAnswers = {QString(name)};
        objects->addButton->click();
        ASSERT_TRUE(waitFor(idle, 30000));
        ASSERT_EQ(objects->selectedEntry(), objects->objectList->count() - 1);
    };

    // A sparse wood that keeps out of the sea.
    objects->setFixedSeed(5);
    add("tree", "Tree");
    objects->densitySlider->setValue(0, 3);
    objects->heightSlider->setValue(0, layout.seaLevel + 20);
    ASSERT_TRUE(waitFor(idle, 30000));
    objects->generateButton->click();
    ASSERT_TRUE(waitFor(idle, 60000));
    EXPECT_GT(objects->objectEntries()[0].count, 0);

    // The house by hand on the flattest grass above the sea, away from the map's borders.
    add("house", "House");
    // Strict < keeps the first flattest sample in z-then-x order. Candidates lie between sea level
    // + 40 and snowLine - 100 and at least 32 samples from each border, so any chosen x is at
    // least 32.
    float flattest = 1; // radians, steeper than any grass
    for (int z = 32; z < mapSize - 32; ++z)
        for (int x = 32; x < mapSize - 32; ++x) {
            const float height = heights->height(x, z);
            if (height < float(layout.seaLevel + 40) || height > float(snowLine - 100) ||
                heights->slope(x, z) >= flattest)
                continue;
            flattest = heights->slope(x, z);
            layout.houseX = x;
            layout.houseZ = z;
        }
    ASSERT_GT(layout.houseX, 0);
    // Same row flip as for the river source; one click places exactly one house.
    emit objects->bitmapNavContainer->positionWithPenClicked(
        {layout.houseX, mapSize - 1 - layout.houseZ});
    ASSERT_EQ(objects->objectEntries()[1].count, 1);

    // Grass is generated over the map rather than placed by hand.
    add("grass", "Grass");
    objects->generateButton->click();
    ASSERT_TRUE(waitFor(idle, 60000));
    ASSERT_EQ(objects->objectList->count(), 3);
}

// The tree positions must reach the last index, trees - 1, so every generated tree was written.
void UserPathFixture::generateClouds()
{
    selectPage(cloudsPage);
    // The objects page has written each object's placement on the way out.
    const std::string objects = engineFolder() + "objects/";
    const int trees = dialog->objectsContainer->objectEntries()[0].count;
    EXPECT_NE(
        readFileBytes(objects + "Tree/positions.txt").find("<" + std::to_string(trees - 1) + ">"),
        std::string::npos);
    EXPECT_NE(readFileBytes(objects + "House/positions.txt").find("<0>"), std::string::npos);
    EXPECT_TRUE(fs::exists(objects + "House/house.x"));
    EXPECT_TRUE(fs::exists(objects + "Grass/positions.jpg"));

    CloudsGUI* clouds = dialog->cloudsContainer;
    ASSERT_TRUE(waitFor([&] { return !clouds->isPreviewing(); }, 30000));
    // One cirrus frame, so after generating there must be frame_0 but no frame_1.
    clouds->cirrusFramesSlider->setValue(0, 1);
    pressCloudsGenerate();
    EXPECT_FALSE(fs::exists(engineFolder() + "cloudlayer/frame_1.png"));
}

// The seed is set on every press, so the clouds regenerated after an import use the same seed as
// the original.
void UserPathFixture::pressCloudsGenerate()
{
    CloudsGUI* clouds = dialog->cloudsContainer;
    ASSERT_TRUE(waitFor([&] { return !clouds->isPreviewing(); }, 30000));
    clouds->setFixedSeed(11);
    clouds->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !clouds->isGenerating(); }, 60000));
    EXPECT_TRUE(fs::exists(engineFolder() + "cloudlayer/frame_0.png"));
}

// Requires the fog setting from turnFogOn, otherwise the fog slider is disabled.
void UserPathFixture::generateLight()
{
    selectPage(environmentPage);
    EXPECT_NE(readFileBytes(engineFolder() + "clouds.txt").find("<cirrusFrames>1"),
              std::string::npos);
    EnviromentGUI* environment = dialog->enviromentContainer;
    ASSERT_TRUE(waitFor([&] { return !environment->isPreviewing(); }, 30000));
    // The fog lies over the sea, thin enough to leave the landscape in sight.
    ASSERT_TRUE(environment->fogSlider->isEnabled());
    // The fog's first handle is 0 and its second is sea level + 30, with density 10.
    environment->fogSlider->setValue(0, 0);
    environment->fogSlider->setValue(1, layout.seaLevel + 30);
    environment->fogDensitySlider->setValue(0, 10);
    environment->timeSlider->setValue(0, afternoon);
    environment->fastShadow->setChecked(true);
    pressLightGenerate();
    // The generated light must have written the afternoon time to sky.txt and the density to
    // heightbasedfog.txt.
    EXPECT_NE(readFileBytes(engineFolder() + "sky.txt").find("<time>" + std::to_string(afternoon)),
              std::string::npos);
    EXPECT_NE(readFileBytes(engineFolder() + "heightbasedfog.txt").find("<density>10"),
              std::string::npos);
}

// Allows 120 s, twice the other generators' limit; both the land's and the water's lightmaps must
// exist.
void UserPathFixture::pressLightGenerate()
{
    EnviromentGUI* environment = dialog->enviromentContainer;
    ASSERT_TRUE(waitFor([&] { return !environment->isPreviewing(); }, 30000));
    environment->generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !environment->isGenerating(); }, 120000));
    for (const char* name : {"lightmap.jpg", "waterlightmap.jpg"})
        EXPECT_TRUE(fs::exists(engineFolder() + name)) << name;
}

void UserPathFixture::makeLandscape(const QString& name, bool simulateRiver)
{
    // The order matters: each page reads what the earlier ones produced, and `heights` and
    // `layout` are filled by addWater and addObjects.
    const std::function<void()> steps[] = {
        [&] { turnFogOn(); },          [&] { startWithNewLandscape(name); },
        [&] { generateTopography(); }, [&] { addWater(simulateRiver); },
        [&] { generateTexture(); },    [&] { addObjects(); },
        [&] { generateClouds(); },     [&] { generateLight(); },
    };
    runSteps(steps);
}

// An ASSERT inside a step only leaves that step's own function, so this check is what stops the
// steps after it.
void UserPathFixture::runSteps(std::span<const std::function<void()>> steps)
{
    for (const std::function<void()>& step : steps) {
        step();
        if (HasFatalFailure())
            return;
    }
}

// Prepares every answer at once: the save dialog gets the archive and choice 0, the open dialog
// the same archive, and the name question the new name. Inside the manager, the old landscape is
// selected, exported, imported, and the copy must come back selected before editing it.
void UserPathFixture::exportAndImport(const QString& archive, const QString& newName)
{
    const QString oldName = dialog->landscapeName;
    dialogs.saveAnswer = HelperDialogs::SaveChoice{archive, 0};
    dialogs.openAnswer = archive;
    dialogs.textAnswers = {newName};
    WindowScript script;
    script.answerModal([&](QWidget* window) {
        auto* manager = qobject_cast<LoadGUI*>(window);
        ASSERT_NE(manager, nullptr);
        const QList<QListWidgetItem*> items =
            manager->landscapesList->findItems(oldName, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        manager->landscapesList->setCurrentItem(items.front());
        manager->exportButton->click();
        manager->importButton->click();
        ASSERT_EQ(manager->landscapesList->currentItem()->text(), newName);
        manager->editButton->click();
    });
    script.start();
    dialog->selectLandscapeClicked();
    ASSERT_TRUE(script.finished());
    EXPECT_TRUE(fs::is_regular_file(archive.toStdString()));
    ASSERT_EQ(dialog->landscapeName, newName);
    ASSERT_TRUE(dialog->topografieContainer->isVisible());
    // Only the helper dialogs' messages are checked here, not the hook boxes.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << shownMessages();
}

// Rebuilds the textures, clouds and lightmaps, which the import test shows the archive does not
// carry, in page order.
void UserPathFixture::regenerateUncarriedFiles()
{
    const std::function<void()> steps[] = {
        [&] { selectPage(texturePage); },     [&] { pressTextureGenerate(); },
        [&] { selectPage(cloudsPage); },      [&] { pressCloudsGenerate(); },
        [&] { selectPage(environmentPage); }, [&] { pressLightGenerate(); },
    };
    runSteps(steps);
}

// For each stop, the script sets the camera at t + 0.3 and takes the shot at t + 0.6. Two stops
// give entries at 0 (console close), 0.3, 0.3, 0.6, 0.9, 0.9 and 1.2. The block closes the file
// before the engine can load it.
std::vector<Image> UserPathFixture::runTour(const std::vector<TourStop>& stops)
{
    std::vector<Image> views;
    const std::string prefix = dialog->landscapeName.toStdString() + "_shot";
    {
        // The console closes first, so that it is in no screenshot.
        std::ofstream script("enginefiles/scripts/" + std::string(tourScript) + ".txt",
                             std::ios::binary);
        script << "<script>\r\n";
        int index = 0;
        writeEntry(script, index++, 0, "console.close()");
        float time = 0;
        for (const TourStop& stop : stops) {
            time += settleTime;
            const Vec3& e = stop.eye;
            const Vec3& l = stop.lookAt;
            writeEntry(script, index++, time,
                       "camera.setPosition(" + number(e.x) + ", " + number(e.y) + ", " +
                           number(e.z) + ")");
            writeEntry(script, index++, time,
                       "camera.setLookAt(" + number(l.x) + ", " + number(l.y) + ", " + number(l.z) +
                           ")");
            time += settleTime;
            writeEntry(script, index++, time, "camera.makeScreenshot()");
        }
        script << "</script>\r\n";
    }

    selectPage(previewPage);
    PreviewGUI* preview = dialog->previewContainer;
    EXPECT_TRUE(preview->window->isEnabled()) << shownMessages();
    // With the 3D window disabled no tour runs and the result is empty; callers assert the count.
    if (!preview->window->isEnabled())
        return views;
    preview->window->click();
    // The console shows the loading messages and closes once every module is there.
    EXPECT_TRUE(waitFor(
        [] { return gWater && gWater->created == 1 && gConsole && !gConsole->isOpen(); }, 60000));
    viewSize = preview->renderTarget->size();

    // The console opens with its key; the command is typed into the focused 3D view and entered.
    dinputtest::pressKey(DIK_GRAVE);
    EXPECT_TRUE(waitFor([] { return gConsole && gConsole->isOpen(); }, 30000));
    dinputtest::releaseKey(DIK_GRAVE);
    const QString command = QString("scripts.loadScript(\"%1\")").arg(tourScript);
    for (const QChar character : command) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(preview->renderTarget, &press);
    }
    // The input line must equal the full command before Enter; an empty line afterwards shows it
    // was submitted.
    EXPECT_TRUE(
        waitFor([&] { return gConsole && gConsole->inputLine() == command.toStdString(); }, 30000));
    dinputtest::pressKey(DIK_RETURN);
    EXPECT_TRUE(waitFor([] { return gConsole && gConsole->inputLine().empty(); }, 30000));
    dinputtest::releaseKey(DIK_RETURN);

    // Shots are numbered from the landscape name, e.g. "screenshots/Valley_shot_002.bmp" for index
    // 2.
    const auto shotPath = [&](size_t index) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_%03zu", index);
        return "screenshots/" + prefix + suffix + ".bmp";
    };
    // Only the last shot is awaited, since the script takes the shots in order.
    EXPECT_TRUE(waitFor([&] { return fs::exists(shotPath(stops.size() - 1)); }, 60000));
    EXPECT_FALSE(gConsole && gConsole->isOpen());
    // Escape leaves the 3D view; a null gCamera shows the engine has shut down before the files
    // are read.
    dinputtest::pressKey(DIK_ESCAPE);
    EXPECT_TRUE(waitFor([] { return gCamera == nullptr; }, 60000));
    dinputtest::releaseKey(DIK_ESCAPE);

    // The screenshot holds the whole display; the view is the render target's part of it. Rows
    // count from the bottom in pictures and from the top on the screen.
    const QRect area(preview->renderTarget->mapToGlobal(QPoint(0, 0)), viewSize);
    for (size_t i = 0; i < stops.size(); ++i) {
        Image shot;
        EXPECT_TRUE(shot.load(shotPath(i))) << shotPath(i);
        Image view;
        view.create(area.width(), area.height(), 24);
        // An unreadable shot still adds a blank view of the right size, so indices keep matching
        // the stops.
        if (shot.isValid())
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x)
                    view.setPixelColor(x, area.height() - 1 - y,
                                       colorAt(shot, area.left() + x, area.top() + y));
        views.push_back(std::move(view));
    }
    return views;
}

// Uses the interpolated relative height, the same units as the tour's camera positions.
Vec3 UserPathFixture::ground(float x, float z) const
{
    return {x, heights->interpolatedRelativeHeight(x, z), z};
}

// Rebuilds the tour camera: left-handed look-at with +y up, 45° field of view, the view's aspect
// ratio, near 0.1 and far 15000. Points behind the eye or outside the view give (-1, -1).
QPoint UserPathFixture::project(const TourStop& stop, const Vec3& point) const
{
    const D3DXVECTOR3 eye(stop.eye.x, stop.eye.y, stop.eye.z);
    const D3DXVECTOR3 at(stop.lookAt.x, stop.lookAt.y, stop.lookAt.z);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view, projection, both;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, std::numbers::pi_v<float> / 4,
                               float(viewSize.width()) / float(viewSize.height()), 0.1f, 15000);
    D3DXMatrixMultiply(&both, &view, &projection);
    const D3DXVECTOR3 world(point.x, point.y, point.z);
    D3DXVECTOR3 camera;
    D3DXVec3TransformCoord(&camera, &world, &view);
    if (camera.z <= 0)
        return {-1, -1};
    D3DXVECTOR3 screen;
    D3DXVec3TransformCoord(&screen, &world, &both);
    // Normalized x from -1 to 1 maps to 0..width, and y is flipped so row 0 is the top; with a
    // width of 800, x = 0 lands on column 400.
    const QPoint pixel(int((screen.x + 1) / 2 * float(viewSize.width())),
                       int((1 - screen.y) / 2 * float(viewSize.height())));
    if (!QRect(QPoint(0, 0), viewSize).contains(pixel))
        return {-1, -1};
    return pixel;
}

// Images store rows from the bottom, so this flip makes y = 0 the top row.
ImageColor colorAt(const Image& picture, int x, int y)
{
    return picture.pixelColor(x, picture.height() - 1 - y);
}

// The row range is clamped to the image; an empty range gives 0 instead of dividing by zero.
double shareOfRows(const Image& view, int top, int bottom, bool (*looks)(const ImageColor&))
{
    int matching = 0, pixels = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, view.height()); ++y)
        for (int x = 0; x < view.width(); ++x, ++pixels)
            matching += looks(colorAt(view, x, y)) ? 1 : 0;
    return double(matching) / std::max(1, pixels);
}

// Averages a square of (2 × radius + 1)² pixels, e.g. 25 for radius 2, skipping pixels outside the
// image; if none are inside, it returns a default-constructed colour.
ImageColor meanColor(const Image& view, QPoint centre, int radius)
{
    int r = 0, g = 0, b = 0, pixels = 0;
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x) {
            if (x < 0 || y < 0 || x >= view.width() || y >= view.height())
                continue;
            const ImageColor c = colorAt(view, x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            ++pixels;
        }
    if (pixels == 0)
        return {};
    return {uint8_t(r / pixels), uint8_t(g / pixels), uint8_t(b / pixels)};
}

double brightness(const ImageColor& c)
{
    return (c.r + c.g + c.b) / 3.0;
}

// Different sizes count as the largest difference, 255. Otherwise it is the mean absolute channel
// difference: (10,20,30) against (13,20,24) gives (3 + 0 + 6) / 3 = 3.
double meanDifference(const Image& a, const Image& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const ImageColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * std::max(1, a.width() * a.height()));
}

// The sea under the low sun and the fog: a blue or neutral grey, darker than the sky it mirrors;
// the ground's colours are warmer, the leaves' greener.
bool looksLikeWater(const ImageColor& c)
{
    const double light = brightness(c);
    // Blue may fall short of red and green by at most 15, with brightness strictly between 50 and
    // 150; (90,95,100) has brightness 95 and passes.
    return c.b + 15 >= c.r && c.b + 15 >= c.g && light > 50 && light < 150;
}

// Light blue, or the light grey and warm white of clouds and haze in the afternoon.
bool looksLikeSky(const ImageColor& c)
{
    // (200,190,170) passes: 170 + 50 ≥ 200, 190 + 25 ≥ 200, and its smallest channel 170 is above
    // 60.
    return c.b + 50 >= c.r && c.g + 25 >= c.r && std::min({c.r, c.g, c.b}) > 60;
}

// Grass, rock or snow: not bluer than it is red, and not black.
bool looksLikeGround(const ImageColor& c)
{
    // The 3-unit margin lets near-grey ground through: (100,100,103) passes.
    return c.r + 3 >= c.b && std::max({c.r, c.g, c.b}) > 40;
}

// The trees' leaves and the grass: clearly greener than red and blue.
bool looksLikeFoliage(const ImageColor& c)
{
    // Green must beat both other channels by more than 15; (60,90,50) passes.
    return c.g > c.r + 15 && c.g > c.b + 15;
}
