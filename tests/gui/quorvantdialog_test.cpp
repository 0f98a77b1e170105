/*
 * Tests QuorvantDialog by driving it as a user would and then checking its members. The areas
 * covered are opening landscapes by name and page, the File menu's landscape manager, the delayed
 * start landscape, restart on a language change, the help dialogs and how failed saves are
 * reported. The fixture builds a landscape folder layout with relative paths and sets a fake
 * Direct3D adapter profile. Modal windows are answered in order by WindowScript callbacks, and
 * ScriptedDialogs collects message boxes as text. Some tests call the dialog's slots directly
 * rather than clicking the widgets.
 */
#include "gui/quorvantdialog.h"

#include "d3d9test.h"
#include "data/atomicfilewriter.h"
#include "engine/recordinglog.h"
#include "gui/configgui.h"
#include "gui/loadgui.h"
#include "gui/previewgui.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Records the new start instead of replacing the test process.
class RestartRecorder : public QuorvantDialog
{
public:
    // One argument list per replaceProcess call, in call order, so a test can check both how many
    // restarts were requested and what each one passed.
    std::vector<std::vector<std::string>> restarts;

protected:
    // Records the arguments instead of replacing the process, so the test keeps running after a
    // restart is requested.
    void replaceProcess(const std::vector<std::string>& arguments) override
    {
        restarts.push_back(arguments);
    }
};

class QuorvantDialogTest : public testing::Test
{
protected:
    // The layout covers the rejection cases: two real landscape folders, a folder named with a
    // leading dash, a plain file inside landscapes, and an "outside" sibling for path-escape
    // names. The adapter offers a single 1024x768 mode.
    QuorvantDialogTest()
    {
        for (const char* folder : {"enginefiles", "guifiles", "landscapes",
                                   "landscapes/Green valley", "landscapes/hills"})
            std::filesystem::create_directory(folder);
        std::filesystem::create_directory("outside");
        std::filesystem::create_directory("landscapes/-hills");
        std::ofstream("landscapes/plain file") << "not a folder";
        AdapterProfile profile;
        profile.description = "Test adapter";
        profile.displayMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
        profile.modeSizes = {{1024, 768}};
        d3d9test::setAdapterProfile(profile);
    }
    // Clears the fake adapter state so the next test starts from its own profile.
    ~QuorvantDialogTest() override { d3d9test::resetAll(); }

    // Declared before dialogs and built before the constructor body runs, so the folders are
    // created after this member exists.
    TemporaryDirectory directory;
    // The 3D page reports the missing engine files of the test landscapes here.
    ScriptedDialogs dialogs;
};

// Checks that only a plain name of an existing landscape folder, together with a page that is not
// negative, opens. A failed attempt also closes the landscape that was open before it.
TEST_F(QuorvantDialogTest, LoadLandscapeOpensOnlyExistingFolders)
{
    struct Case
    {
        QString name;
        int page;
        bool opens;
    };
    // For example, "../landscapes/hills" and "-hills" both name folders that exist, yet loading
    // them must fail.
    const Case cases[] = {
        {"hills", 3, true},
        {"Green valley", 6, true},
        {"missing", 0, false},
        {"plain file", 0, false},
        {"", 0, false},
        {QString(), 0, false},
        {"hills", -1, false},
        {"../outside", 0, false},
        {"../landscapes/hills", 0, false},
        {"-hills", 0, false},
    };
    QuorvantDialog dialog;
    dialog.show();
    for (const Case& c : cases) {
        // Every case starts with another landscape open.
        ASSERT_TRUE(dialog.loadLandscape("Green valley", 1));
        EXPECT_EQ(dialog.loadLandscape(c.name, c.page), c.opens) << c.name.toStdString();
        if (c.opens) {
            EXPECT_EQ(dialog.landscapeName, c.name);
            // The stored path is the name joined to "./landscapes/", for example
            // "./landscapes/Green valley".
            EXPECT_EQ(dialog.landscapePath, "./landscapes/" + c.name);
            EXPECT_EQ(dialog.tabContainer->currentIndex(), c.page);
            EXPECT_TRUE(dialog.tabContainer->isVisible());
        } else {
            // After a refusal no landscape stays open, not even "Green valley" from the line
            // above.
            EXPECT_TRUE(dialog.landscapeName.isEmpty());
            EXPECT_TRUE(dialog.landscapePath.isEmpty());
        }
    }
}

TEST_F(QuorvantDialogTest, ThreeDPageKnowsTheOpenedLandscapeWhenItIsShown)
{
    QuorvantDialog dialog;
    dialog.show();
    // The preview container is a fixed 500x460 box at (10,10) inside the preview page.
    EXPECT_EQ(dialog.previewContainer->parentWidget(), dialog.preview);
    EXPECT_EQ(dialog.previewContainer->geometry(), QRect(10, 10, 500, 460));
    EXPECT_EQ(dialog.previewContainer->sizePolicy(),
              QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    // Neither test landscape has a heightmap, so each load onto page 6 should produce exactly this
    // one message.
    const QString noHeightmap = "information: No heightmap is available!\nPlease generate a "
                                "heightmap at \"Topography\" first.";
    for (const char* name : {"hills", "Green valley"}) {
        // Cleared per name so that messages from the earlier load are not counted again.
        dialogs.messages.clear();
        ASSERT_TRUE(dialog.loadLandscape(name, 6));
        // The page's show event checked the new landscape and made its folders.
        EXPECT_EQ(dialogs.messages, QStringList{noHeightmap});
        EXPECT_TRUE(std::filesystem::is_directory(std::string("landscapes/") + name +
                                                  "/engine/cloudlayer"));
    }
}

// Answers the landscape manager: selects the landscape (none: closes it) and presses Edit.
void answerManager(WindowScript& script, const QString& landscape, bool* tabsWereHidden)
{
    // The lambda captures by value, so it keeps its own copy of the name and of the flag pointer;
    // the caller's bool must outlive the script.
    script.answerModal([=](QWidget* window) {
        auto* manager = qobject_cast<LoadGUI*>(window);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->objectName(), "loadGUI");
        EXPECT_TRUE(manager->windowFlags() & Qt::WindowContextHelpButtonHint);
        // The manager must be parented to the QuorvantDialog so the test can reach back and
        // inspect its tabs.
        auto* dialog = qobject_cast<QuorvantDialog*>(manager->parentWidget());
        ASSERT_NE(dialog, nullptr);
        *tabsWereHidden = !dialog->tabContainer->isVisible();
        if (landscape.isEmpty()) {
            manager->reject();
            return;
        }
        // The name must match exactly one list entry; otherwise the callback stops before pressing
        // Edit.
        const auto items = manager->landscapesList->findItems(landscape, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        manager->landscapesList->setCurrentItem(items.front());
        manager->editButton->click();
    });
    script.start();
}

TEST_F(QuorvantDialogTest, FileMenuManagesLandscapesAndOpensTheChosenOne)
{
    QuorvantDialog dialog;
    dialog.show();
    // The first menu-bar entry is the File menu, which must have four actions with "Manage
    // landscapes" first.
    const QList<QAction*> fileItems = dialog.menuBar->actions().first()->menu()->actions();
    ASSERT_EQ(fileItems.size(), 4);
    EXPECT_EQ(fileItems[0]->text(), "&Manage landscapes");

    ASSERT_TRUE(dialog.loadLandscape("hills", 2));
    bool tabsWereHidden = false;
    WindowScript choose;
    answerManager(choose, "Green valley", &tabsWereHidden);
    fileItems[0]->trigger();
    ASSERT_TRUE(choose.finished());
    // The open landscape's page stored its settings before the manager could rename it.
    EXPECT_TRUE(tabsWereHidden);
    EXPECT_EQ(dialog.landscapeName, "Green valley");
    // A landscape chosen in the manager always opens on page 0, even though page 2 was current
    // before.
    EXPECT_EQ(dialog.tabContainer->currentIndex(), 0);
    EXPECT_TRUE(dialog.tabContainer->isVisible());

    WindowScript close;
    answerManager(close, QString(), &tabsWereHidden);
    // Calls the slot directly, just as the action does; rejecting the manager leaves no landscape
    // open.
    dialog.selectLandscapeClicked();
    ASSERT_TRUE(close.finished());
    EXPECT_TRUE(dialog.landscapeName.isEmpty());
    EXPECT_TRUE(dialog.landscapePath.isEmpty());
    EXPECT_FALSE(dialog.tabContainer->isVisible());
}

TEST_F(QuorvantDialogTest, MissingStartLandscapeRunsTheManager)
{
    QuorvantDialog dialog;
    dialog.setStartLandscape("missing", 3);
    bool tabsWereHidden = false;
    WindowScript script;
    answerManager(script, "hills", &tabsWereHidden);
    dialog.show();
    // startTimerId goes from -1 after setStartLandscape, to a positive timer id after the first
    // show, to -2 once the timer has fired. Here the firing finds "missing" absent and runs the
    // manager instead.
    ASSERT_TRUE(waitFor([&] { return script.finished() && dialog.startTimerId == -2; }));
    ASSERT_TRUE(waitFor([&] { return dialog.landscapeName == "hills"; }));
    EXPECT_EQ(dialog.tabContainer->currentIndex(), 0);
}

TEST_F(QuorvantDialogTest, TabsStayHiddenUntilALandscapeOpens)
{
    QuorvantDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.tabContainer->isVisible());
    EXPECT_EQ(dialog.tabContainer->count(), 7);
    EXPECT_EQ(dialog.tabContainer->tabText(6), "3D");
}

TEST_F(QuorvantDialogTest, StartLandscapeOpensAboutOneSecondAfterTheFirstShow)
{
    QuorvantDialog dialog;
    dialog.setStartLandscape("Green valley", 6);
    EXPECT_EQ(dialog.startTimerId, -1);
    dialog.show();
    // Showing the dialog only starts the timer, so no landscape is open yet.
    EXPECT_GT(dialog.startTimerId, 0);
    EXPECT_TRUE(dialog.landscapeName.isEmpty());
    ASSERT_TRUE(waitFor([&] { return dialog.startTimerId == -2; }));
    EXPECT_EQ(dialog.landscapeName, "Green valley");
    EXPECT_EQ(dialog.tabContainer->currentIndex(), 6);
    EXPECT_TRUE(dialog.tabContainer->isVisible());
}

TEST_F(QuorvantDialogTest, RestartArgumentsPassTheNameWhole)
{
    using Arguments = std::vector<std::string>;
    // The restart list is a single space, the whole name as one element and the page in decimal,
    // for example {" ", "Green valley", "4"}.
    EXPECT_EQ(QuorvantDialog::restartArguments("Green valley", 4),
              (Arguments{" ", "Green valley", "4"}));
    EXPECT_EQ(QuorvantDialog::restartArguments("", 0), (Arguments{" ", "", "0"}));
    // Non-ASCII names are passed as UTF-8 bytes.
    EXPECT_EQ(QuorvantDialog::restartArguments(QString::fromUtf8("Grüne Au"), 2),
              (Arguments{" ",
                         "Gr\xc3\xbc"
                         "ne Au",
                         "2"}));
}

TEST_F(QuorvantDialogTest, LanguageChangeRestartsOnTheOpenLandscapeAndTab)
{
    struct Case
    {
        std::function<void(ConfigGUI&)> change;
        bool restart;
    };
    const Case cases[] = {
        {[](ConfigGUI& config) { config.language->setCurrentIndex(1); }, true},
        {[](ConfigGUI& config) { config.antialiasing->setCurrentIndex(0); }, false},
    };
    for (const Case& c : cases) {
        // Rewritten before each case so that the language starts at index 0 and the first case's
        // switch to index 1 is a real change.
        std::ofstream("guifiles/config.txt", std::ios::binary)
            << "<language>0</language>\r\n<expert>0</expert>\r\n";
        // A fresh recorder for each case, so restarts holds only this case's requests.
        RestartRecorder dialog;
        dialog.show();
        ASSERT_TRUE(dialog.loadLandscape("Green valley", 4));
        WindowScript script;
        script.answerModal([&](QWidget* window) {
            auto* config = qobject_cast<ConfigGUI*>(window);
            ASSERT_NE(config, nullptr);
            EXPECT_EQ(config->objectName(), "configGUI");
            c.change(*config);
            config->okButton->click();
        });
        script.start();
        dialog.configClicked();
        ASSERT_TRUE(script.finished());
        if (c.restart) {
            ASSERT_EQ(dialog.restarts.size(), 1u);
            // The restart reopens the landscape that was open and its current tab, 4.
            EXPECT_EQ(dialog.restarts[0], (std::vector<std::string>{" ", "Green valley", "4"}));
            // The tabs are hidden once the restart is requested, while an antialiasing change
            // leaves them visible.
            EXPECT_FALSE(dialog.tabContainer->isVisible());
        } else {
            EXPECT_TRUE(dialog.restarts.empty());
            EXPECT_TRUE(dialog.tabContainer->isVisible());
        }
    }
}

TEST_F(QuorvantDialogTest, MissingHelpPageShowsTheErrorBox)
{
    QuorvantDialog dialog;
    dialog.show();
    QString title;
    QString text;
    WindowScript script;
    script.answerModal([&](QWidget* box) {
        title = box->windowTitle();
        // Assumes that the modal window shown by manualClicked is a QMessageBox.
        text = static_cast<QMessageBox*>(box)->text();
        WindowScript::accept(box);
    });
    script.start();
    dialog.manualClicked();
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "Unable to open a web browser. Ensure that you have a web browser installed.");
}

TEST_F(QuorvantDialogTest, HelpMenuShowsTheAboutAndKeyDialogs)
{
    QuorvantDialog dialog;
    dialog.show();
    QStringList shown;
    WindowScript script;
    // Two answers are queued and used in order: the first for infoClicked and the second for
    // keys3DModeClicked.
    for (int i = 0; i < 2; ++i) {
        script.answerModal([&](QWidget* window) {
            shown << window->objectName();
            // Unlike the landscape manager, these two windows must not carry the context-help
            // button.
            EXPECT_FALSE(window->windowFlags() & Qt::WindowContextHelpButtonHint);
            WindowScript::accept(window);
        });
    }
    script.start();
    dialog.infoClicked();
    dialog.keys3DModeClicked();
    EXPECT_EQ(shown, (QStringList{"infoGUI", "keys3DMode"}));
}

TEST_F(QuorvantDialogTest, AFailedSaveIsToldOnLeavingThePageAndOnlyLoggedOnTheWayOut)
{
    RecordingLog log;
    QuorvantDialog dialog;
    dialog.show();
    ASSERT_TRUE(dialog.loadLandscape("hills", 0));
    const auto saveBoxes = [&] { return dialogs.messages.filter("Can't save"); };
    // A fault at the Rename stage makes each save fail, which the dialog reports as "Input/output
    // error".
    const AtomicFileWriter::Fault fullDisk{AtomicFileWriter::Stage::Rename};

    AtomicFileWriter::injectFault(fullDisk);
    // Minimising saves the open landscape while the fault is active, but it shows no box yet.
    dialog.showMinimized();
    AtomicFileWriter::injectFault(std::nullopt);
    EXPECT_TRUE(saveBoxes().isEmpty());
    dialog.showNormal();
    // The box over the page comes when the user leaves it, with the minimisation's failures.
    dialog.tabContainer->setCurrentWidget(dialog.texture);
    const QStringList told = saveBoxes();
    ASSERT_EQ(told.size(), 1) << dialogs.messages.join("; ").toStdString();
    EXPECT_TRUE(told[0].contains("./landscapes/hills/topografie.txt: Input/output error\n"
                                 "./landscapes/hills/engine/heightmap.txt: Input/output error"))
        << told[0].toStdString();

    dialog.tabContainer->setCurrentWidget(dialog.topografie);
    AtomicFileWriter::injectFault(fullDisk);
    // Escape on the page closes the dialog, which saves again under the fault. That failure is
    // logged only, so the list of boxes stays as it was.
    QTest::keyClick(dialog.tabContainer->currentWidget(), Qt::Key_Escape);
    AtomicFileWriter::injectFault(std::nullopt);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(saveBoxes(), told);
    // Logged by the minimisation's save and by the last one.
    EXPECT_EQ(log.count({"Can't save ./landscapes/hills/topografie.txt: Input/output error", 20}),
              2);
}

} // namespace
