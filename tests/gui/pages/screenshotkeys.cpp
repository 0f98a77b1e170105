#include "screenshotkeys.h"

#include "dinput.h"
#include "dinputtest.h"
#include "engine/camera/camera.h"
#include "engine/console/console.h"
#include "gui/previewgui.h"
#include "windowscript.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>

void shootAndLeave(PreviewGUI& preview, const std::string& shotPath)
{
    // Keys go to the console while it shows the modules loading: it opens as the camera loads
    // first and closes once loading has ended. Then a few frames of the whole scene.
    ASSERT_TRUE(
        waitFor([] { return gCamera && gCamera->created == 1 && gConsole && !gConsole->isOpen(); },
                120000));
    waitFor([] { return false; }, 1000);
    dinputtest::pressKey(DIK_C);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(shotPath); }, 60000));
    dinputtest::releaseKey(DIK_C);
    dinputtest::pressKey(DIK_ESCAPE);
    ASSERT_TRUE(
        waitFor([&] { return preview.renderTarget->findChildren<QWidget*>().isEmpty(); }, 60000));
    dinputtest::releaseKey(DIK_ESCAPE);
}
