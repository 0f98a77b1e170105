/*
 * Tests for the configuration dialog. A fake Direct3D adapter profile fixes which display modes
 * and multisample types the dialog offers. Stored settings are planted as text files under
 * enginefiles and guifiles. The dialog is then shown and driven through its own widgets. The files
 * it writes on OK are compared byte for byte with texts built by engineFile and guiFile, so every
 * key's order and CRLF line ends are checked along with its value.
 */
#include "gui/configgui.h"

#include "d3d9test.h"
#include "filetree.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One adapter with two mode sizes and 2x and 4x multisampling. The X8R8G8B8 display mode is what
// the dialog preselects when no file exists.
AdapterProfile testProfile()
{
    AdapterProfile profile;
    profile.description = "Test adapter";
    profile.displayMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    profile.modeSizes = {{800, 600}, {1024, 768}};
    profile.multiSampleTypes = {D3DMULTISAMPLE_TYPE(2), D3DMULTISAMPLE_TYPE(4)};
    return profile;
}

// Builds the engine config text in the key order the dialog writes. switches holds one '0' or '1'
// character each for detailTexture, heightBasedFog, cloudShading and waterReflection, and
// reflection holds them for sky, terrain and sub-mesh reflection. For example, "1101" and "110"
// give detailTexture 1, heightBasedFog 1, cloudShading 0, waterReflection 1, skyReflection 1,
// terrainReflection 1 and subMeshesReflection 0. The refresh rate is always written as 60.
std::string engineFile(int width, int height, int format, int antialiasing, int terrainLOD,
                       const char* switches, const char* reflection)
{
    const char* names[] = {"detailTexture", "heightBasedFog", "cloudShading", "waterReflection"};
    std::string text = "<width>" + std::to_string(width) + "</width>\r\n<height>" +
                       std::to_string(height) + "</height>\r\n<format>" + std::to_string(format) +
                       "</format>\r\n<refreshRate>60</refreshRate>\r\n<antialiasing>" +
                       std::to_string(antialiasing) + "</antialiasing>\r\n";
    auto flag = [&](const char* key, char value) {
        text += std::string("<") + key + ">" + value + "</" + key + ">\r\n";
    };
    // terrainLOD sits between detailTexture and the other switches, so the first flag is written
    // apart from the loop.
    flag(names[0], switches[0]);
    text += "<terrainLOD>" + std::to_string(terrainLOD) + "</terrainLOD>\r\n";
    for (int i = 1; i < 4; ++i)
        flag(names[i], switches[i]);
    flag("skyReflection", reflection[0]);
    flag("terrainReflection", reflection[1]);
    flag("subMeshesReflection", reflection[2]);
    return text;
}

// The expert flag is written as the character 1 or 0, each line ending in CRLF.
std::string guiFile(int language, bool expert)
{
    return "<language>" + std::to_string(language) + "</language>\r\n<expert>" +
           (expert ? "1" : "0") + "</expert>\r\n";
}

class ConfigGUITest : public testing::Test
{
protected:
    // The directory member is built before this body runs, so both folders are made after it
    // exists. Each test then starts with empty config folders and the test adapter profile.
    ConfigGUITest()
    {
        std::filesystem::create_directory("enginefiles");
        std::filesystem::create_directory("guifiles");
        d3d9test::setAdapterProfile(testProfile());
    }
    // Clears the adapter profile, so a profile changed by one test cannot leak into the next.
    ~ConfigGUITest() override { d3d9test::resetAll(); }

    std::string engineConfig() const { return readFileBytes("enginefiles/config.txt"); }
    std::string guiConfig() const { return readFileBytes("guifiles/config.txt"); }

    TemporaryDirectory directory;
};

// Each case needs the named ordering to decide. Case 1 picks index 0 because 1280+512 equals the
// wanted 1024+768 = 1792, while 800+600 is only 1400; case 2 is the same pair in reverse order.
// Case 4 picks 75 Hz because it is 5 from the wanted 70, against 10 for 60 Hz. Case 5 shows that
// of two equal modes the first is kept. Case 0 shows that an empty list gives -1.
TEST(ConfigGUIClosestModeTest, PicksBySizeSumThenFormatThenRefreshRate)
{
    struct Case
    {
        std::vector<D3DDISPLAYMODE> modes;
        D3DDISPLAYMODE wanted;
        int expected;
    };
    const std::vector<Case> cases = {
        {{}, {1024, 768, 60, D3DFMT_X8R8G8B8}, -1},
        {{{1280, 512, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}},
         {1024, 768, 60, D3DFMT_X8R8G8B8},
         0},
        {{{800, 600, 60, D3DFMT_X8R8G8B8}, {1280, 512, 60, D3DFMT_X8R8G8B8}},
         {1024, 768, 60, D3DFMT_X8R8G8B8},
         1},
        {{{1024, 768, 60, D3DFMT_X1R5G5B5}, {1024, 768, 60, D3DFMT_R5G6B5}},
         {1024, 768, 60, D3DFMT_X8R8G8B8},
         1},
        {{{1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 75, D3DFMT_X8R8G8B8}},
         {1024, 768, 70, D3DFMT_X8R8G8B8},
         1},
        {{{1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}},
         {1024, 768, 60, D3DFMT_X8R8G8B8},
         0},
    };
    // The case index is streamed into the failure message, so a failing row can be told apart from
    // the others.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ConfigGUI::closestDisplayMode(cases[i].modes, cases[i].wanted), cases[i].expected)
            << "case " << i;
}

TEST_F(ConfigGUITest, WithoutFilesOkWritesTheStartValues)
{
    // cancelled is true from the start and only turns false once OK is clicked.
    ConfigGUI dialog(nullptr, "configGUI", true);
    dialog.show();
    EXPECT_TRUE(dialog.cancelled);
    EXPECT_EQ(dialog.type->text(), "Test adapter");
    // Two sizes in each of the three formats, 16-bit formats first.
    ASSERT_EQ(dialog.resolution->count(), 6);
    EXPECT_EQ(dialog.resolution->itemText(0), "800x600px 16bit 60hz");
    EXPECT_EQ(dialog.resolution->currentText(), "1024x768px 32bit 60hz");
    // One item for "disabled" plus one for each of the profile's two multisample types.
    EXPECT_EQ(dialog.antialiasing->count(), 3);
    EXPECT_EQ(dialog.antialiasing->itemText(2), "4x");

    dialog.okButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.cancelled);
    EXPECT_FALSE(dialog.restartNeeded);
    // With no files present, OK writes the preselected 1024x768 32-bit mode, antialiasing 0,
    // terrain LOD 2 and the switch defaults "1101"/"110". A change of language or expert mode is
    // what the restart check looks at, and nothing stored differed here.
    EXPECT_EQ(engineConfig(), engineFile(1024, 768, 22, 0, 2, "1101", "110"));
    EXPECT_EQ(guiConfig(), guiFile(0, false));
}

// Each stored file must round-trip unchanged through show and OK, which checks that every key is
// both read and written. It also checks that no restart is requested when nothing changed.
TEST_F(ConfigGUITest, EveryStoredValueIsShownAndWrittenBackUnchanged)
{
    struct Case
    {
        std::string engine;
        std::string gui;
    };
    const std::vector<Case> cases = {
        {engineFile(800, 600, 23, 4, 0, "0010", "100"), guiFile(1, true)},
        {engineFile(1024, 768, 24, 2, 3, "1110", "110"), guiFile(0, false)},
        {engineFile(800, 600, 22, 0, 1, "0101", "111"), guiFile(1, false)},
    };
    for (const Case& stored : cases) {
        writeFile("enginefiles/config.txt", stored.engine);
        writeFile("guifiles/config.txt", stored.gui);
        ConfigGUI dialog;
        dialog.show();
        dialog.okButton->click();
        EXPECT_EQ(engineConfig(), stored.engine);
        EXPECT_EQ(guiConfig(), stored.gui);
        EXPECT_FALSE(dialog.restartNeeded);
    }
}

// Index 0 is 800x600 16-bit and antialiasing index 2 is 4x. If showing the restored window
// reloaded the stored values, OK would write the defaults instead of 800, 600, 4.
TEST_F(ConfigGUITest, MinimisingAndRestoringKeepsWhatOkWrites)
{
    ConfigGUI dialog;
    dialog.show();
    dialog.resolution->setCurrentIndex(0);
    dialog.antialiasing->setCurrentIndex(2);
    // The window system hides and shows the dialog with spontaneous events.
    dialog.showMinimized();
    QCoreApplication::processEvents();
    dialog.showNormal();
    QCoreApplication::processEvents();
    dialog.okButton->click();
    EXPECT_EQ(engineConfig(), engineFile(800, 600, 23, 4, 2, "1101", "110"));
}

// Per the table, a set sub-mesh key selects choice 2, else a set terrain key selects 1, else sky
// alone selects 0. No key set also gives 1. OK then writes the chosen preset, so "101" comes back
// as "111".
TEST_F(ConfigGUITest, ReflectionKeysReadBackAsOneChoice)
{
    struct Case
    {
        const char* keys; // sky, terrain, sub-meshes
        int choice;
        const char* written;
    };
    const Case cases[] = {{"100", 0, "100"}, {"110", 1, "110"}, {"111", 2, "111"},
                          {"000", 1, "110"}, {"001", 2, "111"}, {"101", 2, "111"},
                          {"010", 1, "110"}};
    for (const Case& c : cases) {
        writeFile("enginefiles/config.txt", engineFile(1024, 768, 22, 0, 2, "1101", c.keys));
        ConfigGUI dialog;
        dialog.show();
        EXPECT_EQ(dialog.seaReflectionButtons->checkedId(), c.choice) << c.keys;
        dialog.okButton->click();
        EXPECT_EQ(engineConfig(), engineFile(1024, 768, 22, 0, 2, "1101", c.written)) << c.keys;
    }
}

// Antialiasing 9, terrain LOD 7 and language 5 all lie outside what the dialog offers, so the
// defaults are selected and written. The language goes from 5 to 0, which is why restartNeeded
// turns true.
TEST_F(ConfigGUITest, OutOfRangeValuesSelectDefaults)
{
    writeFile("enginefiles/config.txt", engineFile(1024, 768, 22, 9, 7, "1101", "110"));
    writeFile("guifiles/config.txt", guiFile(5, false));
    ConfigGUI dialog;
    dialog.show();
    EXPECT_EQ(dialog.antialiasing->currentText(), "disabled");
    EXPECT_EQ(dialog.terrainLODButtons->checkedId(), 2);
    EXPECT_EQ(dialog.language->currentIndex(), 0);
    dialog.okButton->click();
    EXPECT_EQ(engineConfig(), engineFile(1024, 768, 22, 0, 2, "1101", "110"));
    EXPECT_EQ(guiConfig(), guiFile(0, false));
    EXPECT_TRUE(dialog.restartNeeded);
}

TEST_F(ConfigGUITest, RestartIsNeededOnlyForLanguageOrExpertChanges)
{
    struct Case
    {
        std::function<void(ConfigGUI&)> change;
        bool restart;
    };
    const Case cases[] = {
        {[](ConfigGUI& d) { d.antialiasing->setCurrentIndex(1); }, false},
        {[](ConfigGUI& d) { d.resolution->setCurrentIndex(0); }, false},
        {[](ConfigGUI& d) { d.language->setCurrentIndex(1); }, true},
        {[](ConfigGUI& d) { d.expert->setChecked(true); }, true},
    };
    // Each case starts from language 0 without expert mode.
    writeFile("guifiles/config.txt", guiFile(0, false));
    for (const Case& c : cases) {
        ConfigGUI dialog;
        dialog.show();
        c.change(dialog);
        dialog.okButton->click();
        EXPECT_EQ(dialog.restartNeeded, c.restart);
        // OK wrote the changed values, so the file is reset before the next dialog reads it.
        writeFile("guifiles/config.txt", guiFile(0, false));
    }
}

TEST_F(ConfigGUITest, CancelWritesNothing)
{
    ConfigGUI dialog;
    dialog.show();
    dialog.cancelButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.cancelled);
    // Neither config file may exist, so nothing was written, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists("enginefiles/config.txt"));
    EXPECT_FALSE(std::filesystem::exists("guifiles/config.txt"));
}

TEST_F(ConfigGUITest, MissingFeaturesForceAndDisableTheirSwitches)
{
    // Without A8 textures and with shader version 1.1, cloud shading is forced on and fog forced
    // off, and both are greyed out. The written switches "1011" show that the forced values reach
    // the file.
    AdapterProfile profile = testProfile();
    profile.a8Texture = false;
    profile.pixelShaderVersion = D3DPS_VERSION(1, 1);
    profile.vertexShaderVersion = D3DVS_VERSION(1, 1);
    d3d9test::setAdapterProfile(profile);
    {
        ConfigGUI dialog;
        dialog.show();
        EXPECT_TRUE(dialog.cloudShading->isChecked());
        EXPECT_FALSE(dialog.cloudShading->isEnabled());
        EXPECT_FALSE(dialog.fog->isChecked());
        EXPECT_FALSE(dialog.fog->isEnabled());
        EXPECT_TRUE(dialog.waterReflection->isEnabled());
        EXPECT_TRUE(dialog.seaReflectionGroup->isEnabled());
        dialog.okButton->click();
        EXPECT_EQ(engineConfig(), engineFile(1024, 768, 22, 0, 2, "1011", "110"));
    }
    // Bump environment mapping is taken away as well, which switches water reflection off and
    // greys out the reflection group.
    profile.bumpEnvMap = false;
    d3d9test::setAdapterProfile(profile);
    ConfigGUI dialog;
    dialog.show();
    EXPECT_FALSE(dialog.waterReflection->isChecked());
    EXPECT_FALSE(dialog.waterReflection->isEnabled());
    EXPECT_FALSE(dialog.seaReflectionGroup->isEnabled());
}

TEST_F(ConfigGUITest, WaterReflectionSwitchEnablesTheReflectionGroup)
{
    ConfigGUI dialog;
    dialog.show();
    dialog.waterReflection->setChecked(false);
    EXPECT_FALSE(dialog.seaReflectionGroup->isEnabled());
    dialog.waterReflection->setChecked(true);
    EXPECT_TRUE(dialog.seaReflectionGroup->isEnabled());
}

TEST_F(ConfigGUITest, PickingA16BitModeShowsTheFogNote)
{
    ConfigGUI dialog;
    dialog.show();
    QStringList shown;
    WindowScript script;
    // Every modal box is recorded and accepted, so the test goes on without a user.
    script.answerModal([&](QWidget* box) {
        shown << static_cast<QMessageBox*>(box)->text();
        WindowScript::accept(box);
    });
    script.start();
    // Index 4 lies among the 32-bit modes and must raise no note, so exactly one text is expected,
    // from the 16-bit index 1.
    emit dialog.resolution->activated(4); // 32 bit: no note
    emit dialog.resolution->activated(1); // 16 bit
    ASSERT_TRUE(waitFor([&] { return script.finished(); }));
    EXPECT_EQ(shown, QStringList{"Height based fog will only be visible at 32bit color depth."});
}

TEST_F(ConfigGUITest, WithoutDisplayModesTheDialogClosesUnconfirmed)
{
    AdapterProfile profile = testProfile();
    profile.modeSizes.clear();
    d3d9test::setAdapterProfile(profile);
    QString shown;
    // The script is started before the dialog is built because exec blocks while the error box is
    // modal, and the script has to accept that box.
    WindowScript script;
    script.answerModal([&](QWidget* box) {
        shown = static_cast<QMessageBox*>(box)->text();
        WindowScript::accept(box);
    });
    script.start();
    ConfigGUI dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(shown, "Can't find a display mode!");
    EXPECT_TRUE(dialog.cancelled);
    EXPECT_FALSE(std::filesystem::exists("enginefiles/config.txt"));
}

} // namespace
