/*
 * Checks InfoGUIBase's object name, with its class name as the default, its fixed 300 by 270 size,
 * its 300 by 50 banner, its window icon and its version text.
 */
#include "gui/infoguibase.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(InfoGUIBase, ShowsTheBuiltInBannerAndIconAtAFixedSize)
{
    InfoGUIBase dialog(nullptr, "infoGUI", true);
    EXPECT_EQ(dialog.objectName(), "infoGUI");
    EXPECT_EQ(dialog.size(), QSize(300, 270));
    EXPECT_EQ(dialog.PixmapLabel1->pixmap().size(), QSize(300, 50));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_TRUE(dialog.version->text().startsWith("Quorvant v.1.3 released at "));
    EXPECT_EQ(InfoGUIBase().objectName(), "InfoGUIBase");
}
