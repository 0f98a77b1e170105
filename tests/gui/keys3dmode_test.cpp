/*
 * Checks that Keys3DMode's two labels each split into 13 lines and that each key shares its line
 * index with its action, as C and B show.
 */
#include "gui/keys3dmode.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(Keys3DMode, EveryKeyLineHasItsActionLine)
{
    Keys3DMode dialog;
    const QStringList keys = dialog.TextLabel1->text().split('\n');
    const QStringList actions = dialog.TextLabel2->text().split('\n');
    ASSERT_EQ(keys.size(), 13);
    ASSERT_EQ(actions.size(), 13);
    EXPECT_EQ(keys.indexOf("C"), actions.indexOf("Make screenshot"));
    EXPECT_EQ(keys.indexOf("B"), actions.indexOf("Switch debug output"));
}
