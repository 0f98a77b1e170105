#include "screenshotkeys.h"

#include "dinput.h"
#include "dinputtest.h"
#include "gui/previewgui.h"
#include "windowscript.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>

void shootAndLeave(PreviewGUI& preview, const std::string& shotPath)
{
    dinputtest::pressKey(DIK_C);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(shotPath); }, 60000));
    dinputtest::releaseKey(DIK_C);
    dinputtest::pressKey(DIK_ESCAPE);
    ASSERT_TRUE(
        waitFor([&] { return preview.renderTarget->findChildren<QWidget*>().isEmpty(); }, 60000));
    dinputtest::releaseKey(DIK_ESCAPE);
}
