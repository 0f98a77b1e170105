/*
 * Tests SettingsFile, which writes and reads lines of the form <key>value</key> ended by CR LF,
 * with named groups one level deep holding numbered elements. A file is opened in read or write
 * mode. Every call checks the mode and the open group and element, and refuses what they do not
 * allow. Reads search for the key from the current position and wrap to the start, within the
 * bounds of the open element or group, and anyRead tells whether any of them gave a value. Numbers
 * carry six significant digits and ignore the locale.
 */
#include "data/settingsfile.h"

#include "support/temporarydirectory.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <locale>
#include <string>

namespace {

class SettingsFileTest : public ::testing::Test
{
protected:
    // Opens a file holding exactly these bytes for reading.
    void openWith(const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // open reads them. Loops call this again without close, and open must still succeed.
        std::ofstream("settings.txt", std::ios::binary) << bytes;
        ASSERT_TRUE(file.open("settings.txt", SettingsFile::ModeRead));
    }

    TemporaryDirectory directory;
    SettingsFile file;
};

TEST_F(SettingsFileTest, WritesTheExactBytes)
{
    ASSERT_TRUE(file.open("settings.txt", SettingsFile::ModeWrite));
    EXPECT_TRUE(file.writeInt("width", 1024));
    EXPECT_TRUE(file.writeInt("offset", -3));
    // 80 * 0.01f is not exactly 0.8 as a float, yet six significant digits print it as 0.8.
    EXPECT_TRUE(file.writeFloat("scale", 80 * 0.01f));
    EXPECT_TRUE(file.writeBool("tileable", true));
    EXPECT_TRUE(file.writeString("name", "Green Hills"));
    // A value holding angle brackets is refused and leaves no trace in the bytes below.
    EXPECT_FALSE(file.writeString("name", "a<b>c"));
    // Ending a group that was never begun fails. Inside a group a key needs an open element, and a
    // second group cannot begin inside an element.
    EXPECT_FALSE(file.writeGroupEnd());
    EXPECT_TRUE(file.writeGroupBegin("rivers"));
    EXPECT_FALSE(file.writeInt("outside", 1));
    EXPECT_TRUE(file.writeElementBegin(0));
    EXPECT_FALSE(file.writeGroupBegin("nested"));
    EXPECT_TRUE(file.writeInt("x", 3));
    EXPECT_TRUE(file.writeFloat("amount", 1000000.0f));
    EXPECT_TRUE(file.writeElementEnd());
    EXPECT_TRUE(file.writeElementBegin(1));
    EXPECT_TRUE(file.writeFloat("tu", -0.25f));
    EXPECT_TRUE(file.writeBool("border", false));
    EXPECT_TRUE(file.writeElementEnd());
    EXPECT_TRUE(file.writeGroupEnd());
    EXPECT_TRUE(file.writeFloat("tiny", 0.00001f));
    EXPECT_TRUE(file.writeFloat("pi", 3.14159265f));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(file.currentMode(), SettingsFile::ModeClosed);

    // Floats come out in the style of %g with six significant digits: 1e+06, 1e-05 and 3.14159.
    EXPECT_EQ(readFileBytes("settings.txt"), "<width>1024</width>\r\n"
                                             "<offset>-3</offset>\r\n"
                                             "<scale>0.8</scale>\r\n"
                                             "<tileable>1</tileable>\r\n"
                                             "<name>Green Hills</name>\r\n"
                                             "<rivers>\r\n"
                                             "<0>\r\n"
                                             "<x>3</x>\r\n"
                                             "<amount>1e+06</amount>\r\n"
                                             "</0>\r\n"
                                             "<1>\r\n"
                                             "<tu>-0.25</tu>\r\n"
                                             "<border>0</border>\r\n"
                                             "</1>\r\n"
                                             "</rivers>\r\n"
                                             "<tiny>1e-05</tiny>\r\n"
                                             "<pi>3.14159</pi>\r\n");
}

TEST_F(SettingsFileTest, FindsKeysInAnyOrderAndDuplicatesAtTheirNextOccurrence)
{
    // After reading c the position sits behind the third line, so the first a found is the later
    // one holding 4. The next search runs off the end, wraps and finds 1, then 4 again.
    openWith("<a>1</a>\r\n<b>2</b>\r\n<c>3</c>\r\n<a>4</a>\r\n");
    int c = 0, b = 0, first = 0, second = 0, third = 0, missing = -7;
    EXPECT_TRUE(file.readInt("c", &c));
    EXPECT_TRUE(file.readInt("b", &b));
    EXPECT_TRUE(file.readInt("a", &first));
    EXPECT_TRUE(file.readInt("a", &second));
    EXPECT_TRUE(file.readInt("a", &third));
    EXPECT_FALSE(file.readInt("d", &missing));
    EXPECT_EQ(c, 3);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(first, 4) << "the next occurrence behind the read position";
    EXPECT_EQ(second, 1) << "then the search wraps to the file start";
    EXPECT_EQ(third, 4);
    EXPECT_EQ(missing, -7);
}

TEST_F(SettingsFileTest, ReadsValuesOfEveryKind)
{
    struct Case
    {
        const char* value;
        bool intRead;
        int intValue;
        bool floatRead;
        float floatValue;
        bool boolRead;
        bool boolValue;
    };
    // Variables start at 99, 99.5 and true; a failed read must leave them so.
    const Case cases[] = {
        {"42", true, 42, true, 42.0f, false, true},
        {" \r\n-17", true, -17, true, -17.0f, false, true},
        {"+5", true, 5, true, 5.0f, false, true},
        {"1", true, 1, true, 1.0f, true, true},
        {"0", true, 0, true, 0.0f, true, false},
        {"2", true, 2, true, 2.0f, false, true},
        {"1e+006", true, 1, true, 1000000.0f, true, true},
        {"0.8", true, 0, true, 0.8f, true, false},
        {"-.5", false, 99, true, -0.5f, false, true},
        {"abc", false, 99, false, 99.5f, false, true},
        {"", false, 99, false, 99.5f, false, true},
        {"inf", false, 99, false, 99.5f, false, true},
        {"nan", false, 99, false, 99.5f, false, true},
        {"99999999999", false, 99, true, 99999999999.0f, false, true},
        {"1e99", true, 1, false, 99.5f, true, true},
    };
    // The int read takes leading blanks, CR LF and a sign and stops at the first other character,
    // so 1e+006 gives 1 and 0.8 gives 0. It fails on -.5 and on 99999999999, which overflows int.
    // The float read rejects inf, nan and 1e99, which lies beyond float range. The bool read takes
    // that integer prefix only when it is 0 or 1, so 0.8 gives false while 2 and 42 fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each case rewrites and reopens the file, so the search starts from the top again.
        openWith(std::string("<v>") + c.value + "</v>\r\n<after>8</after>\r\n");
        int intValue = 99;
        float floatValue = 99.5f;
        bool boolValue = true;
        EXPECT_EQ(file.readInt("v", &intValue), c.intRead);
        EXPECT_EQ(intValue, c.intValue);
        EXPECT_EQ(file.readFloat("v", &floatValue), c.floatRead);
        EXPECT_FLOAT_EQ(floatValue, c.floatValue);
        EXPECT_EQ(file.readBool("v", &boolValue), c.boolRead);
        EXPECT_EQ(boolValue, c.boolValue);
        // The reader stays usable after a value that is not a number.
        int after = 0;
        EXPECT_TRUE(file.readInt("after", &after));
        EXPECT_EQ(after, 8);
    }
}

TEST_F(SettingsFileTest, TellsWhetherAnyReadGaveAValue)
{
    struct Case
    {
        const char* bytes;
        bool read;
    };
    // Each file is asked for the int "a", the bool "b", the text "c" and the group "g".
    const Case cases[] = {
        {"", false},
        {"\x01\xff<\x7f>garbage</", false},
        {"<other>5</other><g2></g2>", false},
        {"<a>x</a><b>7</b>", false},
        {"<a>3</a>", true},
        {"<b>1</b>", true},
        {"<c></c>", true},
        {"<g></g>", true},
    };
    // A key that exists but does not parse counts as no read; for example a = x, or b = 7 as a
    // bool. An empty text or an empty group does count, and close resets the flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        openWith(c.bytes);
        int number = 0;
        bool flag = false;
        std::string text;
        file.readInt("a", &number);
        file.readBool("b", &flag);
        file.readString("c", &text);
        // readGroupEnd is called only after a successful begin, since ending a group that is not
        // open is refused.
        if (file.readGroupBegin("g"))
            file.readGroupEnd();
        EXPECT_EQ(file.anyRead(), c.read);
        file.close();
        EXPECT_FALSE(file.anyRead());
    }
}

TEST_F(SettingsFileTest, ReadsTextIntoBuffersOfAnySize)
{
    openWith("<name> Meadow</name>\r\n<long>abcdef</long>\r\n<next>5</next>\r\n<last>tail");
    char buffer[8] = "unset";
    std::string text;
    // The size counts the terminating zero: " Meadow" fills all 8 bytes and keeps its leading
    // blank. A size of 4 cuts abcdef to abc and still reports success.
    EXPECT_TRUE(file.readString("name", buffer, sizeof buffer));
    EXPECT_STREQ(buffer, " Meadow");
    EXPECT_TRUE(file.readString("long", buffer, 4));
    EXPECT_STREQ(buffer, "abc");
    int next = 0;
    EXPECT_TRUE(file.readInt("next", &next));
    EXPECT_EQ(next, 5);
    // A zero-sized buffer cannot hold even the terminator, so the read fails; a size of 1 gives an
    // empty string.
    EXPECT_FALSE(file.readString("name", buffer, 0));
    EXPECT_TRUE(file.readString("name", buffer, 1));
    EXPECT_STREQ(buffer, "");
    // The value of last has no end tag and runs to the end of the file.
    EXPECT_TRUE(file.readString("last", &text));
    EXPECT_EQ(text, "tail");
    EXPECT_TRUE(file.readString("long", &text));
    EXPECT_EQ(text, "abcdef");
    EXPECT_FALSE(file.readString("missing", &text));
    EXPECT_EQ(text, "abcdef");
}

TEST_F(SettingsFileTest, GroupsAndElementsBoundTheSearch)
{
    openWith("<top>1</top>\r\n"
             "<items>\r\n<10>\r\n<v>10</v>\r\n</10>\r\n<1>\r\n<v>1</v>\r\n</1>\r\n"
             "<3>\r\n<v>3</v>\r\n</3>\r\n<4>\r\n<only4>4</only4>\r\n</4>\r\n</items>\r\n"
             "<empty>\r\n</empty>\r\n<after>2</after>\r\n");
    int value = 0;
    EXPECT_FALSE(file.readElementBegin(0)) << "elements only inside a group";
    EXPECT_FALSE(file.readGroupBegin("nothing"));
    EXPECT_EQ(file.currentMode(), SettingsFile::ModeRead);
    ASSERT_TRUE(file.readGroupBegin("items"));
    EXPECT_FALSE(file.readInt("v", &value)) << "keys only inside an element";
    EXPECT_FALSE(file.readGroupBegin("empty")) << "groups do not nest";

    ASSERT_TRUE(file.readElementBegin(1));
    EXPECT_TRUE(file.readInt("v", &value));
    EXPECT_EQ(value, 1) << "element 1 must not match element 10";
    EXPECT_TRUE(file.readElementEnd());

    ASSERT_TRUE(file.readElementBegin(3));
    EXPECT_FALSE(file.readInt("only4", &value)) << "the element's end tag bounds the search";
    EXPECT_TRUE(file.readInt("v", &value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(file.readElementEnd());

    ASSERT_TRUE(file.readElementBegin(10)) << "an earlier element is found by wrapping";
    EXPECT_TRUE(file.readInt("v", &value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(file.readElementEnd());
    // There is no element 2, so this begin fails and the group stays open for readGroupEnd.
    EXPECT_FALSE(file.readElementBegin(2));
    EXPECT_FALSE(file.readInt("top", &value)) << "top-level keys are outside the group";
    EXPECT_TRUE(file.readGroupEnd());

    ASSERT_TRUE(file.readGroupBegin("empty"));
    EXPECT_FALSE(file.readElementBegin(0));
    EXPECT_TRUE(file.readGroupEnd());
    EXPECT_TRUE(file.readInt("after", &value));
    EXPECT_EQ(value, 2);
    // At the top level the scope is the whole file, group contents included.
    EXPECT_TRUE(file.readInt("only4", &value));
    EXPECT_EQ(value, 4);
}

TEST_F(SettingsFileTest, RefusesOperationsTheModeDoesNotAllow)
{
    int value = 5;
    EXPECT_FALSE(file.readInt("a", &value)) << "closed";
    EXPECT_FALSE(file.writeInt("a", 1)) << "closed";
    EXPECT_FALSE(file.open("settings.txt", 3)) << "only read and write can be opened";
    EXPECT_EQ(file.currentMode(), SettingsFile::ModeClosed);

    openWith("");
    EXPECT_FALSE(file.readInt("a", &value)) << "empty file";
    EXPECT_FALSE(file.readGroupBegin("a"));
    EXPECT_FALSE(file.writeInt("a", 1));
    EXPECT_FALSE(file.writeGroupBegin("a"));
    EXPECT_FALSE(file.readGroupEnd());
    EXPECT_FALSE(file.readElementEnd());
    EXPECT_EQ(value, 5);

    // A failed open leaves the mode at read, yet reads still fail afterwards.
    EXPECT_FALSE(file.open("missing.txt", SettingsFile::ModeRead));
    EXPECT_EQ(file.currentMode(), SettingsFile::ModeRead);
    EXPECT_FALSE(file.readInt("a", &value));
    EXPECT_FALSE(file.open(".", SettingsFile::ModeRead)) << "a folder is no settings file";
}

TEST_F(SettingsFileTest, ReportsWriteErrors)
{
    EXPECT_FALSE(file.open("missing-folder/settings.txt", SettingsFile::ModeWrite));
    EXPECT_FALSE(file.writeInt("a", 1));
    EXPECT_FALSE(file.close());

    // /dev/full opens but fails writes for lack of space. Where it does not exist, the rest of the
    // test is skipped.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fill";
    ASSERT_TRUE(file.open("/dev/full", SettingsFile::ModeWrite));
    // The results of these writes go unchecked. Only close must fail, and errorText must then hold
    // the system's message for a full device.
    file.writeInt("a", 1);
    file.writeGroupBegin("group");
    EXPECT_FALSE(file.close()) << "the full disk is reported when the file is stored";
    EXPECT_EQ(file.errorText(), "No space left on device");
}

TEST_F(SettingsFileTest, ReadsFilesWrittenByTheOriginalPlatform)
{
    ASSERT_TRUE(file.open(QUORVANT_FIXTURES "/data/original_settings.txt", SettingsFile::ModeRead));
    int count = 0;
    float brightness = 0, x = 0, y = 0;
    bool visible = false;
    char name[32] = "";
    EXPECT_TRUE(file.readBool("visible", &visible));
    EXPECT_TRUE(file.readFloat("brightness", &brightness));
    EXPECT_TRUE(file.readInt("count", &count));
    EXPECT_TRUE(file.readString("name", name, sizeof name));
    EXPECT_TRUE(visible);
    EXPECT_FLOAT_EQ(brightness, 1000000.0f);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(name, "Orion Belt");

    ASSERT_TRUE(file.readGroupBegin("stars"));
    // The stars group has no element 0 and no element 3, so only elements 1 and 2 open.
    EXPECT_FALSE(file.readElementBegin(0));
    ASSERT_TRUE(file.readElementBegin(1));
    EXPECT_TRUE(file.readFloat("x", &x));
    EXPECT_TRUE(file.readFloat("y", &y));
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FLOAT_EQ(y, -1.25e-5f);
    EXPECT_TRUE(file.readElementEnd());
    ASSERT_TRUE(file.readElementBegin(2));
    EXPECT_TRUE(file.readFloat("y", &y));
    EXPECT_FLOAT_EQ(y, 4.0f);
    EXPECT_TRUE(file.readElementEnd());
    EXPECT_FALSE(file.readElementBegin(3));
    EXPECT_TRUE(file.readGroupEnd());
}

// A locale whose decimal separator is a comma, as the German one.
struct CommaDecimal : std::numpunct<char>
{
    // Streams created while this locale is global ask this facet for the decimal point, so they
    // would format and parse with a comma.
    char do_decimal_point() const override { return ','; }
};

TEST_F(SettingsFileTest, NumbersIgnoreTheLocale)
{
    // std::locale::global returns the locale it replaces, kept here to restore it. The new locale
    // owns the facet allocated with new.
    const std::locale previous = std::locale::global(std::locale(std::locale(), new CommaDecimal));
    // A null name only queries the C locale. The copy into a string matters because the next
    // setlocale call may overwrite the returned text.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    // Tries two common names for the German C locale. When neither exists, the test still runs
    // under the comma facet and fails only at the final check.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE");
    if (german) {
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }

    ASSERT_TRUE(file.open("settings.txt", SettingsFile::ModeWrite));
    file.writeFloat("fraction", 0.8f);
    file.writeFloat("large", 1234567.0f);
    ASSERT_TRUE(file.close());
    const std::string bytes = readFileBytes("settings.txt");
    float fraction = 0, large = 0;
    ASSERT_TRUE(file.open("settings.txt", SettingsFile::ModeRead));
    EXPECT_TRUE(file.readFloat("fraction", &fraction));
    EXPECT_TRUE(file.readFloat("large", &large));

    // Both locales are restored before the checks, so later tests in the process run under the
    // previous ones.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previous);
    // 1234567 has seven digits, so six significant digits write 1.23457e+06, and the read gives
    // back 1234570. Both values use "." despite the comma locales.
    EXPECT_EQ(bytes, "<fraction>0.8</fraction>\r\n<large>1.23457e+06</large>\r\n");
    EXPECT_FLOAT_EQ(fraction, 0.8f);
    EXPECT_FLOAT_EQ(large, 1234570.0f);
    EXPECT_TRUE(german) << "the German locale is not installed (scripts/install-deps.sh makes it)";
}

} // namespace
