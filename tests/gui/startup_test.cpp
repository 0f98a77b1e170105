// Start-up runs the whole program in this process: each run makes its own application, and a
// script started with that application answers its windows.
#include "gui/startup.h"

#include "d3d9test.h"
#include "data/cornerweighttable.h"
#include "data/log.h"
#include "gui/configgui.h"
#include "gui/quorvantdialog.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

namespace {

// Global because qAddPreRoutine takes a plain function, and startScript reaches the current test's
// script only through this.
std::unique_ptr<WindowScript> script;

void startScript()
{
    // Null between tests, after the fixture's destructor has reset it.
    if (script)
        script->start();
}

// The exact bytes the configuration dialog writes when it is confirmed unchanged. The CRLF line
// ends survive because the files are written and read as binary. The width, height and refresh
// rate match the adapter's single mode.
const std::string engineDefaults =
    "<width>1024</width>\r\n<height>768</height>\r\n<format>22</format>\r\n"
    "<refreshRate>60</refreshRate>\r\n<antialiasing>0</antialiasing>\r\n"
    "<detailTexture>1</detailTexture>\r\n<terrainLOD>2</terrainLOD>\r\n"
    "<heightBasedFog>1</heightBasedFog>\r\n<cloudShading>0</cloudShading>\r\n"
    "<waterReflection>1</waterReflection>\r\n<skyReflection>1</skyReflection>\r\n"
    "<terrainReflection>1</terrainReflection>\r\n<subMeshesReflection>0</subMeshesReflection>\r\n";

std::string guiConfig(int language)
{
    return "<language>" + std::to_string(language) + "</language>\r\n<expert>0</expert>\r\n";
}

// Gives the visible top-level window named quorvantDialog, or null while none is shown, so a step
// waits for it.
QuorvantDialog* mainDialog()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "quorvantDialog" && window->isVisible())
            return qobject_cast<QuorvantDialog*>(window);
    }
    return nullptr;
}

// The main dialog once its start timer has fired.
QWidget* startedMainDialog()
{
    QuorvantDialog* dialog = mainDialog();
    // Null until startTimerId has become -2, so a step using this finder does not act on the
    // dialog too early.
    return dialog && dialog->startTimerId == -2 ? dialog : nullptr;
}

class StartupTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set before any application exists, so every run in this suite draws offscreen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt calls pre-routines from each application's constructor, so every run starts the
        // script made for it.
        qAddPreRoutine(startScript);
    }

    StartupTest()
    {
        // create_directory leaves an existing folder alone.
        for (const char* folder : {"enginefiles", "guifiles", "landscapes"})
            std::filesystem::create_directory(folder);
        AdapterProfile profile;
        profile.description = "Test adapter";
        profile.displayMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
        profile.modeSizes = {{1024, 768}};
        // A single 1024x768 mode at 60 Hz, matching the engine defaults, so Direct3D counts as
        // present.
        d3d9test::setAdapterProfile(profile);
        // Made before run, so the pre-routine finds it when the run's application is constructed.
        script = std::make_unique<WindowScript>();
    }
    ~StartupTest() override
    {
        // Early ends leave the log and the table to the ending process; this one goes on.
        std::unique_ptr<Log>(std::exchange(gLog, nullptr));
        // gLog has just been taken into a temporary unique_ptr, which deletes the log at the end
        // of that statement and leaves gLog null for the next test.
        destroyCornerWeightTable();
        script.reset();
        d3d9test::resetAll();
    }

    static void writeConfiguration(int language)
    {
        // Writing both files makes configurationMissing false, so the run skips the configuration
        // dialog.
        std::ofstream("enginefiles/config.txt", std::ios::binary) << engineDefaults;
        std::ofstream("guifiles/config.txt", std::ios::binary) << guiConfig(language);
    }

    // Runs the program with the arguments after the program name.
    static int run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "quorvant");
        std::vector<char*> argv;
        // argv points into the strings of arguments, which outlive the call. The trailing null
        // follows the C convention and is not counted in argc.
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        return startup::runQuorvant(int(arguments.size()), argv.data());
    }

    static std::string log() { return readFileBytes("quorvant.log"); }

    TemporaryDirectory directory;
};

TEST(StartupArgumentsTest, CommandLineForms)
{
    struct Case
    {
        std::vector<const char*> argv;
        bool hasLandscape;
        const char* name;
        int page;
    };
    // Expected forms are a name and an optional page. The page takes leading digits after blanks
    // ("  4th" gives 4) and keeps a sign. It falls back to 0 without digits and clamps an overflow
    // to the int maximum. More than two arguments count as no landscape.
    const Case cases[] = {
        {{"quorvant"}, false, "", 0},
        {{"quorvant", "hills"}, true, "hills", 0},
        {{"quorvant", "Green valley", "6"}, true, "Green valley", 6},
        {{"quorvant", "hills", "three"}, true, "hills", 0},
        {{"quorvant", "hills", "  4th"}, true, "hills", 4},
        {{"quorvant", "hills", "-2"}, true, "hills", -2},
        {{"quorvant", "hills", "99999999999"}, true, "hills", 2147483647},
        {{"quorvant", "hills", "1", "2"}, false, "", 0},
    };
    for (const Case& c : cases) {
        const auto start = startup::startLandscapeFromArguments(int(c.argv.size()), c.argv.data());
        // Streams the argument count, so a failing case can be told apart.
        ASSERT_EQ(start.has_value(), c.hasLandscape) << c.argv.size();
        if (start) {
            EXPECT_EQ(start->name, c.name);
            EXPECT_EQ(start->page, c.page);
        }
    }
}

TEST_F(StartupTest, LanguageCodeFromTheConfiguration)
{
    // With no GUI file yet the code is "en". Only language 1 gives "de"; out-of-range or missing
    // language values fall back to "en".
    EXPECT_EQ(startup::languageCode(), "en");
    const std::pair<std::string, const char*> cases[] = {{guiConfig(0), "en"},
                                                         {guiConfig(1), "de"},
                                                         {guiConfig(2), "en"},
                                                         {guiConfig(-1), "en"},
                                                         {"<expert>1</expert>\r\n", "en"}};
    for (const auto& [file, code] : cases) {
        std::ofstream("guifiles/config.txt", std::ios::binary) << file;
        EXPECT_EQ(startup::languageCode(), code) << file;
    }
}

TEST_F(StartupTest, ConfigurationCountsAsMissingWhenEitherFileIsNoPlainFile)
{
    EXPECT_TRUE(startup::configurationMissing());
    writeConfiguration(0);
    EXPECT_FALSE(startup::configurationMissing());
    std::filesystem::remove("enginefiles/config.txt");
    // A directory in place of the engine file counts as missing, just like no file.
    std::filesystem::create_directory("enginefiles/config.txt");
    EXPECT_TRUE(startup::configurationMissing());
}

TEST_F(StartupTest, CancelledConfigurationEndsWithoutMainDialog)
{
    bool mainDialogShown = false;
    script->answerModal([](QWidget* window) {
        ASSERT_EQ(window->objectName(), "configGUI");
        qobject_cast<ConfigGUI*>(window)->cancelButton->click();
    });
    // Steps run in order, so this finder is only consulted after the configuration window has been
    // answered. Cancelling should end the run before any main dialog appears.
    script->add([] { return mainDialog(); },
                [&](QWidget* dialog) {
                    mainDialogShown = true;
                    dialog->close();
                });
    EXPECT_EQ(run({}), 0);
    EXPECT_FALSE(mainDialogShown);
    EXPECT_FALSE(std::filesystem::exists("enginefiles/config.txt"));
    EXPECT_FALSE(std::filesystem::exists("guifiles/config.txt"));
    EXPECT_NE(log().find("Log begins"), std::string::npos);
    // A begun but unended log marks the early end that the fixture's destructor cleans up.
    EXPECT_EQ(log().find("Log ends"), std::string::npos);
}

TEST_F(StartupTest, ConfirmedConfigurationWritesBothFilesAndRunsTheMainDialog)
{
    script->answerModal(
        [](QWidget* window) { qobject_cast<ConfigGUI*>(window)->okButton->click(); });
    script->add(startedMainDialog, [](QWidget* dialog) { dialog->close(); });
    EXPECT_EQ(run({}), 0);
    // finished() is true only if both steps ran, that is, the main dialog was reached and closed.
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(readFileBytes("enginefiles/config.txt"), engineDefaults);
    EXPECT_EQ(readFileBytes("guifiles/config.txt"), guiConfig(0));
    EXPECT_NE(log().find("Log ends"), std::string::npos);
}

TEST_F(StartupTest, LanguageSelectsTheTranslationWhenItsFileIsThere)
{
    std::filesystem::create_directory("landscapes/Green valley");
    struct Case
    {
        int language;
        bool translationPresent;
        const char* fileMenu;
        const char* qtCancel; // the toolkit's own button text, as its input dialogs show it
    };
    // The last case shows that the toolkit's own texts follow the language even without the
    // program's translation file, while the program's menu stays English.
    const Case cases[] = {{0, true, "&File", "Cancel"},
                          {1, true, "&Datei", "Abbrechen"},
                          {2, true, "&File", "Cancel"},
                          {1, false, "&File", "Abbrechen"}};
    for (const Case& c : cases) {
        writeConfiguration(c.language);
        // copy_file fails when the target exists, so each case first removes any earlier
        // translation file.
        std::filesystem::remove("quorvant_de.qm");
        if (c.translationPresent)
            std::filesystem::copy_file(QUORVANT_TRANSLATION, "quorvant_de.qm");
        // A fresh script per case, since the last one's steps are used up and the pre-routine
        // starts whatever script is current.
        script = std::make_unique<WindowScript>();
        ScriptedDialogs dialogs; // the 3D page finds no engine files and says so
        QString fileMenu;
        QString qtCancel;
        QString landscape;
        int page = -1;
        script->add(startedMainDialog, [&](QWidget* window) {
            auto* dialog = qobject_cast<QuorvantDialog*>(window);
            fileMenu = dialog->menuBar->actions().at(0)->text();
            // Read while the run's application is alive, so it reflects the translators that run
            // loaded.
            qtCancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
            landscape = dialog->landscapeName;
            page = dialog->tabContainer->currentIndex();
            dialog->exitClicked();
        });
        // The application takes its own style option out before the landscape is read.
        EXPECT_EQ(run({"-style", "fusion", "Green valley", "6"}), 0);
        EXPECT_EQ(fileMenu, c.fileMenu) << c.language;
        EXPECT_EQ(qtCancel, c.qtCancel) << c.language;
        EXPECT_EQ(landscape, "Green valley");
        EXPECT_EQ(page, 6);
        EXPECT_EQ(dialogs.messages.size(), 1); // in the language of the case
    }
}

TEST_F(StartupTest, WithoutDirect3DTheMessageEndsTheProgram)
{
    // An empty adapter profile makes Direct3D unavailable. The only window is then the message
    // box, and the run returns 0 without ending the log.
    d3d9test::setAdapterProfile(AdapterProfile{});
    writeConfiguration(0);
    QString text;
    script->answerModal([&](QWidget* box) {
        text = static_cast<QMessageBox*>(box)->text();
        WindowScript::accept(box);
    });
    EXPECT_EQ(run({}), 0);
    EXPECT_EQ(text, "Quorvant needs DirectX 9.0c or better!\nPlease install it and try again.");
    EXPECT_NE(log().find("Log begins"), std::string::npos);
    EXPECT_EQ(log().find("Log ends"), std::string::npos);
}

} // namespace
