// The demo landscape as scripts/demo.sh makes it holds every page's settings: a user who looks at
// each page and leaves it changes none of the files the engine reads.
#include "filetree.h"
#include "gui/pages/cloudsgui.h"
#include "gui/pages/enviromentgui.h"
#include "gui/pages/objectsgui.h"
#include "gui/pages/texturegui.h"
#include "gui/pages/topografiegui.h"
#include "gui/pages/watergui.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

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

TEST(DemoLandscape, ShowingAndLeavingEveryPageChangesNoEngineFile)
{
    const TemporaryDirectory directory;
    for (const char* data : {"objects", "guifiles", "enginefiles"})
        fs::copy(fs::path(QUORVANT_RUN_DIRECTORY) / data, data, fs::copy_options::recursive);
    QProcess maker;
    maker.start(QUORVANT_DEMO_MAKER, {demo});
    ASSERT_TRUE(maker.waitForFinished(-1));
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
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

} // namespace
