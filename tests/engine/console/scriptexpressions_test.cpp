// Argument expressions of the command language: numbers and strings.
#include "engine/console/scriptexpressions.h"

#include "engine/config.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

TEST(ScriptExpressionsTest, NumbersSplitAtTheFirstOperator)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    // Reading the expected values: '10-2-3' gives 10-(2-3)=11 and '8/4/2' gives 8/(4/2)=4, so the
    // text right of the split is evaluated whole; '2*-3' splits at '-' into '2*', read as 2*0=0,
    // then 0-3=-3, and '1e-3' splits likewise into '1e', read as 1, minus 3 is -2; '6/3*2' gives
    // (6/3)*2=4.
    const Case cases[] = {
        {"", 0},        {"   ", 0},        {" 7 ", 7},     {"1.5", 1.5f}, {"2+3*4", 14},
        {"10-2-3", 11}, {"8/4/2", 4},      {"-5", -5},     {"2*-3", -3},  {"1e-3", -2},
        {"abc", 0},     {"12abc", 12},     {"2.5e2", 250}, {"1+2+3", 6},  {"6/3*2", 4},
        {"\t4", 4},     {"3 * 4 - 2", 10},
    };
    for (const Case& c : cases) {
        // Starts away from every expected value, so each case proves the call wrote its result,
        // the empty text included.
        float value = -99;
        EXPECT_TRUE(evaluateNumber(c.text, value)) << c.text;
        EXPECT_FLOAT_EQ(value, c.expected) << c.text;
    }
    float value = 0;
    evaluateNumber("1/0", value);
    EXPECT_TRUE(std::isinf(value));
}

TEST(ScriptExpressionsTest, NumbersIgnoreTheDecimalCommaOfTheLocale)
{
    // Copied into a string because the next setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    float value = 0;
    evaluateNumber("0.8", value);
    // The locale is restored before the check, so a failing expectation cannot leave the German
    // locale to later tests.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_FLOAT_EQ(value, 0.8f);
}

TEST(ScriptExpressionsTest, StringsJoinQuotedTextsAndTheLandscapeName)
{
    Config config;
    config.load("./landscapes/Hills");
    struct Case
    {
        const char* text;
        bool succeeds;
        const char* expected;
    };
    const Case cases[] = {
        {"", true, ""},
        {"\"a\"", true, "a"},
        {" \"a, b)\" ", true, "a, b)"},
        {"\"a+b\"", true, "a+b"},
        {"\"shot of \" + project", true, "shot of Hills"},
        {"\"a\"+\"b\"+\"c\"", true, "abc"},
        {"\"a\"+", true, "a"},
        {"\"\"", true, ""},
        {"abc", false, ""},
        {"\"", false, ""},
        {"\"a\" \"b\" + x", false, ""},
        {"Project", false, ""},
    };
    for (const Case& c : cases) {
        std::string value = "unchanged";
        EXPECT_EQ(evaluateString(c.text, value), c.succeeds) << c.text;
        if (c.succeeds) {
            EXPECT_EQ(value, c.expected) << c.text;
        }
    }
}

TEST(ScriptExpressionsTest, ProjectNeedsAConfiguration)
{
    std::string value;
    EXPECT_FALSE(evaluateString("project", value));
}
