/*
 * Drives the environment page through showing, editing, previewing, generating and hiding, and
 * checks its widgets, its progress and the settings files it writes byte for byte. Most tests
 * build the page in a fixture around StandInGenerator, a thread whose previews and tiles the test
 * holds and releases through atomics, so each step of a pass can be seen from the test thread.
 * EnviromentProbe exposes the page's protected state. The last three tests write a small
 * landscape: one runs the page's own worker, one runs FailingDiskWorker, whose LightmapGenerator
 * writes to a disk that fails once the generation starts, and one uses a generator that reports a
 * refused file only after it is stopped.
 */
#include "gui/pages/enviromentgui.h"

#include "data/image.h"
#include "data/settingsfile.h"
#include "engine/lightmap/lightmapgenerator.h"
#include "engine/recordinglog.h"
#include "engine/sky/skyfiles.h"
#include "finishcounter.h"
#include "gui/pages/coolslider.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"
#include "support/writefaultscope.h"
#include "windowscript.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Lights one tile after the other as far as the test allows, marking each in the map picture's
// first row; its preview paints the left half of the overlay fully shadowed.
class StandInGenerator : public GeneratorThread
{
public:
    // Keeps every argument of the last startGenerate call, so tests can check what the page
    // passed, such as the tile range and the folders.
    struct Arguments
    {
        HWND window = nullptr;
        std::string engineFolder;
        std::string texturesFolder;
        bool ignoreObjects = false;
        bool fastShadow = false;
        int firstTile = -1;
        int lastTile = -1;
    };

    // Calls endPass from this class's own destructor, while the fields that run() reads still
    // exist.
    ~StandInGenerator() override { endPass(); }

    // Stores the pass's inputs inside the startPass callback and counts the call. The sun
    // coordinates are ignored because the painted shadow does not depend on them.
    void startPreview(Terrain* terrain, Image* overlay, float, float, float)
    {
        startPass([&] {
            previewMode = true;
            previewTerrain = terrain;
            image = overlay;
            ++previews;
        });
    }
    // Sets the current tile to firstTile inside the startPass callback, so the page's poll reads
    // the start of the range even before the first tile is lit.
    void startGenerate(HWND window, Terrain*, std::atomic<int>* progressValue,
                       std::atomic<int>* currentTile, Image* map, const std::string& engineFolder,
                       const std::string& texturesFolder, bool ignoreObjects, bool fastShadow,
                       int firstTile, int lastTile)
    {
        startPass([&] {
            previewMode = false;
            progress = progressValue;
            tile = currentTile;
            image = map;
            arguments = {window,     engineFolder, texturesFolder, ignoreObjects,
                         fastShadow, firstTile,    lastTile};
            *currentTile = firstTile;
        });
    }

    // Sets how many tiles a generation may light before it waits. The test lowers it to stop the
    // pass at a known tile, and raises it to INT_MAX to let the pass run on. It is atomic because
    // run() reads it on the worker thread.
    std::atomic<int> allowedTiles = INT_MAX;
    // While true, a preview waits before painting. This keeps the preview running, so the test can
    // start a second preview or a generation over it.
    std::atomic<bool> holdPreview = false;
    // Counts startPreview calls; previewTerrain keeps the terrain of the latest one.
    int previews = 0;
    Arguments arguments;
    Terrain* previewTerrain = nullptr;

protected:
    // Runs on the worker thread and picks its work from previewMode, which the last start call
    // set.
    void run() override
    {
        if (previewMode)
            runPreview();
        else
            runGenerate();
    }

private:
    // Polls every 5 ms and returns as soon as the condition clears or the pass is cancelled, so a
    // hold never keeps a stopped pass waiting.
    void waitWhile(const std::function<bool()>& condition) const
    {
        while (condition() && !cancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Paints the whole overlay red: opaque on the left half, transparent on the right. For an
    // overlay 256 wide, columns 0 to 127 get alpha 255. Checking for a cancel on each row lets a
    // stopped preview end part way through.
    void runPreview()
    {
        waitWhile([this] { return holdPreview.load(); });
        for (int y = 0; y < image->height() && !cancelled(); ++y)
            for (int x = 0; x < image->width(); ++x)
                image->setPixelColor(x, y, {255, 0, 0, uint8_t(x < image->width() / 2 ? 255 : 0)},
                                     true);
    }
    // Lights tiles firstTile to lastTile in order and holds at each tile that lies allowedTiles
    // past the first. Example: with first 5 and allowedTiles 3, it lights tiles 5, 6 and 7, leaves
    // the current tile at 8 and waits there. That is the state the generation test polls for.
    void runGenerate()
    {
        setProgress(0);
        const int first = arguments.firstTile, last = arguments.lastTile;
        for (int index = first; index <= last; ++index) {
            waitWhile([&] { return index - first >= allowedTiles; });
            // Returning here skips the final setProgress(100), so a stopped generation stays below
            // 100.
            if (cancelled())
                return;
            {
                // The picture is shared with the page, so each mark is made under the lock that
                // lockPicture returns.
                const auto lock = lockPicture();
                // Marks tile index at column index % width of row 0 with colour (1, 2, 3). Tile 5
                // marks pixel (5, 0), which the generation test reads back.
                image->setPixelColor(index % image->width(), 0, {1, 2, 3});
            }
            // Progress climbs only to 99 while tiles are lit. For tiles 5 to 63 (59 tiles), the
            // first gives 99 * 1 / 59 = 1 and the last gives 99. Only a completed loop sets 100.
            setProgress(99 * (index - first + 1) / (last - first + 1));
            // The current tile never moves past lastTile, so after a full run of 0 to 63 the page
            // shows 63.
            if (index < last)
                *tile = index + 1;
        }
        setProgress(100);
    }

    bool previewMode = false;
    std::atomic<int>* tile = nullptr;
    Image* image = nullptr;
};

// The page with its state in reach, counting the finish steps that find a generation.
class EnviromentProbe : public FinishCounter<EnviromentGUI>
{
public:
    using EnviromentGUI::colors;
    using EnviromentGUI::previewTerrain;
    using EnviromentGUI::progress;
    using EnviromentGUI::resultImage;
    using EnviromentGUI::skyColors;
    using FinishCounter::FinishCounter;
};

// This path is relative to the temporary working directory. The page is given it with a leading
// "./", and the folders passed to the generator are expected with that prefix.
const char* const landscape = "landscapes/Valley";

// Hour h of the test's colour table: (h, 10, 20), (h, 30, 40), (h, 50, 60) and (h, 70, 80).
void writeSkyTable()
{
    SettingsFile file;
    // A failing ASSERT in a void helper only returns from this helper; the calling test carries
    // on.
    ASSERT_TRUE(file.open("guifiles/sky.txt", SettingsFile::ModeWrite));
    file.writeGroupBegin("skycolors");
    for (int hour = 0; hour < 24; ++hour) {
        file.writeElementBegin(hour);
        int value = 10;
        // The colours are written in the same order that tableColors expects, because the settings
        // files are compared byte for byte.
        for (const char* name : {"From", "To", "Ambient", "Diffuse"}) {
            file.writeInt(std::string("r") + name, hour);
            file.writeInt(std::string("g") + name, value);
            file.writeInt(std::string("b") + name, value + 10);
            value += 20;
        }
        file.writeElementEnd();
    }
    file.writeGroupEnd();
    file.close();
}

// Builds the three CRLF-ended lines the page writes for one colour. For example, colorKeys("To",
// 7, 30, 40) gives <rTo>7</rTo>, <gTo>30</gTo> and <bTo>40</bTo>.
std::string colorKeys(const char* name, int r, int g, int b)
{
    auto line = [&](const char* channel, int value) {
        return "<" + std::string(channel) + name + ">" + std::to_string(value) + "</" + channel +
               name + ">\r\n";
    };
    return line("r", r) + line("g", g) + line("b", b);
}

// Gives the expected settings text for the table's colours of one hour, in the order the page
// writes them.
std::string tableColors(int hour)
{
    return colorKeys("From", hour, 10, 20) + colorKeys("To", hour, 30, 40) +
           colorKeys("Ambient", hour, 50, 60) + colorKeys("Diffuse", hour, 70, 80);
}

// Renders the button's icon at the button's size and samples pixel (5, 5) as the colour the button
// shows.
QColor buttonColor(const QPushButton& button)
{
    return button.icon().pixmap(button.size()).toImage().pixelColor(5, 5);
}

class EnviromentGUITest : public testing::Test
{
protected:
    // Writes a landscape the page can load before the page is built: the config with expert set to
    // 1, the sky table, and a 256-wide heightmap whose left half is at height 0 and right half at
    // 200. With this heightmap the segment range ends at tile 63.
    EnviromentGUITest()
    {
        fs::create_directories(std::string(landscape) + "/engine");
        fs::create_directory("guifiles");
        fs::create_directory("enginefiles");
        std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
        writeSkyTable();
        writeHeightmap(std::string(landscape) + "/engine", 256,
                       [](int x, int) { return x < 128 ? 0 : 200; });
        makePage();
    }

    // The generator lives inside the worker that the page takes over, so this raw pointer is valid
    // only while page exists.
    void makePage()
    {
        auto worker = std::make_unique<LightmapWorkerOf<StandInGenerator>>();
        generator = &worker->generator;
        page = std::make_unique<EnviromentProbe>(host, std::move(worker));
        page->setLandscapePath(QString("./") + landscape);
    }

    std::string file(const std::string& name) const { return std::string(landscape) + "/" + name; }

    // Idle means neither a preview nor a generation is running. Tests wait for it before hiding or
    // ending, so no pass is left running.
    bool waitForIdle(int milliseconds = 15000)
    {
        return waitFor([&] { return !page->isPreviewing() && !page->isGenerating(); },
                       milliseconds);
    }

    // Members are destroyed in reverse order, so page, declared last, goes before the host it was
    // built with and before the temporary directory.
    TemporaryDirectory directory;
    RecordingHost host;
    ScriptedDialogs dialogs;
    StandInGenerator* generator = nullptr;
    std::unique_ptr<EnviromentProbe> page;
};

TEST(EnviromentGUISun, RisesInTheDirectionStandsOverheadAtNoonAndSetsOpposite)
{
    struct Case
    {
        int hour;
        float x, y, z;
    };
    // With direction 45 and a 512 map, every expected point is centred on 256 and lies 10000 from
    // it. Hour 9 gives offsets 5000, 7071.1 and 5000, whose squares add up to 10000 squared. Hours
    // 6 and 18 put the sun at height 0 on opposite sides.
    const Case cases[] = {
        {12, 256, 10000, 256},       {6, 7327.1f, 0, 7327.1f}, {16, -5867.7f, 5000, -5867.7f},
        {18, -6815.1f, 0, -6815.1f}, {0, 256, -10000, 256},    {9, 5256, 7071.1f, 5256},
    };
    for (const Case& c : cases) {
        const Vec3 sun = EnviromentGUI::sunPosition(45, c.hour, 512, 512);
        EXPECT_NEAR(sun.x, c.x, 1) << c.hour;
        EXPECT_NEAR(sun.y, c.y, 1) << c.hour;
        EXPECT_NEAR(sun.z, c.z, 1) << c.hour;
    }
    // Night hours put the sun below the ground.
    for (int hour : {19, 23, 1, 5})
        EXPECT_LT(EnviromentGUI::sunPosition(200, hour, 256, 256).y, 0) << hour;
}

TEST_F(EnviromentGUITest, FirstShowHasTheDefaultsAndTheColoursOfHourElevenAndWritesThem)
{
    // No enviroment.txt exists yet, so every control takes its default value.
    page->show();
    EXPECT_EQ(page->timeSlider->value(0), 16);
    EXPECT_EQ(page->sunDirectionSlider->value(0), 45);
    EXPECT_EQ(page->fogSlider->value(0), 400);
    EXPECT_EQ(page->fogSlider->value(1), 1000);
    EXPECT_EQ(page->fogDensitySlider->value(0), 0);
    EXPECT_EQ(page->dustSlider->value(0), 50);
    EXPECT_EQ(page->dustSlider->value(1), 100);
    EXPECT_EQ(page->segmentBegin->maximum(), 63);
    EXPECT_EQ(page->segmentEnd->value(), 63);
    // The colours come from hour 11 of the table, even though the time slider shows 16.
    EXPECT_EQ(page->colors.colorFrom, QColor(11, 10, 20));
    EXPECT_EQ(page->colors.colorDiffuse, QColor(11, 70, 80));
    EXPECT_EQ(buttonColor(*page->colorToButton), QColor(11, 30, 40));
    EXPECT_EQ(buttonColor(*page->colorAmbientButton), QColor(11, 50, 60));
    EXPECT_TRUE(page->heightBasedGroup->isEnabled());
    EXPECT_TRUE(page->dustGroup->isVisible());
    ASSERT_TRUE(waitForIdle());
    page->hide();
    // After hide, the page holds no sky colour table.
    EXPECT_EQ(page->skyColors, nullptr);
    // Hiding writes four files, one key per CRLF line. sky.txt repeats the direction, the time and
    // the colours from enviroment.txt.
    EXPECT_EQ(readFileBytes(file("enviroment.txt")),
              "<sunDirection>45</sunDirection>\r\n<ignoreObjects>0</ignoreObjects>\r\n"
              "<fastShadow>0</fastShadow>\r\n<calcSegment>0</calcSegment>\r\n"
              "<segmentBegin>0</segmentBegin>\r\n<segmentEnd>63</segmentEnd>\r\n"
              "<time>16</time>\r\n" +
                  tableColors(11) +
                  "<fogLowerLayer>400</fogLowerLayer>\r\n<fogHigherLayer>1000</fogHigherLayer>"
                  "\r\n<fogDensity>0</fogDensity>\r\n<dustStart>50</dustStart>\r\n"
                  "<dustEnd>100</dustEnd>\r\n");
    EXPECT_EQ(readFileBytes(file("engine/sky.txt")),
              "<sunDirection>45</sunDirection>\r\n<time>16</time>\r\n" + tableColors(11));
    EXPECT_EQ(readFileBytes(file("engine/heightbasedfog.txt")),
              "<lowerLayer>400</lowerLayer>\r\n<higherLayer>1000</higherLayer>\r\n"
              "<density>0</density>\r\n");
    EXPECT_EQ(readFileBytes(file("engine/dust.txt")), "<start>50</start>\r\n<end>100</end>\r\n");
}

TEST_F(EnviromentGUITest, ATimeChangeReplacesTheColoursChosenByHand)
{
    page->show();
    ASSERT_TRUE(waitForIdle());
    WindowScript script;
    script.answerModal([](QWidget* window) {
        auto* dialog = qobject_cast<QColorDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    // This second dialog is rejected, so the colour chosen in the first dialog stays.
    script.answerModal([](QWidget* window) {
        auto* dialog = qobject_cast<QColorDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(9, 9, 9));
        dialog->reject();
    });
    script.start();
    page->colorAmbientButton->click();
    EXPECT_EQ(page->colors.colorAmbient, QColor(1, 2, 3));
    EXPECT_EQ(buttonColor(*page->colorAmbientButton), QColor(1, 2, 3));
    // A colour change starts no preview.
    EXPECT_FALSE(page->isPreviewing());
    page->colorAmbientButton->click();
    // Both scripted dialogs must have been answered.
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(page->colors.colorAmbient, QColor(1, 2, 3));

    // Moving the time starts a preview and replaces the hand-chosen ambient colour with hour 7 of
    // the table.
    page->timeSlider->setValue(0, 7);
    EXPECT_TRUE(page->isPreviewing());
    EXPECT_EQ(page->colors.colorAmbient, QColor(7, 50, 60));
    EXPECT_EQ(page->colors.colorFrom, QColor(7, 10, 20));
    EXPECT_EQ(buttonColor(*page->colorAmbientButton), QColor(7, 50, 60));
    ASSERT_TRUE(waitForIdle());
    page->hide();
    EXPECT_EQ(readFileBytes(file("engine/sky.txt")),
              "<sunDirection>45</sunDirection>\r\n<time>7</time>\r\n" + tableColors(7));
}

TEST_F(EnviromentGUITest, WithoutTheColourTableEveryHourIsBlack)
{
    fs::remove("guifiles/sky.txt");
    // The stored file sets only two components of the To colour, and both are outside 0 to 255.
    std::ofstream(file("enviroment.txt"), std::ios::binary) << "<rTo>300</rTo>\r\n<gTo>-4</gTo>";
    page->show();
    // Stored components are limited; the missing ones keep the colour of the table: black.
    EXPECT_EQ(page->colors.colorTo, QColor(255, 0, 0));
    // Without the table, any time change makes every colour black.
    page->timeSlider->setValue(0, 13);
    EXPECT_EQ(page->colors.colorTo, QColor(0, 0, 0));
    ASSERT_TRUE(waitForIdle());
    page->hide();
    EXPECT_EQ(readFileBytes(file("engine/sky.txt")),
              "<sunDirection>45</sunDirection>\r\n<time>13</time>\r\n" +
                  colorKeys("From", 0, 0, 0) + colorKeys("To", 0, 0, 0) +
                  colorKeys("Ambient", 0, 0, 0) + colorKeys("Diffuse", 0, 0, 0));
}

TEST_F(EnviromentGUITest, StoredValuesAreLimitedAndKeptWhereTheirControlsAreOff)
{
    // Removing the config that set expert to 1 leaves the controls checked below hidden. The
    // engine config turns height-based fog off.
    fs::remove("guifiles/config.txt");
    std::ofstream("enginefiles/config.txt", std::ios::binary)
        << "<heightBasedFog>0</heightBasedFog>\r\n";
    // Time 30 and segment end 200 are out of range and are limited to 23 and 63. Segment begin 20
    // and density 35 are in range and are kept.
    std::ofstream(file("enviroment.txt"), std::ios::binary)
        << "<time>30</time>\r\n<calcSegment>1</calcSegment>\r\n<segmentBegin>20</segmentBegin>"
           "\r\n<segmentEnd>200</segmentEnd>\r\n<fogDensity>35</fogDensity>\r\n"
           "<dustEnd>150</dustEnd>\r\n<rFrom>5</rFrom>\r\n";
    page->show();
    EXPECT_EQ(page->timeSlider->value(0), 23);
    EXPECT_EQ(page->segmentBegin->value(), 20);
    EXPECT_EQ(page->segmentEnd->value(), 63);
    EXPECT_TRUE(page->calcSegment->isChecked());
    EXPECT_FALSE(page->heightBasedGroup->isEnabled());
    for (QWidget* widget :
         std::initializer_list<QWidget*>{page->dustGroup, page->calcSegment, page->segmentBegin,
                                         page->segmentArrow, page->segmentEnd, page->exportButton})
        EXPECT_TRUE(widget->isHidden()) << widget->objectName().toStdString();
    EXPECT_EQ(page->colors.colorFrom, QColor(5, 10, 20));
    ASSERT_TRUE(waitForIdle());
    // The hidden range still applies.
    page->generateClicked();
    EXPECT_EQ(generator->arguments.firstTile, 20);
    EXPECT_EQ(generator->arguments.lastTile, 63);
    ASSERT_TRUE(waitForIdle());
    // Re-enabling the inputs after a generation still leaves the fog group off, as the engine
    // config asks.
    EXPECT_FALSE(page->heightBasedGroup->isEnabled());
    page->hide();
    // Density 35 is still written, even though the fog controls were disabled.
    EXPECT_EQ(readFileBytes(file("engine/heightbasedfog.txt")),
              "<lowerLayer>400</lowerLayer>\r\n<higherLayer>1000</higherLayer>\r\n"
              "<density>35</density>\r\n");
    // The segment begin follows the current tile, so it is saved as 63 although 20 was loaded.
    const std::string settings = readFileBytes(file("enviroment.txt"));
    for (const char* line : {"<calcSegment>1</calcSegment>", "<segmentBegin>63</segmentBegin>",
                             "<dustEnd>150</dustEnd>", "<time>23</time>"})
        EXPECT_NE(settings.find(line), std::string::npos) << line;
}

TEST_F(EnviromentGUITest, TheSegmentBeginStaysAtMostTheEnd)
{
    page->show();
    struct Case
    {
        int begin, end;
        bool setBegin;
        int value;
        int expectedBegin, expectedEnd;
    };
    // Example: with begin 10 and end 20, setting the begin to 30 pulls the end up to 30, and
    // setting the end to 5 pulls the begin down to 5. Setting the begin to 99 first limits it to
    // the maximum, 63.
    const Case cases[] = {
        {10, 20, true, 30, 30, 30},  {10, 20, true, 15, 15, 20}, {10, 20, false, 5, 5, 5},
        {10, 20, false, 40, 10, 40}, {0, 63, true, 99, 63, 63},
    };
    for (const Case& c : cases) {
        page->segmentBegin->setValue(c.begin);
        page->segmentEnd->setValue(c.end);
        (c.setBegin ? page->segmentBegin : page->segmentEnd)->setValue(c.value);
        EXPECT_EQ(page->segmentBegin->value(), c.expectedBegin) << c.value;
        EXPECT_EQ(page->segmentEnd->value(), c.expectedEnd) << c.value;
    }
    ASSERT_TRUE(waitForIdle());
}

TEST_F(EnviromentGUITest, APreviewBlendsTheShadowsIntoTheMapWhenItHasEnded)
{
    // The held preview stays running, so the direction change below has to stop it first.
    generator->holdPreview = true;
    page->show();
    EXPECT_TRUE(page->isPreviewing());
    EXPECT_FALSE(host.tabsEnabled());
    // A second start stops the first pass and waits for it; only the last is shown.
    page->sunDirectionSlider->setValue(0, 90);
    EXPECT_EQ(generator->previews, 2);
    EXPECT_EQ(generator->previewTerrain, page->previewTerrain.get());
    generator->holdPreview = false;
    ASSERT_TRUE(waitForIdle());
    // There are exactly two lock calls, false and then true; the second preview adds none.
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
    ASSERT_EQ(page->resultImage.width(), 256);
    // Pixel (10, 10) lies in the opaque red half of the overlay. Pixel (200, 10) lies in the
    // transparent half, where the map keeps its own grey.
    const ImageColor shadowed = page->resultImage.pixelColor(10, 10);
    const ImageColor lit = page->resultImage.pixelColor(200, 10);
    EXPECT_EQ(shadowed.r, 255);
    EXPECT_EQ(shadowed.g, 0);
    EXPECT_EQ(lit.r, lit.g);
    EXPECT_EQ(lit.r, 200);
}

TEST_F(EnviromentGUITest, AGenerationRunsTheWholeRangeAndFinishesOnce)
{
    // The preview is held, so generateClicked finds it running and has to stop it.
    generator->holdPreview = true;
    page->show();
    page->calcSegment->setChecked(true);
    page->segmentBegin->setValue(5);
    // With segment begin 5, the generation lights tiles 5, 6 and 7 and then waits at tile 8.
    generator->allowedTiles = 3;
    // Generating stops the preview, which is then never blended into the map.
    page->generateClicked();
    EXPECT_FALSE(page->isPreviewing());
    EXPECT_TRUE(page->isGenerating());
    generator->holdPreview = false;
    EXPECT_EQ(generator->arguments.firstTile, 5);
    EXPECT_EQ(generator->arguments.lastTile, 63);
    EXPECT_EQ(generator->arguments.engineFolder, "./landscapes/Valley/engine/");
    EXPECT_EQ(generator->arguments.texturesFolder, "./landscapes/Valley/engine/textures/");
    EXPECT_NE(generator->arguments.window, nullptr);
    EXPECT_TRUE(page->cancelButton->isVisible());
    EXPECT_FALSE(page->generateButton->isVisible());
    for (QWidget* input : std::initializer_list<QWidget*>{
             page->heightBasedGroup, page->dustGroup, page->timeSlider, page->colorFromButton,
             page->colorDiffuseButton, page->TextLabel1, page->sunDirectionSlider,
             page->optionsGroup})
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    // The poll shows the tile being worked on.
    ASSERT_TRUE(waitFor([&] { return page->segmentBegin->value() == 8; }));
    EXPECT_GT(page->progressBar->value(), 0);
    EXPECT_TRUE(page->isGenerating());
    // Releasing the hold lets tiles 8 to 63 run to the end.
    generator->allowedTiles = INT_MAX;
    ASSERT_TRUE(waitForIdle());
    // The generation adds one finish step; the preview it stopped adds none.
    EXPECT_EQ(page->finishSteps, 1);
    EXPECT_EQ(page->progress, 100);
    EXPECT_EQ(page->progressBar->value(), 100);
    EXPECT_EQ(page->segmentBegin->value(), 63);
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(page->generateButton->isVisible());
    EXPECT_TRUE(page->optionsGroup->isEnabled());
    EXPECT_TRUE(page->heightBasedGroup->isEnabled());
    // The map keeps the generation's picture: the stand-in marked its tiles, no shadow is blended.
    EXPECT_EQ(page->resultImage.pixelColor(5, 0).b, 3);
    // Red is 0 at (10, 10), so the preview's red overlay was not blended over the generation's
    // picture.
    EXPECT_EQ(page->resultImage.pixelColor(10, 10).r, 0);

    // Without the segment switch the whole landscape is lit and the range reset.
    page->calcSegment->setChecked(false);
    page->generateClicked();
    EXPECT_EQ(generator->arguments.firstTile, 0);
    EXPECT_EQ(page->segmentBegin->value(), 0);
    EXPECT_EQ(page->segmentEnd->value(), 63);
    ASSERT_TRUE(waitForIdle());
}

TEST_F(EnviromentGUITest, CancelAndLeavingStopTheGenerationWhereItIs)
{
    struct Case
    {
        const char* name;
        bool minimised;
        std::function<void()> stop;
    };
    // Covers three ways out: the cancel button, hiding, and hiding while the host is minimised.
    // Only the last leaves the generation running.
    const Case cases[] = {
        {"Cancel", false, [this] { page->cancelButton->click(); }},
        {"hide", false, [this] { page->hide(); }},
        {"minimised hide", true, [this] { page->hide(); }},
    };
    for (const Case& c : cases) {
        host.minimised = c.minimised;
        host.lockCalls.clear();
        page->show();
        ASSERT_TRUE(waitForIdle());
        // Without the segment switch the generation starts at tile 0, so it holds with the current
        // tile at 4.
        generator->allowedTiles = 4;
        page->generateClicked();
        ASSERT_TRUE(waitFor([&] { return page->segmentBegin->value() == 4; })) << c.name;
        c.stop();
        if (c.minimised) {
            // The generation goes on and finishes on its timer.
            EXPECT_TRUE(page->isGenerating()) << c.name;
            EXPECT_NE(page->previewTerrain, nullptr) << c.name;
            generator->allowedTiles = INT_MAX;
            ASSERT_TRUE(waitForIdle()) << c.name;
            EXPECT_EQ(page->progress, 100) << c.name;
        } else {
            EXPECT_FALSE(page->isGenerating()) << c.name;
            EXPECT_FALSE(generator->isRunning()) << c.name;
            EXPECT_EQ(page->segmentBegin->value(), 4) << c.name;
            EXPECT_LT(page->progress, 100) << c.name;
            // Cancelling keeps the preview terrain, while hiding drops it.
            EXPECT_EQ(page->previewTerrain == nullptr, c.name != std::string("Cancel")) << c.name;
        }
        EXPECT_TRUE(host.tabsEnabled()) << c.name;
        EXPECT_EQ(page->finishSteps, 1) << c.name;
        page->hide();
        // Reset here so each case counts only its own finish step.
        page->finishSteps = 0;
        generator->allowedTiles = INT_MAX;
    }
}

TEST_F(EnviromentGUITest, AnUnusableHeightmapIsRefusedAndStartsNoPass)
{
    // Replaces the fixture's heightmap with bytes that are not an image.
    std::ofstream(file("engine/heightmap.png"), std::ios::binary) << "no picture";
    page->show();
    EXPECT_FALSE(page->isPreviewing());
    EXPECT_FALSE(page->generateButton->isEnabled());
    EXPECT_EQ(page->previewTerrain, nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1);
    page->generateClicked();
    EXPECT_FALSE(page->isGenerating());
    page->hide();
    // The refused file is left as it was.
    EXPECT_EQ(readFileBytes(file("engine/heightmap.png")), "no picture");
}

// A 64 x 64 landscape of 2 x 2 white tiles with a ridge along the middle, lit at 15:00, when the
// sun stands in the south-west, 45 degrees high; the program's colour table gives the daylight.
// Returns the engine folder.
std::string writeSmallLandscape()
{
    copySkyFiles("enginefiles");
    fs::create_directory("guifiles");
    fs::copy_file(QUORVANT_RUN_ENGINEFILES "/../guifiles/sky.txt", "guifiles/sky.txt");
    const std::string engine = std::string(landscape) + "/engine/";
    fs::create_directories(engine + "textures");
    // Height is 120 at x 32 and falls by 6 per column to 0 at x 12 and x 52. Columns 24 and 40 sit
    // at 72 on the two slopes, and column 4 is flat ground.
    writeHeightmap(engine, 64, [](int x, int) { return std::max(0, 120 - 6 * std::abs(x - 32)); });
    // Writes four white 64 x 64 textures, named by column and row.
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 2; ++row) {
            Image tile;
            tile.create(64, 64, 24);
            tile.clear(255);
            tile.save(engine + "textures/terrain_tmp_" + std::to_string(column) + "_" +
                          std::to_string(row) + ".jpg",
                      Image::Format::Jpeg);
        }
    std::ofstream(std::string(landscape) + "/enviroment.txt", std::ios::binary)
        << "<time>15</time>\r\n<ignoreObjects>1</ignoreObjects>\r\n";
    return engine;
}

// The lightmap generator, whose generation starts on a disk that fails from then on.
class FailingDiskWorker : public LightmapWorker
{
public:
    explicit FailingDiskWorker(AtomicFileWriter::Fault fault) : fault(fault) {}

    void startPreview(Terrain* terrain, Image* overlay, float sunX, float sunY, float sunZ) override
    {
        generator.startPreview(terrain, overlay, sunX, sunY, sunZ);
    }
    void startGenerate(HWND window, Terrain* terrain, std::atomic<int>* progress,
                       std::atomic<int>* currentTile, Image* map, const std::string& engineFolder,
                       const std::string& texturesFolder, bool ignoreObjects, bool fastShadow,
                       int firstTile, int lastTile) override
    {
        // The fault scope starts only with the generation, so the preview and earlier writes
        // succeed. It stays active until the test resets it.
        faultScope.emplace(fault);
        generator.startGenerate(window, terrain, progress, currentTile, map, engineFolder,
                                texturesFolder, ignoreObjects, fastShadow, firstTile, lastTile);
    }
    // The page sees the LightmapGenerator as its thread.
    GeneratorThread& thread() override { return generator; }

    const AtomicFileWriter::Fault fault;
    std::optional<WriteFaultScope> faultScope;
    LightmapGenerator generator;
};

TEST(EnviromentGUILightmap, GeneratesTheLightFilesOfASmallLandscape)
{
    TemporaryDirectory directory;
    RecordingLog log;
    const std::string engine = writeSmallLandscape();
    RecordingHost host;
    EnviromentProbe page(host);
    page.setLandscapePath(QString("./") + landscape);
    page.show();
    ASSERT_TRUE(waitFor([&] { return !page.isPreviewing(); }, 30000));
    page.generateButton->click();
    ASSERT_TRUE(waitFor([&] { return !page.isGenerating(); }, 120000));
    EXPECT_EQ(page.finishSteps, 1);
    EXPECT_EQ(page.progress, 100);
    // The small landscape has four tiles, so the current tile ends at 3.
    EXPECT_EQ(page.segmentBegin->value(), 3);
    for (const char* name : {"lightmap.jpg", "waterlightmap_tmp.jpg", "waterlightmap.jpg",
                             "minimap.jpg", "textures/terrain_1_1.jpg"})
        EXPECT_TRUE(fs::exists(engine + name)) << name;
    Image lightmap;
    ASSERT_TRUE(lightmap.load(engine + "lightmap.jpg"));
    EXPECT_EQ(lightmap.width(), 64);
    // The slope that faces the sun is lit more than the one that faces away from it.
    const int flat = lightmap.pixelGray(4, 32);
    // Column 24 is on the slope that faces the sun and column 40 is on the far slope; each must
    // differ from flat ground by more than 4 grey levels.
    EXPECT_GT(lightmap.pixelGray(24, 32), flat + 4);
    EXPECT_LT(lightmap.pixelGray(40, 32), flat - 4);
    page.hide();
}

TEST(EnviromentGUILightmap, AGenerationThatCannotWriteStopsAndNamesTheFirstFile)
{
    TemporaryDirectory directory;
    RecordingLog log;
    const std::string engine = writeSmallLandscape();
    // Older versions of two output files, which a failed generation must leave untouched.
    std::ofstream(engine + "textures/terrain_0_0.jpg", std::ios::binary) << "old tile";
    std::ofstream(engine + "lightmap.jpg", std::ios::binary) << "old lightmap";
    for (const DiskFault& c : diskFaults) {
        RecordingHost host;
        ScriptedDialogs dialogs;
        auto worker = std::make_unique<FailingDiskWorker>(*c.fault);
        FailingDiskWorker& failingDisk = *worker;
        EnviromentProbe page(host, std::move(worker));
        page.setLandscapePath(QString("./") + landscape);
        page.show();
        ASSERT_TRUE(waitFor([&] { return !page.isPreviewing(); }, 30000)) << c.what;
        page.generateButton->click();
        ASSERT_TRUE(waitFor([&] { return !page.isGenerating(); }, 120000)) << c.what;
        // Ends the fault before the checks and before the next case builds its worker.
        failingDisk.faultScope.reset();
        EXPECT_EQ(page.finishSteps, 1) << c.what;
        EXPECT_LT(page.progressBar->value(), 100) << c.what;
        // The first tile failed, so the current tile never moved past 0.
        EXPECT_EQ(page.segmentBegin->value(), 0) << c.what;
        EXPECT_TRUE(page.generateButton->isVisible()) << c.what;
        EXPECT_EQ(dialogs.messages,
                  QStringList{ScriptedDialogs::failedSave(
                      "landscapes/Valley/engine/textures/terrain_0_0.jpg: " + QString(c.reason))})
            << c.what;
        EXPECT_EQ(readFileBytes(engine + "textures/terrain_0_0.jpg"), "old tile") << c.what;
        EXPECT_EQ(readFileBytes(engine + "lightmap.jpg"), "old lightmap") << c.what;
        // Files after the one that failed are never written.
        EXPECT_FALSE(fs::exists(engine + "textures/terrain_1_0.jpg")) << c.what;
        EXPECT_FALSE(fs::exists(engine + "minimap.jpg")) << c.what;
        page.hide();
    }
}

// A generation that runs until it is stopped and then finds its light picture refused, as a run
// on a disk that fills while it runs does.
class RefusedWhenStoppedGenerator : public GeneratorThread
{
public:
    // The file named in the write failure this generator reports.
    static constexpr const char* refusedFile = "landscapes/Valley/engine/lightmap.jpg";

    ~RefusedWhenStoppedGenerator() override { endPass(); }
    // Starts no preview pass, so the page is idle at once; any argument list is accepted.
    template <typename... Arguments> void startPreview(Arguments...) {}
    template <typename... Arguments> void startGenerate(Arguments...)
    {
        startPass([] {});
    }

protected:
    // Spins until the page stops the pass, then reports a write failure, as if the failure came at
    // the end of the run.
    void run() override
    {
        while (!cancelled())
            msleep(1);
        writeFailed(refusedFile, "No space left on device");
    }
};

TEST(EnviromentGUILightmap, LeavingDuringAGenerationTellsItsRefusedFileWithTheSettingsInOneBox)
{
    TemporaryDirectory directory;
    RecordingLog log;
    writeSmallLandscape();
    RecordingHost host;
    ScriptedDialogs dialogs;
    EnviromentProbe page(host, std::make_unique<LightmapWorkerOf<RefusedWhenStoppedGenerator>>());
    page.setLandscapePath(QString("./") + landscape);
    page.show();
    page.generateButton->click();
    ASSERT_TRUE(page.isGenerating());
    {
        // The fault makes the page's own settings write on hide fail too, so both failures must be
        // reported in one message.
        const WriteFaultScope scope(AtomicFileWriter::Fault{AtomicFileWriter::Stage::Open});
        page.hide();
    }
    EXPECT_EQ(page.finishSteps, 1);
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join("; ").toStdString();
    for (const QString& name : {QString(RefusedWhenStoppedGenerator::refusedFile),
                                QString("./") + landscape + "/enviroment.txt"})
        EXPECT_TRUE(dialogs.messages[0].contains(name)) << name.toStdString();
}

} // namespace
