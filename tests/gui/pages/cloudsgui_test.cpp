/*
 * Drives the clouds page through a recording host and checks several behaviours: how it reads its
 * settings from clouds.txt or the environment file, which changes start a cirrus preview, how a
 * generation writes cloud-layer frames and stops, and what it writes back on hide. Each fixture
 * makes the landscapes/Sky and guifiles folders, with expert mode on unless a test removes the
 * config, and then builds a CloudsProbe. Previews and generations outlive the calls that start
 * them, so the tests poll waitForIdle before hiding or reading files. The host's lockCalls and
 * tabsEnabled record how the page locks the dialog's tabs while a preview runs.
 */
#include "gui/pages/cloudsgui.h"

#include "finishcounter.h"
#include "gui/pages/coolslider.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "support/writefaultscope.h"
#include "windowscript.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The page with its state in reach, counting the finish steps that find a generation.
class CloudsProbe : public FinishCounter<CloudsGUI>
{
public:
    using CloudsGUI::cloudLayerGenerator;
    using CloudsGUI::generatorImage;
    using CloudsGUI::progress;
    using FinishCounter::FinishCounter;
};

// Relative path that both file() and the page's landscape path build on, so the two name the same
// folder.
const char* const landscape = "landscapes/Sky";

// Engine settings written when the cumulus density and speed keep their defaults, 0 and 50. The
// first test builds its expectation by replacing those two values. Unlike clouds.txt, it holds no
// cirrus resolution, coverage, size or smoothness.
const std::string defaultEngineClouds =
    "<cumulusDensity>0</cumulusDensity>\r\n<cumulusSpeed>50</cumulusSpeed>\r\n"
    "<cumulusHeight>8</cumulusHeight>\r\n<cumulusLength>30</cumulusLength>\r\n"
    "<cumulusWidth>10</cumulusWidth>\r\n<cirrusFrames>20</cirrusFrames>\r\n"
    "<cirrusMutationSpeed>10</cirrusMutationSpeed>\r\n<cirrusMovingSpeed>10</cirrusMovingSpeed>"
    "\r\n<cirrusRepetition>8</cirrusRepetition>\r\n<cirrusHeight>3000</cirrusHeight>\r\n";

class CloudsGUITest : public testing::Test
{
protected:
    // All members, directory first, are built before this body runs. The folders and a config with
    // expert mode on exist before makePage builds the page.
    CloudsGUITest()
    {
        fs::create_directories(landscape);
        fs::create_directory("guifiles");
        std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
        makePage();
    }

    // The new page is built before the assignment destroys any old one. The stop test calls this
    // once per case, including after its delete case has left page null.
    void makePage()
    {
        page = std::make_unique<CloudsProbe>(host);
        page->setLandscapePath(QString("./") + landscape);
    }

    std::string file(const std::string& name) const { return std::string(landscape) + "/" + name; }

    // Polls until neither a preview nor a generation runs, and returns false after the timeout.
    // Callers wrap it in a fatal assertion, so a test never goes on while work is still running.
    bool waitForIdle(int milliseconds = 15000)
    {
        return waitFor([&] { return !page->isPreviewing() && !page->isGenerating(); },
                       milliseconds);
    }

    // Destruction runs in reverse order: page, then host, then directory. The page is built with
    // host, so it goes first.
    TemporaryDirectory directory;
    RecordingHost host;
    std::unique_ptr<CloudsProbe> page;
};

TEST_F(CloudsGUITest, WithoutCloudsFileTheCumulusComesFromTheEnvironment)
{
    std::ofstream(file("enviroment.txt"), std::ios::binary)
        << "<cloudsDensity>40</cloudsDensity>\r\n<cloudsSpeed>20</cloudsSpeed>\r\n";
    page->show();
    EXPECT_EQ(page->cumulusDensitySlider->value(0), 40);
    EXPECT_EQ(page->cumulusSpeedSlider->value(0), 20);
    // Index 0 is the 256 resolution, as the file written below shows.
    EXPECT_EQ(page->cirrusResolution->currentIndex(), 0);
    ASSERT_TRUE(waitForIdle());
    page->hide();
    EXPECT_EQ(readFileBytes(file("clouds.txt")),
              "<cumulusDensity>40</cumulusDensity>\r\n<cumulusSpeed>20</cumulusSpeed>\r\n"
              "<cumulusHeight>8</cumulusHeight>\r\n<cumulusLength>30</cumulusLength>\r\n"
              "<cumulusWidth>10</cumulusWidth>\r\n<cirrusResolution>256</cirrusResolution>\r\n"
              "<cirrusCoverage>50</cirrusCoverage>\r\n<cirrusSize>6</cirrusSize>\r\n"
              "<cirrusSmoothness>90</cirrusSmoothness>\r\n<cirrusFrames>20</cirrusFrames>\r\n"
              "<cirrusMutationSpeed>10</cirrusMutationSpeed>\r\n"
              "<cirrusMovingSpeed>10</cirrusMovingSpeed>\r\n"
              "<cirrusRepetition>8</cirrusRepetition>\r\n<cirrusHeight>3000</cirrusHeight>\r\n");
    // Worked example: the first ">0<" is the cumulus density, so replacing 3 characters gives
    // ">40<". The first ">50<" is the cumulus speed, so replacing 4 characters gives ">20<".
    std::string expected = defaultEngineClouds;
    expected.replace(expected.find(">0<"), 3, ">40<");
    expected.replace(expected.find(">50<"), 4, ">20<");
    EXPECT_EQ(readFileBytes(file("engine/clouds.txt")), expected);
}

TEST_F(CloudsGUITest, StoredValuesAndResolutionsAreShownAndWrittenBack)
{
    std::ofstream(file("enviroment.txt"), std::ios::binary) << "<cloudsDensity>40</cloudsDensity>";
    struct Case
    {
        int stored;
        int item;
        const char* written;
    };
    // A stored 300 matches none of 256, 512 or 1024, so the first item is shown and 256 is written
    // back.
    const Case cases[] = {
        {256, 0, ">256<"}, {512, 1, ">512<"}, {1024, 2, ">1024<"}, {300, 0, ">256<"}};
    for (const Case& c : cases) {
        // The file is rewritten before each show, so every pass reloads it. The height 6000 is
        // expected back as 5000, the unreadable size x as 6, and the width 7 as read.
        std::ofstream(file("clouds.txt"), std::ios::binary)
            << "<cirrusResolution>" << c.stored
            << "</cirrusResolution>\r\n<cirrusHeight>6000</cirrusHeight>\r\n<cirrusSize>x"
               "</cirrusSize>\r\n<cumulusWidth>7</cumulusWidth>\r\n";
        page->show();
        EXPECT_EQ(page->cirrusResolution->currentIndex(), c.item) << c.stored;
        EXPECT_EQ(page->cirrusHeightSlider->value(0), 5000);
        EXPECT_EQ(page->cirrusSizeSlider->value(0), 6);
        EXPECT_EQ(page->cumulusWidthSlider->value(0), 7);
        // The environment's cumulus values count only without "clouds.txt".
        EXPECT_EQ(page->cumulusDensitySlider->value(0), 0);
        ASSERT_TRUE(waitForIdle());
        page->hide();
        // written + 1 drops the leading '>', so the search is for the tag followed by the value,
        // for example "<cirrusResolution>256<".
        EXPECT_NE(readFileBytes(file("clouds.txt"))
                      .find("<cirrusResolution>" + std::string(c.written + 1)),
                  std::string::npos)
            << c.stored;
    }
}

TEST_F(CloudsGUITest, OnlyTheSettingsThatShapeTheCirrusStartAPreview)
{
    struct Case
    {
        // A pointer to a slider member, so one loop can reach each slider on the page.
        CoolSlider* CloudsGUIBase::*slider;
        bool previews;
    };
    const Case cases[] = {
        {&CloudsGUIBase::cumulusDensitySlider, false},
        {&CloudsGUIBase::cumulusSpeedSlider, false},
        {&CloudsGUIBase::cumulusHeightSlider, false},
        {&CloudsGUIBase::cumulusLengthSlider, false},
        {&CloudsGUIBase::cumulusWidthSlider, false},
        {&CloudsGUIBase::cirrusFramesSlider, false},
        {&CloudsGUIBase::cirrusRepetitionSlider, false},
        {&CloudsGUIBase::cirrusMutationSpeedSlider, false},
        {&CloudsGUIBase::cirrusMovingSpeedSlider, false},
        {&CloudsGUIBase::cirrusHeightSlider, false},
        {&CloudsGUIBase::cirrusSizeSlider, true},
        {&CloudsGUIBase::cirrusCoverageSlider, true},
        {&CloudsGUIBase::cirrusSmoothnessSlider, true},
    };
    page->show();
    // The values set while showing started only the one pass at its end.
    EXPECT_EQ(host.lockCalls, std::vector<bool>{false});
    ASSERT_TRUE(waitForIdle());
    for (const Case& c : cases) {
        CoolSlider* slider = (*page).*c.slider;
        // Bumps one setting by one step. Only size, coverage and smoothness should start a
        // preview, and a running preview disables the host's tabs until it ends.
        slider->setValue(0, slider->value(0) + 1);
        EXPECT_EQ(page->isPreviewing(), c.previews) << slider->objectName().toStdString();
        EXPECT_EQ(host.tabsEnabled(), !c.previews);
        ASSERT_TRUE(waitForIdle());
        EXPECT_TRUE(host.tabsEnabled());
    }
    // Picking another resolution also starts a preview.
    emit page->cirrusResolution->activated(2);
    EXPECT_TRUE(page->isPreviewing());
    ASSERT_TRUE(waitForIdle());
}

TEST_F(CloudsGUITest, TheFirstPreviewLocksTheTabsUntilItIsShown)
{
    page->show();
    EXPECT_TRUE(page->isPreviewing());
    EXPECT_FALSE(host.tabsEnabled());
    ASSERT_TRUE(waitForIdle());
    // One lock call with false when the preview starts, and one with true when it ends.
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
    // The preview image takes the default first resolution, 256.
    EXPECT_EQ(page->generatorImage.width(), 256);
    EXPECT_EQ(page->generatorImage.height(), 256);
}

TEST_F(CloudsGUITest, GenerationWritesTheFramesAndFinishesOnce)
{
    page->show();
    // Two frames, so frame_0 and frame_1 are written and frame_2 is not.
    page->cirrusFramesSlider->setValue(0, 2);
    // Generate while the first preview may still run: the tabs unlock when both have ended.
    page->generateClicked();
    EXPECT_TRUE(page->isGenerating());
    EXPECT_TRUE(page->cancelButton->isVisible());
    // While generating, the inputs that feed the generation are disabled.
    for (QWidget* input : std::initializer_list<QWidget*>{
             page->cumulusGroup, page->cirrusResolution, page->cirrusCoverageSlider,
             page->cirrusHeightSlider, page->cirrusFramesSlider})
        EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(page->finishSteps, 1);
    // The overlapping preview and generation still give a single lock and a single unlock.
    EXPECT_EQ(host.lockCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(page->progress, 100);
    EXPECT_TRUE(page->generateButton->isVisible());
    EXPECT_TRUE(page->cirrusFramesSlider->isEnabled());
    EXPECT_TRUE(fs::exists(file("engine/cloudlayer/frame_0.png")));
    EXPECT_TRUE(fs::exists(file("engine/cloudlayer/frame_1.png")));
    EXPECT_FALSE(fs::exists(file("engine/cloudlayer/frame_2.png")));
}

TEST_F(CloudsGUITest, StoppingAGenerationKeepsTheFramesWritten)
{
    struct Case
    {
        const char* name;
        std::function<void()> stop;
    };
    // Three ways to stop a generation: the Cancel handler, hiding the page, and destroying it.
    const Case cases[] = {
        {"Cancel", [this] { page->cancelClicked(); }},
        {"hide", [this] { page->hide(); }},
        {"delete", [this] { page.reset(); }},
    };
    for (const Case& c : cases) {
        // Clearing the folder first keeps the frame_0 left by an earlier case from ending the wait
        // below at once.
        fs::remove_all(file("engine/cloudlayer"));
        makePage();
        page->show();
        ASSERT_TRUE(waitForIdle());
        // The largest resolution and 50 frames make a run that the stop is expected to cut short
        // after the first frame, so frame_49 must be absent.
        page->cirrusResolution->setCurrentIndex(2);
        page->cirrusFramesSlider->setValue(0, 50);
        page->generateClicked();
        ASSERT_TRUE(
            waitFor([&] { return fs::exists(file("engine/cloudlayer/frame_0.png")); }, 30000));
        c.stop();
        // After the delete case page is null, so only the files are checked.
        if (page) {
            EXPECT_FALSE(page->isGenerating()) << c.name;
            EXPECT_EQ(page->finishSteps, 1) << c.name;
            EXPECT_LT(page->progress, 100) << c.name;
            EXPECT_TRUE(host.tabsEnabled()) << c.name;
            EXPECT_FALSE(page->cloudLayerGenerator.isRunning()) << c.name;
        }
        EXPECT_TRUE(fs::exists(file("engine/cloudlayer/frame_0.png"))) << c.name;
        EXPECT_FALSE(fs::exists(file("engine/cloudlayer/frame_49.png"))) << c.name;
    }
}

TEST_F(CloudsGUITest, AGenerationThatCannotWriteStopsAndNamesTheFirstFrame)
{
    ScriptedDialogs dialogs;
    page->show();
    ASSERT_TRUE(waitForIdle());
    page->cirrusFramesSlider->setValue(0, 2);
    // A frame already on disk. After each failed write it must still hold exactly these bytes.
    std::ofstream(file("engine/cloudlayer/frame_0.png"), std::ios::binary) << "old frame";
    // Each diskFaults entry carries a fault, a description and the reason text that the failure
    // message must end with.
    for (const DiskFault& c : diskFaults) {
        dialogs.messages.clear();
        {
            // The fault holds only inside this block, so the checks below run without it.
            const WriteFaultScope scope(c.fault);
            page->generateClicked();
            ASSERT_TRUE(waitForIdle()) << c.what;
        }
        EXPECT_EQ(page->finishSteps, 1) << c.what;
        EXPECT_LT(page->progress, 100) << c.what;
        EXPECT_TRUE(page->generateButton->isVisible()) << c.what;
        EXPECT_EQ(dialogs.messages,
                  QStringList{ScriptedDialogs::failedSave(
                      "landscapes/Sky/engine/cloudlayer/frame_0.png: " + QString(c.reason))})
            << c.what;
        EXPECT_EQ(readFileBytes(file("engine/cloudlayer/frame_0.png")), "old frame") << c.what;
        EXPECT_FALSE(fs::exists(file("engine/cloudlayer/frame_1.png"))) << c.what;
        // Each generation counts one finish step, so the count is reset for the next fault to
        // expect 1 again.
        page->finishSteps = 0;
    }
}

TEST_F(CloudsGUITest, HidingStopsAPreviewUnlessTheWindowIsMinimised)
{
    // Hiding stops the preview and frees the tabs. With the host minimised, the preview keeps
    // running and the tabs stay locked. The engine file is written in both cases.
    for (bool minimised : {false, true}) {
        host.minimised = minimised;
        page->show();
        page->hide();
        EXPECT_EQ(page->isPreviewing(), minimised);
        EXPECT_EQ(host.tabsEnabled(), !minimised);
        EXPECT_TRUE(fs::exists(file("engine/clouds.txt")));
        // Lets a preview left running end before the next pass shows the page again.
        ASSERT_TRUE(waitForIdle());
    }
}

TEST_F(CloudsGUITest, WithoutExpertModeTheExpertControlsAreHiddenButKept)
{
    // Without the config file, expert mode is off.
    fs::remove("guifiles/config.txt");
    std::ofstream(file("clouds.txt"), std::ios::binary)
        << "<cirrusFrames>3</cirrusFrames>\r\n<cumulusDensity>55</cumulusDensity>\r\n"
           "<cirrusResolution>512</cirrusResolution>\r\n";
    page->show();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             page->cumulusGroup, page->cirrusResolutionLabel, page->cirrusResolution,
             page->cirrusFramesSlider, page->cirrusRepetitionSlider,
             page->cirrusMutationSpeedSlider})
        EXPECT_TRUE(widget->isHidden()) << widget->objectName().toStdString();
    EXPECT_TRUE(page->cirrusCoverageSlider->isVisible());
    EXPECT_TRUE(page->cirrusMovingSpeedSlider->isVisible());
    ASSERT_TRUE(waitForIdle());
    page->hide();
    // The values of the hidden controls must come back unchanged in the written file.
    const std::string written = readFileBytes(file("clouds.txt"));
    for (const char* line :
         {"<cirrusFrames>3</cirrusFrames>", "<cumulusDensity>55</cumulusDensity>",
          "<cirrusResolution>512</cirrusResolution>"})
        EXPECT_NE(written.find(line), std::string::npos) << line;
}

// A right click that the window system delivers, context-menu event included, reaches the slider
// and not the what's-this menu of the dialog that holds the page.
TEST_F(CloudsGUITest, ARightClickOnASliderAsksForItsValueInsideTheDialog)
{
    // The context-help hint gives the dialog a what's-this button, which is the route the right
    // click must not take.
    QDialog dialog(nullptr, Qt::Dialog | Qt::WindowContextHelpButtonHint);
    dialog.resize(540, 546);
    page->setParent(&dialog);
    // Declared after the dialog, so it is destroyed first. It unparents the page before the
    // dialog's destructor deletes its children, leaving the page owned by the fixture's pointer.
    const auto release = qScopeGuard([this] { page->setParent(nullptr); });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(waitForIdle());

    struct Case
    {
        CoolSlider* slider;
        int typed;
    };
    const Case cases[] = {{page->cumulusDensitySlider, 70}, {page->cirrusHeightSlider, 1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider->objectName().toStdString());
        // The slider carries what's-this text, so the dialog would have something to show for it.
        ASSERT_FALSE(c.slider->whatsThis().isEmpty());
        // Every window the click opens, in order: a menu is closed and the next one awaited.
        QStringList opened;
        WindowScript script;
        const WindowScript::Finder popupOrModal = [] {
            return QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                     : QApplication::activeModalWidget();
        };
        // Records the class of each window. It types the value into an input dialog and accepts
        // it; any other window is closed after the handler queues itself again for the next
        // window.
        std::function<void(QWidget*)> answer = [&](QWidget* window) {
            opened << window->metaObject()->className();
            if (auto* input = qobject_cast<QInputDialog*>(window)) {
                input->setIntValue(c.typed);
                input->accept();
                return;
            }
            script.add(popupOrModal, answer);
            window->close();
        };
        script.add(popupOrModal, answer);
        script.start();
        // The slider's centre column at height 30, mapped into the dialog because the click goes
        // to the dialog's window.
        const QPoint point = c.slider->mapTo(&dialog, QPoint(c.slider->width() / 2, 30));
        // Sending to the window handle makes Qt produce the press, release and context-menu events
        // as if they came from the window system.
        QTest::mouseClick(dialog.windowHandle(), Qt::RightButton, Qt::NoModifier, point);
        ASSERT_TRUE(waitFor([&] { return script.finished(); }));
        // Only the input dialog opened: no menu came before it.
        EXPECT_EQ(opened.join(", ").toStdString(), "QInputDialog");
        EXPECT_EQ(c.slider->value(0), c.typed);
        ASSERT_TRUE(waitForIdle());
    }
}

} // namespace
