// The demo landscape as scripts/demo.sh makes it holds every page's settings: a user who looks at
// each page and leaves it, or ends the program there, changes none of its files.
#include "filetree.h"
#include "gui/pages/cloudsgui.h"
#include "gui/pages/enviromentgui.h"
#include "gui/pages/objectsgui.h"
#include "gui/pages/texturegui.h"
#include "gui/pages/topografiegui.h"
#include "gui/pages/watergui.h"
#include "gui/quorvantdialog.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const demo = "landscapes/Demo";

template <typename Page> std::function<std::unique_ptr<QWidget>(PageHost&)> page()
{
    return [](PageHost& host) {
        auto made = std::make_unique<Page>(host);
        made->setLandscapePath(QString("./") + demo);
        return made;
    };
}

// Makes the demo landscape in the test's working directory, beside the program data its pages read.
void makeDemo()
{
    for (const char* data : {"objects", "guifiles", "enginefiles"})
        fs::copy(fs::path(QUORVANT_RUN_DIRECTORY) / data, data, fs::copy_options::recursive);
    QProcess maker;
    maker.start(QUORVANT_DEMO_MAKER, {demo});
    ASSERT_TRUE(maker.waitForFinished(-1));
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
}

TEST(DemoLandscape, ShowingAndLeavingEveryPageChangesNoEngineFile)
{
    const TemporaryDirectory directory;
    ASSERT_NO_FATAL_FAILURE(makeDemo());
    const auto made = fileTree(fs::path(demo) / "engine");
    ASSERT_TRUE(made.count("sea.txt"));
    for (const char* settings : {"topografie.txt", "water.txt", "texture.txt", "objects.txt",
                                 "clouds.txt", "enviroment.txt", "textures/grass.jpg"})
        EXPECT_TRUE(fs::is_regular_file(fs::path(demo) / settings)) << settings;

    RecordingHost host;
    ScriptedDialogs dialogs;
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>(PageHost&)>> pages[] = {
        {"topography", page<TopografieGUI>()}, {"water", page<WaterGUI>()},
        {"texture", page<TextureGUI>()},       {"objects", page<ObjectsGUI>()},
        {"clouds", page<CloudsGUI>()},         {"environment", page<EnviromentGUI>()},
    };
    for (const auto& [name, make] : pages) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QWidget> shown = make(host);
        shown->show();
        // The first preview passes end before the page is left, as a user's look takes time.
        ASSERT_TRUE(waitFor([&] { return host.tabsEnabled(); }, 60000));
        shown->hide();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
        const auto after = fileTree(fs::path(demo) / "engine");
        for (const auto& [file, bytes] : after) {
            const auto before = made.find(file);
            EXPECT_TRUE(before != made.end() && before->second == bytes) << file;
        }
        EXPECT_EQ(after.size(), made.size());
    }
}

QAction* exitItem(const QuorvantDialog& dialog)
{
    return dialog.menuBar->actions().first()->menu()->actions().last();
}

// The files below the folder, without the folders a page's show may make.
std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files = fileTree(folder);
    std::erase_if(files, [](const auto& entry) { return entry.second == "/"; });
    return files;
}

// Opens the demo on the page as the program's start does, waits until its first preview passes
// end, as a user's look takes time, then leaves the page by the step given and ends the dialog.
// Opened another way, the start's timer would find no landscape to open and bring up the manager.
void visit(int page, const std::function<void(QuorvantDialog&)>& leave)
{
    QuorvantDialog dialog;
    dialog.setStartLandscape("Demo", page);
    dialog.show();
    ASSERT_TRUE(
        waitFor([&] { return dialog.startTimerId == -2 && dialog.menuBar->isEnabled(); }, 60000));
    ASSERT_EQ(dialog.landscapeName, "Demo");
    leave(dialog);
}

TEST(DemoLandscape, EndingTheProgramOnAPageWritesWhatLeavingThePageWrites)
{
    const TemporaryDirectory directory;
    ASSERT_NO_FATAL_FAILURE(makeDemo());
    const fs::path pristine = "pristine";
    fs::copy(demo, pristine, fs::copy_options::recursive);
    const auto restoreDemo = [&] {
        fs::remove_all(demo);
        fs::copy(pristine, demo, fs::copy_options::recursive);
    };

    const std::pair<const char*, std::function<void(QuorvantDialog&)>> endings[] = {
        {"Escape",
         [](QuorvantDialog& dialog) {
             QTest::keyClick(dialog.tabContainer->currentWidget(), Qt::Key_Escape);
         }},
        {"File > Exit", [](QuorvantDialog& dialog) { exitItem(dialog)->trigger(); }},
        {"title bar", [](QuorvantDialog& dialog) { dialog.close(); }},
        {"close while minimised",
         [](QuorvantDialog& dialog) {
             dialog.showMinimized();
             dialog.close();
         }},
    };
    ScriptedDialogs dialogs;
    for (int page = 0; page < 6; ++page) {
        restoreDemo();
        // The user leaves the page for the 3D tab.
        ASSERT_NO_FATAL_FAILURE(visit(page, [](QuorvantDialog& dialog) {
            dialog.tabContainer->setCurrentWidget(dialog.preview);
        }));
        const auto left = filesBelow(demo);
        ASSERT_TRUE(left.count("objects.txt") && left.count("water.txt"));
        for (const auto& [ending, end] : endings) {
            SCOPED_TRACE(std::to_string(page) + " " + ending);
            restoreDemo();
            dialogs.messages.clear();
            ASSERT_NO_FATAL_FAILURE(visit(page, end));
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
            const auto after = filesBelow(demo);
            for (const auto& [file, bytes] : after) {
                const auto before = left.find(file);
                EXPECT_TRUE(before != left.end() && before->second == bytes) << file;
            }
            EXPECT_EQ(after.size(), left.size());
        }
    }
}

} // namespace
