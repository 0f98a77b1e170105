/*
 * Drives the water page through a subclass that exposes its heightmap, sea and river pictures,
 * sources and colour, against a landscape folder the fixture lays out with expert mode on. Each
 * test writes a small heightmap, shows the page, and waits until no sea preview, river preview or
 * simulation runs. It then acts through buttons, sliders and emitted pen or rubber clicks. Checks
 * read the files the page writes, the messages the scripted dialogs collect and the tab locks the
 * recording host records. The settings files are written when the page is hidden, so several tests
 * hide it before reading them.
 */
#include "gui/pages/watergui.h"

#include "engine/recordinglog.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"
#include "support/writefaultscope.h"
#include "windowscript.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The page with its state in reach.
class WaterProbe : public WaterGUI
{
public:
    using WaterGUI::heightmap;
    using WaterGUI::riversImage;
    using WaterGUI::seaImage;
    using WaterGUI::sources;
    using WaterGUI::waterColor;
    using WaterGUI::WaterGUI;
};

// A relative path; the page is given it with "./" in front, which is why the expected heightmap
// failures quote their path with that prefix.
const char* const landscape = "landscapes/Coast";
// Side of every test heightmap in samples; a pen row shows sample y = side - 1 - row, so row 31 is
// sample 32.
constexpr int side = 64;

class WaterGUITest : public testing::Test
{
protected:
    WaterGUITest()
    {
        // Runs after the members exist, the temporary directory first, so each test starts with an
        // engine folder and a config whose expert switch shows the export, waves, rivers, pen and
        // rubber controls.
        fs::create_directories(std::string(landscape) + "/engine");
        fs::create_directory("guifiles");
        std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
        // The page is built before any heightmap exists; tests write their maps afterwards and the
        // page reads them when shown.
        page = std::make_unique<WaterProbe>(host);
        page->setLandscapePath(QString("./") + landscape);
    }

    // Low in the west, high in the east, with a valley along the middle row: 0 to 252 metres.
    void writeValley()
    {
        // Worked values: (0, 32) gives 0, (63, 32) gives 189 and (63, 0) gives 189 + 64 = 253, the
        // numbers the uncarved-map tests expect back.
        writeHeightmap(std::string(landscape) + "/engine", side,
                       [](int x, int y) { return std::min(255, x * 3 + std::abs(y - 32) * 2); });
    }

    // For example, file("engine/sea.txt") is landscapes/Coast/engine/sea.txt.
    std::string file(const std::string& name) const { return std::string(landscape) + "/" + name; }

    // Polls until the page runs neither preview nor a simulation and returns false when time runs
    // out, which the tests turn into a fatal assertion. Elsewhere, waitFor with a condition that
    // never holds serves as a plain wait of the given length.
    bool waitForIdle(int milliseconds = 15000)
    {
        return waitFor(
            [&] {
                return !page->isSeaPreviewing() && !page->isRiverPreviewing() &&
                       !page->isSimulating();
            },
            milliseconds);
    }

    // A pen click on the shown picture, row 0 at its top.
    void pen(int x, int y) { emit page->bitmapNavContainer->positionWithPenClicked({x, y}); }

    // A new page on the landscape as it is, with a simulation running from one source.
    void startSimulation()
    {
        // Replaces any earlier page (the fixture's, a previous pass's, or none after a reset) with
        // a fresh one that loads the landscape as it is on disk.
        page = std::make_unique<WaterProbe>(host);
        page->setLandscapePath(QString("./") + landscape);
        page->show();
        ASSERT_TRUE(waitForIdle());
        // Row 31 is sample (55, 32), on the valley floor at grey 55 * 3 = 165, so the simulation
        // has exactly one source.
        pen(55, 31);
        page->generateButton->click();
        // A failed ASSERT here only returns from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_TRUE(page->isSimulating());
    }
    void rubber(int x, int y) { emit page->bitmapNavContainer->positionWithRubberClicked({x, y}); }

    TemporaryDirectory directory;
    RecordingHost host;
    ScriptedDialogs dialogs;
    std::unique_ptr<WaterProbe> page;
};

// Without an engine folder, the page builds a 256-sample map and its uncarved copy itself. The
// expected bytes show CRLF lines, with the waves and sea values left out of engine/water.txt and
// the sea's height and speed kept in engine/sea.txt.
TEST_F(WaterGUITest, ANewLandscapeGetsAMapAndTheDefaultFiles)
{
    fs::remove_all(std::string(landscape) + "/engine");
    page->show();
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.tabsEnabled());
    Image picture;
    ASSERT_TRUE(picture.load(file("engine/heightmap.png")));
    EXPECT_EQ(picture.width(), 256);
    ASSERT_TRUE(picture.load(file("engine/heightmap_tmp.png")));
    EXPECT_EQ(picture.width(), 256);
    EXPECT_EQ(page->sourceList->count(), 0);
    EXPECT_TRUE(page->waterAmountSlider->isHidden());
    EXPECT_EQ(page->waterColor, QColor(100, 100, 100));
    EXPECT_EQ(page->wavesTextureLabel->text(), "-default-");
    EXPECT_FALSE(page->cancelButton->isVisible());
    page->hide();
    EXPECT_EQ(readFileBytes(file("water.txt")),
              "<reflection>50</reflection>\r\n<transparency>50</transparency>\r\n"
              "<wavesTexture>-default-</wavesTexture>\r\n<rColor>100</rColor>\r\n"
              "<gColor>100</gColor>\r\n<bColor>100</bColor>\r\n<seaHeight>0</seaHeight>\r\n"
              "<seaSpeed>20</seaSpeed>\r\n<sources>\r\n</sources>\r\n");
    EXPECT_EQ(readFileBytes(file("engine/water.txt")),
              "<reflection>50</reflection>\r\n<transparency>50</transparency>\r\n"
              "<rColor>100</rColor>\r\n<gColor>100</gColor>\r\n<bColor>100</bColor>\r\n");
    EXPECT_EQ(readFileBytes(file("engine/sea.txt")), "<height>0</height>\r\n<speed>20</speed>\r\n");
}

TEST_F(WaterGUITest, StoredValuesAreClampedAndTheUncarvedMapIsUsed)
{
    writeValley();
    // The copy keeps the valley before heightmap.png is overwritten with white, so the two files
    // differ and the test can tell which one the page reads.
    fs::copy_file(file("engine/heightmap.png"), file("engine/heightmap_tmp.png"));
    // The carved map is flat white: the page must not use it.
    Image white;
    white.create(side, side, 24);
    white.clear(255);
    white.save(file("engine/heightmap.png"), Image::Format::Png);
    // Kept as bytes to prove that showing the page rewrites neither file.
    const std::string carved = readFileBytes(file("engine/heightmap.png"));
    const std::string uncarved = readFileBytes(file("engine/heightmap_tmp.png"));
    // Values outside the page's ranges come back clamped: transparency 2 becomes 5, sea height
    // 5000 becomes 3000 and blue 300 becomes 255, while the missing green stays at 100.
    std::ofstream(file("water.txt"), std::ios::binary)
        << "<transparency>2</transparency>\r\n<seaHeight>5000</seaHeight>\r\n<rColor>10</rColor>"
           "\r\n<bColor>300</bColor>\r\n<wavesTexture>ripples</wavesTexture>\r\n<sources>\r\n"
           "<0>\r\n<positionX>63</positionX>\r\n<positionY>5</positionY>\r\n</0>\r\n<1>\r\n"
           "<name>Spring</name>\r\n<positionX>62</positionX>\r\n<positionY>62</positionY>\r\n"
           "</1>\r\n<2>\r\n<positionX>3</positionX>\r\n</2>\r\n</sources>\r\n";
    page->show();
    EXPECT_EQ(page->transparencySlider->value(0), 5);
    EXPECT_EQ(page->heightSlider->value(0), 3000);
    EXPECT_EQ(page->waterColor, QColor(10, 100, 255));
    EXPECT_EQ(page->wavesTextureLabel->text(), "ripples");
    // Of the three stored sources, the one at x = 63, the map's last column, is dropped; the one
    // with no name or y is kept as "Source" with amounts of 5 and speed 50.
    ASSERT_EQ(page->sources.size(), 2u);
    EXPECT_EQ(page->sources[0].name, "Spring");
    EXPECT_EQ(page->sources[1].name, "Source");
    EXPECT_EQ(page->sources[1].waterAmountBegin, 5);
    EXPECT_EQ(page->sources[1].streamSpeed, 50);
    EXPECT_EQ(page->waterAmountSlider->value(0), 5);
    EXPECT_EQ(page->waterAmountSlider->value(1), 5);
    ASSERT_TRUE(waitForIdle());
    // The page works on the uncarved valley, and the sea at 3000 m covers all of it.
    EXPECT_EQ(page->heightmap->grey(0, 32), 0);
    EXPECT_EQ(page->heightmap->grey(side - 1, 0), 253);
    EXPECT_GE(page->seaImage.alpha(side - 1, 0), 63);
    EXPECT_EQ(readFileBytes(file("engine/heightmap.png")), carved);
    EXPECT_EQ(readFileBytes(file("engine/heightmap_tmp.png")), uncarved);
    page->hide();
    const std::string written = readFileBytes(file("water.txt"));
    EXPECT_NE(written.find("<transparency>5</transparency>"), std::string::npos);
    EXPECT_NE(written.find("<seaHeight>3000</seaHeight>"), std::string::npos);
    // The dropped source is not written back either.
    EXPECT_EQ(written.find("<positionX>63</positionX>"), std::string::npos);
    EXPECT_NE(written.find("<name>Spring</name>"), std::string::npos);
}

TEST_F(WaterGUITest, ABrokenUncarvedCopyGivesWayToTheHeightmap)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string& path)> spoil;
    };
    const Case cases[] = {
        {"missing", [](const std::string& path) { fs::remove(path); }},
        {"not a picture",
         [](const std::string& path) { std::ofstream(path, std::ios::binary) << "no picture"; }},
        {"not square",
         [](const std::string& path) {
             Image wide;
             wide.create(64, 32, 24);
             wide.save(path, Image::Format::Png);
         }},
    };
    // writeValley restores heightmap.png on each pass. The spoiled copy must be replaced without a
    // message by one made from it, as the 189 at (63, 32) and the copy's 64-sample width confirm.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeValley();
        c.spoil(file("engine/heightmap_tmp.png"));
        page->show();
        ASSERT_TRUE(waitForIdle());
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
        ASSERT_NE(page->heightmap, nullptr);
        EXPECT_EQ(page->heightmap->grey(side - 1, 32), 189);
        EXPECT_TRUE(page->generateButton->isEnabled());
        Image copy;
        ASSERT_TRUE(copy.load(file("engine/heightmap_tmp.png")));
        EXPECT_EQ(copy.width(), side);
        page->hide();
        dialogs.messages.clear();
    }
}

TEST_F(WaterGUITest, TheSeaPreviewPaintsTheLowAreasTheDeeperTheMoreOpaque)
{
    // Heights rise by 4 per column and are the same along y, so row 10 stands for every row.
    writeHeightmap(std::string(landscape) + "/engine", side, [](int x, int) { return x * 4; });
    page->show();
    ASSERT_TRUE(waitForIdle());
    for (int x = 0; x < side; ++x)
        EXPECT_EQ(page->seaImage.alpha(x, 10), 0) << x;
    // Moving the sea slider starts a preview that locks the tabs at once; they open again only
    // when the preview ends.
    page->heightSlider->setValue(0, 100);
    EXPECT_FALSE(host.tabsEnabled());
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.tabsEnabled());
    EXPECT_EQ(page->seaImage.pixelColor(0, 10).b, 200);
    EXPECT_GT(page->seaImage.alpha(0, 10), page->seaImage.alpha(20, 10));
    // At sea height 100, columns 0 to 24 (heights 0 to 96) are covered; column 25, at exactly 100,
    // is not.
    EXPECT_GE(page->seaImage.alpha(24, 10), 63);
    EXPECT_EQ(page->seaImage.alpha(25, 10), 0);
    // Read at the default transparency of 50, so the lower setting can be shown to make the same
    // cell more opaque.
    const int halfTransparent = page->seaImage.alpha(10, 10);
    page->transparencySlider->setValue(0, 5);
    ASSERT_TRUE(waitForIdle());
    EXPECT_GT(page->seaImage.alpha(10, 10), halfTransparent);
    page->hide();
    EXPECT_EQ(readFileBytes(file("engine/sea.txt")),
              "<height>100</height>\r\n<speed>20</speed>\r\n");
}

TEST_F(WaterGUITest, AnUnusableHeightmapShowsNoMapOfTheLandscapeBefore)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string& engine)> spoil;
    };
    const Case cases[] = {
        {"not a picture",
         [](const std::string& engine) {
             std::ofstream(engine + "/heightmap.png", std::ios::binary) << "no picture";
         }},
        {"not square",
         [](const std::string& engine) {
             Image wide;
             wide.create(64, 32, 24);
             wide.save(engine + "/heightmap.png", Image::Format::Png);
         }},
    };
    // A second landscape, whose heightmap each case spoils in its own way.
    const std::string broken = "landscapes/Broken";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // First shows a good flat map so the display holds a picture. The broken landscape must
        // then show black at the centre instead of that earlier map, and raise exactly one
        // message.
        writeHeightmap(std::string(landscape) + "/engine", side, [](int, int) { return 200; });
        page->setLandscapePath(QString("./") + landscape);
        page->show();
        ASSERT_TRUE(waitForIdle());
        page->hide();
        fs::remove_all(broken);
        fs::create_directories(broken + "/engine");
        c.spoil(broken + "/engine");
        page->setLandscapePath(QString::fromStdString("./" + broken));
        page->show();
        ASSERT_TRUE(waitForIdle());
        // Renders the page before the display's picture is read.
        page->grab();
        const QImage shown = page->bitmapNavContainer->display->pixmap().toImage();
        EXPECT_EQ(shown.pixelColor(128, 128), QColor(Qt::black));
        EXPECT_EQ(dialogs.messages.size(), 1);
        dialogs.messages.clear();
        page->hide();
    }
}

TEST_F(WaterGUITest, WavesMapImportResetAndImportOfTheLandscapesOwnCopy)
{
    fs::create_directory("wavetextures");
    std::ofstream("wavetextures/ripples.big.dds", std::ios::binary) << "DDS ripples";
    page->show();
    ASSERT_TRUE(waitForIdle());
    // The answer is read on the click. The test checks the folder and filter the dialog was opened
    // with; the label drops everything from the first dot, so "ripples.big.dds" reads "ripples".
    dialogs.openAnswer = "./wavetextures/ripples.big.dds";
    page->importButton->click();
    EXPECT_EQ(dialogs.askedFolder, "./wavetextures");
    EXPECT_EQ(dialogs.askedFilter, "Normalmaps (*.dds)");
    EXPECT_EQ(readFileBytes(file("engine/waves.dds")), "DDS ripples");
    EXPECT_EQ(page->wavesTextureLabel->text(), "ripples");
    // Choosing the copy itself keeps it whole.
    dialogs.openAnswer = QString("./") + landscape + "/engine/waves.dds";
    page->importButton->click();
    EXPECT_EQ(readFileBytes(file("engine/waves.dds")), "DDS ripples");
    // Choosing the landscape's own waves.dds keeps its bytes but names it "waves".
    EXPECT_EQ(page->wavesTextureLabel->text(), "waves");
    // An empty answer acts as a cancelled dialog and leaves the label as it was.
    dialogs.openAnswer.clear();
    page->importButton->click();
    EXPECT_EQ(page->wavesTextureLabel->text(), "waves");
    // Reset deletes the copy; a second reset, with nothing to delete, shows no message, as the
    // last check confirms.
    page->resetButton->click();
    EXPECT_FALSE(fs::exists(file("engine/waves.dds")));
    EXPECT_EQ(page->wavesTextureLabel->text(), "-default-");
    page->resetButton->click();
    EXPECT_EQ(page->wavesTextureLabel->text(), "-default-");
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WaterGUITest, PenClicksAddSourcesInsideTheMapOnly)
{
    writeValley();
    page->show();
    ASSERT_TRUE(waitForIdle());
    // Row 63 - 10 is sample y 10, so the source lands at (10, 10) with the pen defaults 40, 20 and
    // 50.
    pen(10, side - 1 - 10);
    ASSERT_EQ(page->sources.size(), 1u);
    EXPECT_EQ(page->sources[0].positionX, 10);
    EXPECT_EQ(page->sources[0].positionY, 10);
    EXPECT_EQ(page->sources[0].waterAmountBegin, 40);
    EXPECT_EQ(page->sources[0].waterAmountEnd, 20);
    EXPECT_EQ(page->sources[0].streamSpeed, 50);
    EXPECT_EQ(page->sourceList->currentRow(), 0);
    EXPECT_EQ(page->sourceList->item(0)->text(), "Source");
    EXPECT_TRUE(page->waterAmountSlider->isVisible());
    ASSERT_TRUE(waitForIdle());
    // The river preview marks the source as an opaque red plus of five pixels; (12, 10), two
    // columns away, stays clear.
    for (const auto& [x, y] : {std::pair{10, 10}, {9, 10}, {11, 10}, {10, 9}, {10, 11}}) {
        const ImageColor c = page->riversImage.pixelColor(x, y);
        EXPECT_TRUE(c.r == 255 && c.g == 0 && c.b == 0 && page->riversImage.alpha(x, y) == 255)
            << x << "," << y;
    }
    EXPECT_EQ(page->riversImage.alpha(12, 10), 0);
    // A second click on the same sample adds no duplicate.
    pen(10, side - 1 - 10);
    EXPECT_EQ(page->sources.size(), 1u);

    struct Case
    {
        int x, y;
        bool added;
    };
    // These are screen rows. (side - 1, 30) lies on the last column and (30, 0) on the top row,
    // sample y 63; both are refused. (30, side - 1), sample y 0, and (0, 30), the first column,
    // are both accepted.
    const Case cases[] = {
        {side - 1, 30, false}, {30, 0, false}, {30, side - 1, true}, {0, 30, true}};
    for (const Case& c : cases) {
        const size_t before = page->sources.size();
        pen(c.x, c.y);
        EXPECT_EQ(page->sources.size(), before + (c.added ? 1 : 0)) << c.x << "," << c.y;
        // Whether or not a click added a source, the selection rests on the last row.
        EXPECT_EQ(page->sourceList->currentRow(), page->sourceList->count() - 1);
    }
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.tabsEnabled());
}

TEST_F(WaterGUITest, PenClicksOnAnUnusableMapAddNoSource)
{
    std::ofstream(file("engine/heightmap.png"), std::ios::binary) << "no picture";
    page->show();
    ASSERT_TRUE(waitForIdle());
    // Includes (40, 300), outside any map; no click may add a source when the heightmap failed to
    // load.
    for (const QPoint click : {QPoint(0, 0), QPoint(10, 10), QPoint(255, 255), QPoint(40, 300)}) {
        pen(click.x(), click.y());
        EXPECT_TRUE(page->sources.empty()) << click.x() << "," << click.y();
    }
    EXPECT_EQ(page->sourceList->count(), 0);
    page->hide();
    EXPECT_EQ(readFileBytes(file("water.txt")).find("<positionX>"), std::string::npos);
}

TEST_F(WaterGUITest, TheRubberRemovesTheNearestSourceWithinTen)
{
    writeValley();
    page->show();
    ASSERT_TRUE(waitForIdle());
    // Samples (20, 20), (28, 20) and (40, 40), shown at row 63 - y.
    page->addSource("A", 20, 20, 40, 20, 50);
    page->addSource("B", 28, 20, 40, 20, 50);
    page->addSource("C", 40, 40, 40, 20, 50);
    // Sample (24, 20) is 4 from both A and B. A goes, so on a tie the earlier source in the list
    // is removed, and the selection falls to row 0.
    rubber(24, side - 1 - 20);
    ASSERT_EQ(page->sources.size(), 2u);
    EXPECT_EQ(page->sources[0].name, "B");
    EXPECT_EQ(page->sourceList->count(), 2);
    EXPECT_EQ(page->sourceList->currentRow(), 0);
    // Exactly 10 away still counts; a little more does not.
    rubber(40, side - 1 - 50);
    ASSERT_EQ(page->sources.size(), 1u);
    // Sample (38, 21) lies sqrt(101), about 10.05, from B at (28, 20), so B stays.
    rubber(38, side - 1 - 21);
    EXPECT_EQ(page->sources.size(), 1u);
    // The remove button takes the selected source, B, and rewrites rivers.txt with an empty list.
    page->removeButton->click();
    EXPECT_TRUE(page->sources.empty());
    EXPECT_TRUE(page->waterAmountSlider->isHidden());
    EXPECT_TRUE(page->streamSpeedSlider->isHidden());
    EXPECT_EQ(readFileBytes(file("engine/rivers.txt")), "<rivers>\r\n</rivers>\r\n");
    // With the list empty there is no selection, and the page answers with a message instead.
    page->removeButton->click();
    EXPECT_EQ(dialogs.messages,
              QStringList{"information: Please select a source in the list first!"});
    ASSERT_TRUE(waitForIdle());
}

TEST_F(WaterGUITest, RenamingRefusesNamesTheFileCannotHold)
{
    writeValley();
    page->show();
    ASSERT_TRUE(waitForIdle());
    // Renaming before any source exists only asks for a selection first.
    page->renameButton->click();
    // Two sources, with the second selected, so the answers below rename sources[1].
    pen(5, 5);
    pen(6, 6);
    // Six answers for six clicks: an empty name, one with "<", one with a tab, 256 one-byte
    // characters (one over 255), a cancelled dialog that shows no message, and "Source", the name
    // it already has.
    dialogs.textAnswers = {QString(""),       QString("a<b"), QString("x\ty"),
                           QString(256, 'n'), std::nullopt,   QString("Source")};
    for (int i = 0; i < 6; ++i)
        page->renameButton->click();
    EXPECT_EQ(page->sources[1].name, "Source");
    const QString refusal = "information: A source name must not contain \"<\", \">\" or control "
                            "characters and must not be longer than 255 bytes.";
    EXPECT_EQ(dialogs.messages,
              (QStringList{"information: Please select a source in the list first!",
                           "information: You must enter a name!", refusal, refusal, refusal}));
    dialogs.textAnswers = {QString("Upper spring")};
    page->renameButton->click();
    EXPECT_EQ(page->sources[1].name, "Upper spring");
    EXPECT_EQ(page->sourceList->item(1)->text(), "Upper spring");
    // The last recorded question still shows "Source" after the prompt, the name before this
    // rename.
    EXPECT_TRUE(dialogs.textQuestions.last().startsWith("New name of source? | Source"));
    // Moving the left marker changes the end amount of the selected source only.
    page->waterAmountSlider->setValue(0, 7);
    EXPECT_EQ(page->sources[1].waterAmountEnd, 7);
    EXPECT_EQ(page->sources[1].waterAmountBegin, 40);
    EXPECT_EQ(page->sources[0].waterAmountEnd, 20);
    ASSERT_TRUE(waitForIdle());
}

TEST_F(WaterGUITest, TheSimulationKeepsTheTabsLockedUntilStopAndWritesAPair)
{
    writeValley();
    page->show();
    ASSERT_TRUE(waitForIdle());
    // Taken before generating; the uncarved copy must still hold these bytes after the simulation,
    // while heightmap.png is carved.
    const std::string uncarved = readFileBytes(file("engine/heightmap_tmp.png"));
    pen(55, 31);
    // A sea-depth pass that ends during the simulation must not unlock the tabs.
    page->heightSlider->setValue(0, 20);
    // Lock calls are counted from here on, so only those made while the simulation runs are
    // checked.
    const size_t lockCallsBefore = host.lockCalls.size();
    page->generateButton->click();
    EXPECT_TRUE(page->isSimulating());
    EXPECT_TRUE(page->cancelButton->isVisible());
    EXPECT_FALSE(page->generateButton->isVisible());
    EXPECT_FALSE(page->sourceList->isEnabled());
    EXPECT_FALSE(page->seaGroup->isEnabled());
    EXPECT_TRUE(page->generateHelpLabel->isVisible());
    EXPECT_FALSE(host.tabsEnabled());
    // A plain wait of 1.5 s; the checks after it expect the sea preview to have ended while the
    // simulation still runs.
    waitFor([] { return false; }, 1500);
    EXPECT_TRUE(page->isSimulating());
    EXPECT_FALSE(host.tabsEnabled());
    EXPECT_FALSE(page->isSeaPreviewing());
    EXPECT_FALSE(page->isRiverPreviewing());
    // Every lock call recorded since generate must be false, neither the preview's end nor
    // anything else included.
    for (size_t i = lockCallsBefore; i < host.lockCalls.size(); ++i)
        EXPECT_FALSE(host.lockCalls[i]) << i;
    // Cancel ends the simulation, gives the tabs back and writes rivers.txt and the carved
    // heightmap.
    page->cancelButton->click();
    EXPECT_FALSE(page->isSimulating());
    EXPECT_TRUE(host.tabsEnabled());
    EXPECT_TRUE(page->sourceList->isEnabled());
    EXPECT_TRUE(page->generateButton->isVisible());
    const std::string rivers = readFileBytes(file("engine/rivers.txt"));
    EXPECT_NE(rivers.find("<amount>"), std::string::npos);
    EXPECT_NE(rivers.find("<border>"), std::string::npos);
    EXPECT_NE(readFileBytes(file("engine/heightmap.png")), uncarved);
    EXPECT_EQ(readFileBytes(file("engine/heightmap_tmp.png")), uncarved);
    // The map shows the rivers.
    int wet = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            wet += page->riversImage.alpha(x, y) == 255 ? 1 : 0;
    EXPECT_GT(wet, 5);
    page->hide();
}

TEST_F(WaterGUITest, GenerateWithoutSourcesWritesNoRiverAndTheUnchangedHeights)
{
    writeValley();
    page->show();
    ASSERT_TRUE(waitForIdle());
    page->generateButton->click();
    // A short run with no source, then cancel; the rivers list comes out empty.
    waitFor([] { return false; }, 300);
    page->cancelButton->click();
    EXPECT_EQ(readFileBytes(file("engine/rivers.txt")), "<rivers>\r\n</rivers>\r\n");
    Image saved, uncarved;
    ASSERT_TRUE(saved.load(file("engine/heightmap.png")));
    ASSERT_TRUE(uncarved.load(file("engine/heightmap_tmp.png")));
    // Compared by grey value, so only the heights matter, not how the file is encoded.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            ASSERT_EQ(saved.pixelGray(x, y), uncarved.pixelGray(x, y)) << x << "," << y;
}

TEST_F(WaterGUITest, TheWaterMaskCoversTheSeaAndTheInnerRiverCells)
{
    writeHeightmap(std::string(landscape) + "/engine", side, [](int x, int) { return x * 4; });
    page->show();
    ASSERT_TRUE(waitForIdle());
    // Answers the save dialog with mask.png and agrees to overwrite, as the second export reuses
    // the name.
    dialogs.saveAnswer = HelperDialogs::SaveChoice{"mask.png", 3};
    dialogs.overwriteAnswer = true;
    page->exportButton->click();
    EXPECT_EQ(dialogs.proposedName, "watermask");
    Image mask;
    ASSERT_TRUE(mask.load("mask.png"));
    EXPECT_EQ(mask.width(), side);
    // With the sea at 0 and no rivers nothing counts as water, so every pixel is white.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            ASSERT_EQ(mask.pixelGray(x, y), 255) << x << "," << y;

    // Sea below 10 m: the samples 0 to 2, and the cell before them. One inner river cell at
    // (40, 40) beside a border cell at (50, 50).
    std::ofstream(file("engine/rivers.txt"), std::ios::binary)
        << "<rivers>\r\n<0>\r\n<x>40</x>\r\n<y>40</y>\r\n<border>0</border>\r\n</0>\r\n<1>\r\n"
           "<x>50</x>\r\n<y>50</y>\r\n<border>1</border>\r\n</1>\r\n</rivers>\r\n";
    // Heights 0, 4 and 8 lie below 10 and 12 does not, so mask column 2 is black and column 3
    // white. The rivers file was written after the page was shown, so this export must pick it up.
    page->heightSlider->setValue(0, 10);
    ASSERT_TRUE(waitForIdle());
    page->exportButton->click();
    ASSERT_TRUE(mask.load("mask.png"));
    EXPECT_EQ(mask.pixelGray(2, 30), 0);
    EXPECT_EQ(mask.pixelGray(3, 30), 255);
    // The inner cell at (40, 40) blackens a 2 x 2 block reaching back to 39 in x and y. The cells
    // past it, the border cell at (50, 50) and its neighbour (49, 49) stay white.
    for (const auto& [x, y] : {std::pair{40, 40}, {39, 40}, {40, 39}, {39, 39}})
        EXPECT_EQ(mask.pixelGray(x, y), 0) << x << "," << y;
    for (const auto& [x, y] : {std::pair{41, 40}, {40, 41}, {50, 50}, {49, 49}})
        EXPECT_EQ(mask.pixelGray(x, y), 255) << x << "," << y;
}

} // namespace

namespace {

TEST_F(WaterGUITest, TheColourDialogChangesTheColourOnlyWhenAccepted)
{
    writeValley();
    page->show();
    ASSERT_TRUE(waitForIdle());
    // The script answers modal windows in the order the clicks open them: the first is rejected
    // after picking red, the second accepted with a new colour. It starts before the clicks so it
    // is ready for the first dialog.
    WindowScript script;
    script.answerModal([](QWidget* window) {
        auto* colours = qobject_cast<QColorDialog*>(window);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->currentColor(), QColor(100, 100, 100));
        colours->setCurrentColor(QColor(200, 10, 10));
        colours->reject();
    });
    script.answerModal([](QWidget* window) {
        auto* colours = qobject_cast<QColorDialog*>(window);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(20, 60, 140));
        colours->accept();
    });
    script.start();
    page->colorButton->click();
    EXPECT_EQ(page->waterColor, QColor(100, 100, 100));
    // A rejected dialog keeps the colour and starts no sea preview; an accepted one starts the
    // preview and repaints the button's icon in the new colour.
    EXPECT_FALSE(page->isSeaPreviewing());
    page->colorButton->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(page->waterColor, QColor(20, 60, 140));
    EXPECT_TRUE(page->isSeaPreviewing());
    EXPECT_EQ(
        page->colorButton->icon().pixmap(page->colorButton->size()).toImage().pixelColor(5, 5),
        QColor(20, 60, 140));
    ASSERT_TRUE(waitForIdle());
    page->hide();
    EXPECT_EQ(readFileBytes(file("engine/water.txt")),
              "<reflection>50</reflection>\r\n<transparency>50</transparency>\r\n"
              "<rColor>20</rColor>\r\n<gColor>60</gColor>\r\n<bColor>140</bColor>\r\n");
}

TEST_F(WaterGUITest, MinimisingWritesTheFilesAndKeepsEverything)
{
    writeValley();
    page->show();
    ASSERT_TRUE(waitForIdle());
    pen(20, 20);
    ASSERT_TRUE(waitForIdle());
    // A minimised host turns the hide into a save only. The files are written, but the heightmap
    // and sources stay in memory, unlike the plain hide in the next test, which drops them.
    host.minimised = true;
    page->hide();
    EXPECT_NE(page->heightmap, nullptr);
    EXPECT_EQ(page->sources.size(), 1u);
    EXPECT_NE(readFileBytes(file("water.txt")).find("<positionX>20</positionX>"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(file("engine/sea.txt")));
    host.minimised = false;
}

TEST_F(WaterGUITest, LeavingThePageDuringASimulationFinishesIt)
{
    writeValley();
    page->show();
    ASSERT_TRUE(waitForIdle());
    pen(55, 31);
    page->generateButton->click();
    waitFor([] { return false; }, 500);
    // Half a second into the simulation, hiding ends it, unlocks the tabs and drops the page's
    // data. It leaves a carved heightmap.png that differs from the uncarved copy.
    page->hide();
    EXPECT_FALSE(page->isSimulating());
    EXPECT_TRUE(host.tabsEnabled());
    EXPECT_EQ(page->heightmap, nullptr);
    EXPECT_TRUE(page->sources.empty());
    EXPECT_NE(readFileBytes(file("engine/rivers.txt")).find("<x>"), std::string::npos);
    EXPECT_NE(readFileBytes(file("engine/heightmap.png")),
              readFileBytes(file("engine/heightmap_tmp.png")));
}

TEST_F(WaterGUITest, EveryWayOutOfASimulationWritesTheRiversAndTheCarvedHeightmap)
{
    struct Case
    {
        const char* what;
        std::function<void()> leave;
    };
    // A plain hide, a minimised hide followed by destroying the page, and destroying the page with
    // no hide at all.
    const Case cases[] = {
        {"leaving the page", [this] { page->hide(); }},
        {"closing the minimised program",
         [this] {
             host.minimised = true;
             page->hide();
             page.reset();
             host.minimised = false;
         }},
        {"closing the program", [this] { page.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeValley();
        // Removing the copy makes each pass's page build a fresh uncarved copy from the valley
        // just written.
        fs::remove(file("engine/heightmap_tmp.png"));
        ASSERT_NO_FATAL_FAILURE(startSimulation());
        // Both files are removed after the simulation starts, so finding them after leaving proves
        // the leaving wrote them.
        fs::remove(file("engine/heightmap.png"));
        fs::remove(file("engine/rivers.txt"));
        c.leave();
        EXPECT_TRUE(fs::exists(file("engine/rivers.txt")));
        EXPECT_TRUE(fs::exists(file("engine/heightmap.png")));
    }
}

TEST_F(WaterGUITest, ASimulationWhoseFilesCannotBeWrittenNamesTheFirstAndKeepsThePair)
{
    struct Case
    {
        DiskFault disk;
        QString failure;
    };
    // The rivers failures quote this path without "./", while the heightmap case quotes its path
    // with it.
    const QString rivers = "landscapes/Coast/engine/rivers.txt: ";
    const Case cases[] = {
        {diskFaults[0], rivers + diskFaults[0].reason},
        {diskFaults[1], rivers + diskFaults[1].reason},
        // Without a fault the heightmap's name is taken by a folder.
        {{"heightmap", std::nullopt, ""},
         "./landscapes/Coast/engine/heightmap.png: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disk.what);
        writeValley();
        std::ofstream(file("engine/rivers.txt"), std::ios::binary) << "old rivers";
        const std::string heights = readFileBytes(file("engine/heightmap.png"));
        ASSERT_NO_FATAL_FAILURE(startSimulation());
        // Only the cancel's messages are compared.
        dialogs.messages.clear();
        // The third case has no fault; a folder in heightmap.png's place makes that write fail
        // instead.
        if (!c.disk.fault) {
            fs::remove(file("engine/heightmap.png"));
            fs::create_directory(file("engine/heightmap.png"));
        }
        {
            // The fault lasts only for this block, so the hide at the end of the pass writes
            // normally.
            const WriteFaultScope scope(c.disk.fault);
            page->cancelButton->click();
        }
        EXPECT_FALSE(page->isSimulating());
        EXPECT_TRUE(host.tabsEnabled());
        EXPECT_EQ(dialogs.messages, QStringList{ScriptedDialogs::failedSave(c.failure)});
        // A failed rivers write leaves both the old rivers text and the old heightmap bytes, so
        // neither file of the pair changes.
        if (c.disk.fault) {
            EXPECT_EQ(readFileBytes(file("engine/rivers.txt")), "old rivers");
            EXPECT_EQ(readFileBytes(file("engine/heightmap.png")), heights);
        } else {
            // The folder goes so the next pass's writeValley can write the heightmap again.
            fs::remove(file("engine/heightmap.png"));
        }
        page->hide();
    }
}

// Leaving stops the simulation: a carved map it cannot write is told in the leaving's one box, and
// only logged when the program ends.
TEST_F(WaterGUITest, ACarvedMapThatCannotBeWrittenOnLeavingIsToldOnceOrLogged)
{
    const QString failure = "./landscapes/Coast/engine/heightmap.png: Is a directory";
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "the program ends" : "another tab");
        // A fresh log on each pass, so the count below sees only this pass's lines.
        RecordingLog log;
        writeValley();
        ASSERT_NO_FATAL_FAILURE(startSimulation());
        dialogs.messages.clear();
        fs::remove(file("engine/heightmap.png"));
        fs::create_directory(file("engine/heightmap.png"));
        // With closing set, the hide counts as the program ending: there is no box, but the
        // failure is still logged once, just as when leaving for another tab.
        host.closing = closing;
        page->hide();
        host.closing = false;
        EXPECT_FALSE(page->isSimulating());
        const QStringList told =
            closing ? QStringList() : QStringList{ScriptedDialogs::failedSave(failure)};
        EXPECT_EQ(dialogs.messages, told);
        EXPECT_EQ(log.count({"Can't save " + failure.toStdString(), 20}), 1);
        // The page is dropped and the folder removed, so the next pass's writeValley can write
        // heightmap.png again.
        page.reset();
        fs::remove(file("engine/heightmap.png"));
    }
}

TEST_F(WaterGUITest, WithoutTheExpertSwitchOnlyTheSeaControlsShow)
{
    // Overwrites the fixture's config after the page was built; showing the page must still follow
    // it.
    std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>0</expert>\r\n";
    page->show();
    ASSERT_TRUE(waitForIdle());
    EXPECT_FALSE(page->exportButton->isVisible());
    EXPECT_FALSE(page->wavesGroup->isVisible());
    EXPECT_FALSE(page->riversGroup->isVisible());
    EXPECT_FALSE(page->bitmapNavContainer->findChild<QWidget*>("penButton")->isVisible());
    EXPECT_FALSE(page->bitmapNavContainer->findChild<QWidget*>("rubberButton")->isVisible());
    EXPECT_TRUE(page->seaGroup->isVisible());
    EXPECT_TRUE(page->colorButton->isVisible());
}

} // namespace
