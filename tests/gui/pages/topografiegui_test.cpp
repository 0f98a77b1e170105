/*
 * Tests the topography page: how stored settings are read and kept within the slider ranges, which
 * picture is shown, how a generation locks the page and ends exactly once, what stopping it in
 * three ways saves, how write failures are told or logged, and how imports are sized, greyed and
 * asked about tiling. Each test starts from a landscape folder without an engine folder and with
 * expert mode on. FinishCounter lets tests check that a generation's finish step ran just once,
 * and import scripts the modal tiling question before clicking the Import button.
 */
#include "gui/pages/topografiegui.h"

#include "data/atomicfilewriter.h"
#include "engine/recordinglog.h"
#include "finishcounter.h"
#include "gui/pages/coolslider.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The page with its state in reach, counting the finish steps that find a generation.
class TopografieProbe : public FinishCounter<TopografieGUI>
{
public:
    using FinishCounter::FinishCounter;
    using TopografieGUI::heightmapGenerator;
    using TopografieGUI::heightmapImage;
    using TopografieGUI::progress;
    using TopografieGUI::tileable;
};

const char* const landscape = "landscapes/Hills";

Image loadPicture(const std::string& path)
{
    Image picture;
    picture.load(path);
    return picture;
}

// Compares every pixel's grey with the top-left one; a generated map must fail this to prove that
// erosion changed it.
bool isFlat(const Image& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelGray(x, y) != picture.pixelGray(0, 0))
                return false;
    return true;
}

// ASSERT_TRUE in a void helper only returns from this helper, so a failed save is reported but the
// calling test goes on.
void writeColourPicture(const char* path, int width, int height, ImageColor color)
{
    Image picture;
    picture.create(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, color);
    ASSERT_TRUE(picture.save(path, Image::Format::Png));
}

class TopografieGUITest : public testing::Test
{
protected:
    TopografieGUITest()
    {
        fs::create_directories(landscape);
        fs::create_directory("guifiles");
        std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
        page = std::make_unique<TopografieProbe>(host);
        page->setLandscapePath(QString("./") + landscape);
    }

    std::string file(const char* name) const { return std::string(landscape) + "/" + name; }

    // Shows the page with few drops, so that a generation is quick.
    void showWithFewDrops()
    {
        page->show();
        // 100 is the lowest value of the drops slider: a stored 50 is also shown as 100.
        page->dropsSlider->setValue(0, 100);
    }

    // Imports the picture, answering the tileable question with the key or the button text.
    void import(const char* path, const QString& answer)
    {
        dialogs.openAnswer = path;
        WindowScript script;
        // The tiling question is modal, so the answer is scripted before importClicked. The
        // question's title and text are kept for the test; Escape is sent as a key press,
        // otherwise the button whose text matches is clicked.
        script.answerModal([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            ASSERT_NE(box, nullptr);
            question = box->windowTitle() + " | " + box->text();
            if (answer == "Escape") {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(box, &escape);
                return;
            }
            for (QAbstractButton* button : box->buttons())
                if (button->text() == answer)
                    button->click();
        });
        script.start();
        page->importClicked();
        // True only once the scripted answer has run, so a question that never came fails here.
        EXPECT_TRUE(script.finished());
    }

    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
    RecordingHost host;
    std::unique_ptr<TopografieProbe> page;
    QString question;
};

TEST_F(TopografieGUITest, NewLandscapeShowsAWhiteMapAndLeavingWritesTheDefaults)
{
    page->show();
    EXPECT_EQ(page->heightmapImage.width(), 256);
    EXPECT_EQ(page->heightmapImage.height(), 256);
    EXPECT_EQ(page->heightmapImage.pixelGray(17, 99), 255);
    // Showing the page creates the cloud layer folder under engine, and the white map defaults to
    // 256 pixels.
    EXPECT_TRUE(fs::is_directory(file("engine/cloudlayer")));
    page->hide();
    EXPECT_EQ(readFileBytes(file("topografie.txt")),
              "<size>0</size>\r\n<improveTerrain>0</improveTerrain>\r\n<drops>3000</drops>\r\n"
              "<bottom>5</bottom>\r\n<middle>6</middle>\r\n<top>5</top>\r\n"
              "<bottomBorder>33</bottomBorder>\r\n<middleBorder>66</middleBorder>\r\n"
              "<roughness>5</roughness>\r\n<smoothness>2</smoothness>\r\n"
              "<lowestHeight>0</lowestHeight>\r\n<highestHeight>1000</highestHeight>\r\n"
              "<tileable>1</tileable>\r\n");
    // heightmap.txt holds only the height range and tiling flag out of the full settings.
    EXPECT_EQ(readFileBytes(file("engine/heightmap.txt")),
              "<lowestHeight>0</lowestHeight>\r\n<highestHeight>1000</highestHeight>\r\n"
              "<tileable>1</tileable>\r\n");
    // No picture is written until a generation or an import.
    EXPECT_FALSE(fs::exists(file("engine/heightmap.png")));
}

TEST_F(TopografieGUITest, StoredSettingsAreShownWithinTheRanges)
{
    struct Case
    {
        const char* tileableLine;
        bool tileable;
    };
    // A missing tileable line reads as tileable; an explicit 0 does not.
    const Case cases[] = {{"", true}, {"<tileable>0</tileable>\r\n", false}};
    for (const Case& c : cases) {
        // The first line holds two tags without a line end; both are still read. The out-of-range
        // drops, the missing bottomBorder and the unreadable "x" for top check the clamping and
        // the defaults.
        std::ofstream(file("topografie.txt"), std::ios::binary)
            << "<highestHeight>900</highestHeight><size>1</size>\r\n<improveTerrain>1"
               "</improveTerrain>\r\n<drops>50</drops>\r\n<middleBorder>70</middleBorder>\r\n"
               "<lowestHeight>10</lowestHeight>\r\n<top>x</top>\r\n"
            << c.tileableLine;
        page->show();
        EXPECT_EQ(page->size->currentIndex(), 1);
        EXPECT_TRUE(page->improveTerrain->isChecked());
        // With improveTerrain on, the size list is disabled.
        EXPECT_FALSE(page->size->isEnabled());
        EXPECT_EQ(page->dropsSlider->value(0), 100);
        EXPECT_EQ(page->borderSlider->value(0), 33);
        EXPECT_EQ(page->borderSlider->value(1), 70);
        EXPECT_EQ(page->topSlider->value(0), 5);
        EXPECT_EQ(page->tileable, c.tileable);
        // Without a heightmap the white map has the listed size.
        EXPECT_EQ(page->heightmapImage.width(), 512);
        page->hide();
        EXPECT_EQ(readFileBytes(file("engine/heightmap.txt")),
                  std::string("<lowestHeight>10</lowestHeight>\r\n<highestHeight>900"
                              "</highestHeight>\r\n<tileable>") +
                      (c.tileable ? "1" : "0") + "</tileable>\r\n");
    }
}

TEST_F(TopografieGUITest, TheMapWithoutRiverBedsIsPreferred)
{
    fs::create_directories(file("engine"));
    // The page reads a PNG heightmap from engine and shows its grey.
    writeColourPicture(file("engine/heightmap.png").c_str(), 64, 64, {10, 10, 10});
    page->show();
    EXPECT_EQ(page->heightmapImage.pixelGray(3, 3), 10);
    page->hide();
    // Once heightmap_tmp.png exists as well, the next show takes that picture instead of
    // heightmap.png.
    writeColourPicture(file("engine/heightmap_tmp.png").c_str(), 64, 64, {90, 90, 90});
    page->show();
    EXPECT_EQ(page->heightmapImage.pixelGray(3, 3), 90);
}

TEST_F(TopografieGUITest, GenerationLocksThePageAndFinishesOnceWithBothPictures)
{
    showWithFewDrops();
    page->generateClicked();
    EXPECT_TRUE(page->isGenerating());
    EXPECT_FALSE(host.tabsEnabled());
    EXPECT_TRUE(page->cancelButton->isVisible());
    EXPECT_FALSE(page->generateButton->isVisible());
    for (QWidget* input : std::initializer_list<QWidget*>{
             page->size, page->improveTerrain, page->dropsSlider, page->firmnessGroup,
             page->resetButton, page->importButton, page->exportButton, page->heightSlider})
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    ASSERT_TRUE(waitFor([&] { return !page->isGenerating(); }, 15000));
    EXPECT_EQ(page->finishSteps, 1);
    // The host was locked once at the start and unlocked once at the end.
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(page->progress, 100);
    EXPECT_TRUE(page->generateButton->isVisible());
    EXPECT_TRUE(page->size->isEnabled());
    EXPECT_TRUE(page->heightSlider->isEnabled());
    const Image saved = loadPicture(file("engine/heightmap.png"));
    EXPECT_EQ(saved.width(), 256);
    EXPECT_FALSE(isFlat(saved));
    const Image savedTmp = loadPicture(file("engine/heightmap_tmp.png"));
    // The generation writes both pictures, which match at the sampled pixel.
    EXPECT_EQ(savedTmp.pixelGray(100, 100), saved.pixelGray(100, 100));
}

TEST_F(TopografieGUITest, StoppingAGenerationSavesTheStoppedMap)
{
    struct Case
    {
        const char* name;
        std::function<void()> stop;
    };
    // The generation is stopped by the Cancel button, by leaving the page and by deleting it.
    // 10000 drops keep it running until then.
    const Case cases[] = {
        {"Cancel", [this] { page->cancelClicked(); }},
        {"hide", [this] { page->hide(); }},
        {"delete", [this] { page.reset(); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(file("engine"));
        page = std::make_unique<TopografieProbe>(host);
        page->setLandscapePath(QString("./") + landscape);
        page->show();
        page->dropsSlider->setValue(0, 10000);
        page->generateClicked();
        c.stop();
        // After delete, the page is gone, so only the saved files can be checked.
        if (page) {
            EXPECT_FALSE(page->isGenerating()) << c.name;
            EXPECT_FALSE(page->heightmapGenerator.isRunning()) << c.name;
            EXPECT_EQ(page->finishSteps, 1) << c.name;
            EXPECT_TRUE(host.tabsEnabled()) << c.name;
        }
        const Image saved = loadPicture(file("engine/heightmap.png"));
        EXPECT_EQ(saved.width(), 256) << c.name;
        EXPECT_TRUE(fs::exists(file("engine/heightmap_tmp.png"))) << c.name;
    }
}

TEST_F(TopografieGUITest, MinimisingLeavesTheGenerationRunning)
{
    showWithFewDrops();
    page->generateClicked();
    host.minimised = true;
    page->hide();
    EXPECT_TRUE(page->isGenerating());
    // The settings were written all the same.
    EXPECT_TRUE(fs::exists(file("topografie.txt")));
    ASSERT_TRUE(waitFor([&] { return !page->isGenerating(); }, 15000));
    EXPECT_EQ(page->finishSteps, 1);
}

TEST_F(TopografieGUITest, AStoppedMapThatCannotBeWrittenIsToldWithTheSettingsOrLogged)
{
    RecordingLog log;
    // Makes each atomic write fail at the rename step, which gives "Input/output error".
    const AtomicFileWriter::Fault fullDisk{AtomicFileWriter::Stage::Rename};
    const auto failure = [&](const char* name) {
        return "./" + file(name) + ": Input/output error";
    };
    showWithFewDrops();
    page->generateClicked();
    AtomicFileWriter::injectFault(fullDisk);
    // Leaving the page stops the generation; its two pictures and both settings files all fail,
    // and one message names all four.
    page->hide();
    AtomicFileWriter::injectFault(std::nullopt);
    EXPECT_EQ(page->finishSteps, 1);
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join("; ").toStdString();
    for (const char* name : {"engine/heightmap.png", "engine/heightmap_tmp.png", "topografie.txt",
                             "engine/heightmap.txt"})
        EXPECT_TRUE(dialogs.messages[0].contains(QString::fromStdString(failure(name))))
            << name << ": " << dialogs.messages[0].toStdString();

    // The page is destroyed during a generation: no box over a window that is going away.
    page->show();
    page->generateClicked();
    AtomicFileWriter::injectFault(fullDisk);
    // Deleting the page during generation shows no new box; the heightmap failure is logged
    // instead, and two matching log lines are expected.
    page.reset();
    AtomicFileWriter::injectFault(std::nullopt);
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(log.count({"Can't save " + failure("engine/heightmap.png"), 20}), 2);
}

TEST_F(TopografieGUITest, AMapThatCannotBeWrittenWhileMinimisedIsToldWhenThePageIsLeft)
{
    showWithFewDrops();
    page->generateClicked();
    host.minimised = true;
    page->hide();
    // The fault is set after leaving, so only the write at the end of the generation, which runs
    // on while minimised, fails, and nothing is told yet.
    AtomicFileWriter::injectFault(AtomicFileWriter::Fault{AtomicFileWriter::Stage::Rename});
    ASSERT_TRUE(waitFor([&] { return !page->isGenerating(); }, 15000));
    AtomicFileWriter::injectFault(std::nullopt);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();

    host.minimised = false;
    page->show();
    // Leaving the page again with the window no longer minimised tells the held failure once.
    page->hide();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(
        QString::fromStdString("./" + file("engine/heightmap.png") + ": Input/output error")))
        << dialogs.messages[0].toStdString();
}

TEST_F(TopografieGUITest, ImportSidesFollowTheSmallerSide)
{
    struct Case
    {
        int width;
        int height;
        int side;
    };
    // The side is the largest of 256, 512 and 1024 that fits in the smaller side, but at least
    // 256: 1024 x 1023 gives 512, 300 x 200 gives 256 and 2048 x 2048 gives 1024.
    const Case cases[] = {{300, 200, 256},   {511, 4000, 256},   {700, 1200, 512},
                          {1024, 1023, 512}, {1024, 1024, 1024}, {2048, 2048, 1024}};
    for (const Case& c : cases)
        EXPECT_EQ(TopografieGUI::importSide(c.width, c.height), c.side)
            << c.width << " x " << c.height;
}

TEST_F(TopografieGUITest, ImportTurnsGreyScalesAndAsksWhetherTheMapIsTileable)
{
    writeColourPicture("picture.png", 700, 1200, {200, 100, 50});
    struct Case
    {
        QString answer;
        bool tileable;
    };
    const Case cases[] = {{"Yes", true}, {"No", false}, {"Escape", false}};
    page->show();
    // The same page imports three times; each answer sets tileable, and Escape counts as No.
    for (const Case& c : cases) {
        import("picture.png", c.answer);
        EXPECT_EQ(question, "Quorvant | Is the heightmap tileable?\n(If you're not sure, please "
                            "click 'No')");
        EXPECT_EQ(page->tileable, c.tileable) << c.answer.toStdString();
        for (const char* name : {"engine/heightmap.png", "engine/heightmap_tmp.png"}) {
            const Image saved = loadPicture(file(name));
            // 700 x 1200 has a smaller side of 700, so both pictures are 512 square.
            EXPECT_EQ(saved.width(), 512);
            EXPECT_EQ(saved.height(), 512);
            EXPECT_TRUE(saved.isGrayScale());
            // (306 x 200 + 601 x 100 + 117 x 50) >> 10
            EXPECT_EQ(saved.pixelGray(300, 20), 124);
        }
        // The size list keeps the size for new maps.
        EXPECT_EQ(page->size->currentIndex(), 0);
    }
}

TEST_F(TopografieGUITest, CancelledImportChangesNothing)
{
    page->show();
    // An empty open answer stands for a cancelled file dialog: the white map stays and no picture
    // is written.
    dialogs.openAnswer.clear();
    page->importClicked();
    EXPECT_EQ(page->heightmapImage.width(), 256);
    EXPECT_EQ(page->heightmapImage.pixelGray(0, 0), 255);
    EXPECT_FALSE(fs::exists(file("engine/heightmap.png")));
}

TEST_F(TopografieGUITest, GenerateStartsFromWhiteUnlessTheCurrentMapIsImproved)
{
    writeColourPicture("dark.png", 300, 200, {0, 0, 0});
    struct Case
    {
        bool improve;
        int side;
        bool tileable;
        bool dark;
    };
    // Without improving, the size list's index 1 gives a fresh 512 white map that is tileable.
    // With improving, the 256 pixel dark import is eroded further and keeps the "No" answer.
    const Case cases[] = {{false, 512, true, false}, {true, 256, false, true}};
    for (const Case& c : cases) {
        showWithFewDrops();
        import("dark.png", "No");
        page->size->setCurrentIndex(1);
        page->improveTerrain->setChecked(c.improve);
        page->generateClicked();
        ASSERT_TRUE(waitFor([&] { return !page->isGenerating(); }, 15000));
        EXPECT_EQ(page->heightmapImage.width(), c.side);
        EXPECT_EQ(page->tileable, c.tileable);
        EXPECT_EQ(page->heightmapImage.mean() < 128, c.dark);
        // The size list stays disabled while improving.
        EXPECT_EQ(page->size->isEnabled(), !c.improve);
        page->hide();
    }
}

TEST_F(TopografieGUITest, WithoutExpertModeTheExpertControlsAreHiddenButStillCount)
{
    // Without the config file, expert mode is off.
    fs::remove("guifiles/config.txt");
    showWithFewDrops();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             page->improveTerrain, page->firmnessGroup, page->importButton, page->exportButton})
        EXPECT_TRUE(widget->isHidden()) << widget->objectName().toStdString();
    EXPECT_TRUE(page->dropsSlider->isVisible());
    writeColourPicture("dark.png", 300, 200, {0, 0, 0});
    import("dark.png", "No");
    // The hidden checkbox still counts: the dark 256 pixel import is improved, not replaced by a
    // white map.
    page->improveTerrain->setChecked(true);
    page->generateClicked();
    ASSERT_TRUE(waitFor([&] { return !page->isGenerating(); }, 15000));
    EXPECT_EQ(page->heightmapImage.width(), 256);
    EXPECT_LT(page->heightmapImage.mean(), 128);
}

} // namespace
