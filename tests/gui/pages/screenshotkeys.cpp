#include "screenshotkeys.h"

#include "dinput.h"
#include "dinputtest.h"
#include "engine/camera/camera.h"
#include "engine/console/console.h"
#include "enginehooks.h"
#include "gui/previewgui.h"
#include "windowscript.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int sceneFrames = 5;

} // namespace

void waitForLoadedScene(const EngineHooks& hooks)
{
    // The console opens as the camera loads first and closes once loading has ended.
    ASSERT_TRUE(
        waitFor([] { return gCamera && gCamera->created == 1 && gConsole && !gConsole->isOpen(); },
                120000));
    const int loadedAt = hooks.framesTimed();
    ASSERT_TRUE(waitFor([&] { return hooks.framesTimed() >= loadedAt + sceneFrames; }, 120000))
        << "frames of the loaded scene: " << hooks.framesTimed() - loadedAt;
}

void shootAndLeave(PreviewGUI& preview, const EngineHooks& hooks, const std::string& shotPath)
{
    // Keys go to the console while it shows the modules loading.
    ASSERT_NO_FATAL_FAILURE(waitForLoadedScene(hooks));
    dinputtest::pressKey(DIK_C);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(shotPath); }, 60000));
    dinputtest::releaseKey(DIK_C);
    dinputtest::pressKey(DIK_ESCAPE);
    ASSERT_TRUE(
        waitFor([&] { return preview.renderTarget->findChildren<QWidget*>().isEmpty(); }, 60000));
    dinputtest::releaseKey(DIK_ESCAPE);
}
