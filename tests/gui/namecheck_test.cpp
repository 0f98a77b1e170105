/*
 * Checks NameCheck's two rules for landscape folder names: isAcceptable decides whether a name can
 * be one entry in the landscapes folder, and isAcceptableNewName adds a rule on blanks for names
 * the user types.
 */
#include "gui/namecheck.h"

#include <gtest/gtest.h>

TEST(NameCheck, RefusesNamesThatAreNoSingleFolderEntry)
{
    // 64 characters pass and 65 fail; empty and null fail, as do separators, dot or dash starts, a
    // colon, angle brackets and control characters, NUL and DEL among them.
    const std::pair<QString, bool> cases[] = {
        {"Alps", true},
        {QString::fromUtf8("Grüne Au mit Bäumen"), true},
        {"a.b-c_d (2)", true},
        {QString(64, 'x'), true},
        {QString(65, 'x'), false},
        {"", false},
        {QString(), false},
        {".", false},
        {"..", false},
        {"../alps", false},
        {".hidden", false},
        {"-rf", false},
        {"a/b", false},
        {"a\\b", false},
        {"a<b", false},
        {"a>b", false},
        {"c:", false},
        {"tab\there", false},
        {"line\nbreak", false},
        {QString("nul") + QChar(0), false},
        {QString("del") + QChar(0x7f), false},

    };
    for (const auto& [name, acceptable] : cases)
        EXPECT_EQ(NameCheck::isAcceptable(name), acceptable) << name.toStdString();
}

TEST(NameCheck, NewNamesNeitherStartNorEndWithBlanks)
{
    // Inner blanks are fine; blanks at either end or alone are refused, and the isAcceptable rules
    // still hold, as "-rf" shows.
    const std::pair<QString, bool> cases[] = {
        {"Alps and hills", true}, {"Alps", true},   {" ", false},   {"   ", false},
        {" Alps", false},         {"Alps ", false}, {"-rf", false}, {"", false},
    };
    for (const auto& [name, acceptable] : cases)
        EXPECT_EQ(NameCheck::isAcceptableNewName(name), acceptable) << name.toStdString();
    // Folders of such names made elsewhere are still listed and used.
    EXPECT_TRUE(NameCheck::isAcceptable(" Alps"));
    EXPECT_TRUE(NameCheck::isAcceptable("Alps "));
}
