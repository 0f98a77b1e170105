/*
 * Drives the landscape chooser dialog through its public slots against real folders under a
 * temporary directory, with ScriptedDialogs answering its message, text and confirmation boxes.
 * Tests queue replies in textAnswers or confirmAnswer and read back what was asked in
 * textQuestions, confirmQuestions and messages. The fixture writes an Alps landscape with files
 * and folders plus an empty hills folder, and a test then shows the dialog. The helpers listed,
 * current and select read and set the list widget. The tests check that name questions refuse what
 * cannot be one landscape folder, that failures are reported, and that the preview and the chosen
 * landscape follow the selection.
 */
#include "gui/loadgui.h"

#include "filetree.h"
#include "gui/namecheck.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include "data/image.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Notice texts as the dialog shows them; expectations prefix each with the box kind, as in
// "information: ", the form in which ScriptedDialogs records them.
const QString selectFirst = "Please select an item in the list first!";
const QString emptyName = "You must enter a name";
const QString existingName = "Directory already exists!\nPlease choose another name.";

class LoadGUITest : public testing::Test
{
protected:
    // Members are built before this body runs, so manager already exists when these files are
    // written. The tests therefore rely on the list being read from disk when the dialog is shown.
    LoadGUITest()
    {
        writeFile("landscapes/Alps/topografie.txt", "<size>2</size>\r\n");
        writeFile("landscapes/Alps/engine/heightmap.txt", "heights");
        writeFile("landscapes/Alps/engine/objects/tree/settings.txt", "tree");
        fs::create_directories("landscapes/Alps/engine/cloudlayer");
        fs::create_directories("landscapes/hills");
    }

    QStringList listed() const
    {
        QStringList names;
        for (int row = 0; row < manager.landscapesList->count(); ++row)
            names << manager.landscapesList->item(row)->text();
        return names;
    }

    QString current() const
    {
        const QListWidgetItem* item = manager.landscapesList->currentItem();
        return item ? item->text() : QString();
    }

    // Exactly one exact match is required, so a missing or repeated name fails here; a failed
    // ASSERT in a void helper returns only from the helper, not from the test.
    void select(const QString& name)
    {
        const QList<QListWidgetItem*> items =
            manager.landscapesList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        manager.landscapesList->setCurrentItem(items.front());
    }

    // Declared in this order so the temporary directory is made before the scripted boxes and the
    // dialog, and is torn down after them; dialogs also outlives manager.
    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
    LoadGUI manager;
};

TEST_F(LoadGUITest, ListsLandscapeFoldersWithNothingSelected)
{
    // Only the plain file and the folders starting with a dot or a dash are left out; a trailing
    // blank still lists, as NameCheck::isAcceptable accepts it.
    writeFile("landscapes/plain file", "not a landscape");
    fs::create_directories("landscapes/.hidden");
    fs::create_directories("landscapes/-option");
    fs::create_directories("landscapes/beach");
    fs::create_directories("landscapes/old one ");
    manager.show();
    EXPECT_EQ(listed(), (QStringList{"Alps", "beach", "hills", "old one "}));
    EXPECT_EQ(manager.landscapesList->currentItem(), nullptr);
    EXPECT_TRUE(manager.hMapPreview->text().isEmpty());
    EXPECT_EQ(manager.windowTitle(), "Quorvant | Choose landscape");
    EXPECT_EQ(manager.size(), QSize(355, 245));
}

TEST_F(LoadGUITest, TheListTakingTheFocusSelectsNothing)
{
    manager.show();
    manager.activateWindow();
    // A keyboard focus change must not make any row current, so Edit right after still asks for a
    // selection.
    manager.landscapesList->setFocus(Qt::TabFocusReason);
    // Delivers the pending focus events before the check.
    QCoreApplication::processEvents();
    ASSERT_TRUE(manager.landscapesList->hasFocus());
    EXPECT_EQ(manager.landscapesList->currentItem(), nullptr);
    EXPECT_TRUE(manager.length->text().isEmpty());
    manager.editClicked();
    EXPECT_EQ(dialogs.messages, QStringList{"information: " + selectFirst});
    EXPECT_TRUE(manager.selectedLandscape().isNull());
}

TEST_F(LoadGUITest, MissingLandscapesFolderGivesAnEmptyListAndNewMakesIt)
{
    // With no landscapes folder the list is empty, and New creates that folder along with the new
    // landscape's engine tree.
    fs::remove_all("landscapes");
    manager.show();
    EXPECT_TRUE(listed().isEmpty());
    dialogs.textAnswers = {QString("first")};
    manager.newClicked();
    EXPECT_TRUE(fs::is_directory("landscapes/first/engine/cloudlayer"));
    EXPECT_EQ(listed(), QStringList{"first"});
}

TEST_F(LoadGUITest, ActionsOnTheSelectionNeedOne)
{
    manager.show();
    // Without a selection none of these five asks for a name or a confirmation: each gives the
    // same notice once and nothing on disk or in the list changes.
    const std::vector<std::function<void()>> actions = {
        [&] { manager.duplicateClicked(); }, [&] { manager.renameClicked(); },
        [&] { manager.deleteClicked(); },    [&] { manager.editClicked(); },
        [&] { manager.exportClicked(); },
    };
    for (const auto& action : actions)
        action();
    EXPECT_EQ(dialogs.messages, QStringList(5, "information: " + selectFirst));
    EXPECT_TRUE(dialogs.textQuestions.isEmpty());
    EXPECT_TRUE(dialogs.confirmQuestions.isEmpty());
    EXPECT_TRUE(manager.selectedLandscape().isNull());
    EXPECT_EQ(listed(), (QStringList{"Alps", "hills"}));
}

// One reply to a name question, with std::nullopt for Cancel, and the notice expected for it.
struct NameCase
{
    std::optional<QString> answer;
    QString message; // empty: accepted or cancelled silently
};

// Every answer a name question can get, and what the manager says to it.
const std::vector<NameCase> nameCases = {
    {std::nullopt, ""},
    {QString(""), emptyName},
    {QString("hills"), existingName},
    {QString("../outside"), NameCheck::refusalText()},
    {QString(".."), NameCheck::refusalText()},
    {QString("a/b"), NameCheck::refusalText()},
    {QString("a\\b"), NameCheck::refusalText()},
    {QString(".hidden"), NameCheck::refusalText()},
    {QString("-rf"), NameCheck::refusalText()},
    {QString("c:"), NameCheck::refusalText()},
    {QString("line\nbreak"), NameCheck::refusalText()},
    {QString(65, 'x'), NameCheck::refusalText()},
    {QString("   "), NameCheck::refusalText()},
    {QString(" Alps"), NameCheck::refusalText()},
    {QString("Alps "), NameCheck::refusalText()},
    {QString::fromUtf8("Grüne Au"), ""},
};

// One name-asking action: run triggers it, and source names the landscape it acts on, or is
// nullptr for New, which needs no selection.
struct ActionCase
{
    const char* what;
    std::function<void(LoadGUI&)> run;
    // The landscape that must be unchanged (or gone, for Rename) after an accepted name.
    const char* source;
    bool sourceStays;
};

TEST_F(LoadGUITest, EveryNameQuestionRefusesWhatCannotBeALandscapeFolder)
{
    // Every entry of nameCases goes to each of the three actions, 48 runs in all.
    const std::vector<ActionCase> actions = {
        {"New", [](LoadGUI& m) { m.newClicked(); }, nullptr, true},
        {"Duplicate", [](LoadGUI& m) { m.duplicateClicked(); }, "Alps", true},
        {"Rename", [](LoadGUI& m) { m.renameClicked(); }, "Alps", false},
    };
    for (const ActionCase& action : actions) {
        for (const NameCase& c : nameCases) {
            SCOPED_TRACE(std::string(action.what) + " with " +
                         (c.answer ? c.answer->toStdString() : std::string("Cancel")));
            // Each run gets its own folder, Alps with water.txt, hills, dialog and
            // ScriptedDialogs, so an accepted name cannot clash with the next run; the checks read
            // answers, not the fixture's dialogs.
            TemporaryDirectory scratch;
            writeFile("landscapes/Alps/water.txt", "water");
            fs::create_directories("landscapes/hills");
            ScriptedDialogs answers;
            LoadGUI dialog;
            dialog.show();
            if (action.source)
                dialog.landscapesList->setCurrentRow(0);
            // Snapshot of the whole scratch tree, compared afterwards to show that a refused or
            // cancelled name touches nothing.
            const auto before = fileTree(scratch.path());
            answers.textAnswers = {c.answer};
            action.run(dialog);

            // Accepted means a reply came and no notice is expected; in nameCases that is only
            // "Grüne Au", while Cancel is silent but not accepted.
            const bool accepted = c.answer && c.message.isEmpty();
            EXPECT_EQ(answers.messages, c.message.isEmpty()
                                            ? QStringList()
                                            : QStringList{"information: " + c.message});
            if (!accepted) {
                EXPECT_EQ(fileTree(scratch.path()), before);
                EXPECT_EQ(dialog.landscapesList->count(), 2);
                continue;
            }
            // u8path keeps the UTF-8 bytes, so "Grüne Au" maps to the folder the dialog made.
            const fs::path made = fs::u8path(c.answer->toStdString());
            // For New the engine/objects folder of a fresh landscape must exist; for Duplicate and
            // Rename the appended "" checks only the folder itself.
            EXPECT_TRUE(
                fs::is_directory("landscapes" / made / (action.source ? "" : "engine/objects")));
            // The new entry is current and is appended as the last row, not sorted in.
            EXPECT_EQ(dialog.landscapesList->currentItem()->text(), *c.answer);
            EXPECT_EQ(dialog.landscapesList->currentRow(), dialog.landscapesList->count() - 1);
            if (action.source) {
                // Duplicate keeps Alps and Rename removes it.
                EXPECT_EQ(fs::exists(fs::path("landscapes") / action.source), action.sourceStays);
            }
        }
    }
}

TEST_F(LoadGUITest, NameQuestionsProposeTheirDefaults)
{
    manager.show();
    select("Alps");
    // Each question is recorded as its text and the proposed name joined by " | ": empty for New,
    // "Copy of " plus the selection for Duplicate, the current name for Rename.
    manager.newClicked();
    manager.duplicateClicked();
    manager.renameClicked();
    EXPECT_EQ(dialogs.textQuestions,
              (QStringList{"Name of landscape? | ", "Name of landscape? | Copy of Alps",
                           "New name of landscape? | Alps"}));
}

TEST_F(LoadGUITest, RenameToTheSameNameIsRefused)
{
    manager.show();
    select("Alps");
    // Renaming Alps to Alps gets the existing-folder notice instead of passing as a no-op.
    dialogs.textAnswers = {QString("Alps")};
    manager.renameClicked();
    EXPECT_EQ(dialogs.messages, QStringList{"information: " + existingName});
    EXPECT_EQ(listed(), (QStringList{"Alps", "hills"}));
}

TEST_F(LoadGUITest, DuplicateGivesAnIdenticalTree)
{
    manager.show();
    select("Alps");
    dialogs.textAnswers = {QString("Copy of Alps")};
    manager.duplicateClicked();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(fileTree("landscapes/Copy of Alps"), fileTree("landscapes/Alps"));
    // Seven entries: topografie.txt, engine, heightmap.txt, objects, tree, settings.txt and
    // cloudlayer.
    EXPECT_EQ(fileTree("landscapes/Alps").size(), 7u);
    // The copy is appended after hills and becomes current.
    EXPECT_EQ(listed(), (QStringList{"Alps", "hills", "Copy of Alps"}));
    EXPECT_EQ(current(), "Copy of Alps");
}

TEST_F(LoadGUITest, DeleteAsksAndRemovesOnlyOnYes)
{
    // Hidden files go with the landscape: the user's own and a crashed save's temporary file.
    writeFile("landscapes/Alps/.directory", "[Dolphin]");
    writeFile("landscapes/Alps/engine/.sky.txt.tmp4242-0", "half a save");
    manager.show();
    select("Alps");
    // With confirmAnswer still at its starting value, the question is asked but nothing is
    // removed.
    manager.deleteClicked();
    EXPECT_EQ(dialogs.confirmQuestions, QStringList{"Delete landscape \"Alps\"?"});
    EXPECT_TRUE(fs::exists("landscapes/Alps/topografie.txt"));
    EXPECT_EQ(listed().size(), 2);

    dialogs.confirmAnswer = true;
    // With yes the whole folder goes, hidden files included, and no notice is shown.
    manager.deleteClicked();
    EXPECT_FALSE(fs::exists("landscapes/Alps"));
    EXPECT_EQ(listed(), QStringList{"hills"});
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LoadGUITest, DeleteRemovesALinkedLandscapeButNotItsTarget)
{
    writeFile("elsewhere/keep.txt", "keep");
    fs::create_directory_symlink(fs::absolute("elsewhere"), "landscapes/linked");
    manager.show();
    select("linked");
    dialogs.confirmAnswer = true;
    manager.deleteClicked();
    // symlink_status looks at the link itself, so this passes only once the link is gone, whatever
    // its target holds.
    EXPECT_FALSE(fs::exists(fs::symlink_status("landscapes/linked")));
    EXPECT_EQ(readFileBytes("elsewhere/keep.txt"), "keep");
    EXPECT_EQ(listed(), (QStringList{"Alps", "hills"}));
}

TEST_F(LoadGUITest, FailuresAreReportedAndTheListKeepsWhatIsOnDisk)
{
    writeFile("landscapes/plain", "a file, not a folder");
    manager.show();

    // New: the name of a plain file passes the question, but no folder can be made.
    dialogs.textAnswers = {QString("plain")};
    manager.newClicked();
    // takeFirst removes each notice as it is checked, so the final isEmpty shows that no extra one
    // came.
    EXPECT_EQ(dialogs.messages.takeFirst(), "information: Can't create directory!");
    EXPECT_EQ(listed(), (QStringList{"Alps", "hills"}));

    // Rename and Duplicate of a landscape whose folder went away meanwhile.
    fs::remove_all("landscapes/Alps");
    // Removing the folder on disk does not refresh the list, so Alps can still be selected.
    select("Alps");
    // One reply per question: Rename and then Duplicate each ask once.
    dialogs.textAnswers = {QString("Alpine"), QString("Alpine")};
    manager.renameClicked();
    EXPECT_EQ(dialogs.messages.takeFirst(), "information: Can't rename landscape!");
    manager.duplicateClicked();
    EXPECT_EQ(dialogs.messages.takeFirst(), "information: Can't duplicate landscape!");
    EXPECT_FALSE(fs::exists("landscapes/Alpine"));
    EXPECT_EQ(listed(), (QStringList{"Alps", "hills"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LoadGUITest, ALandscapeThatCannotBeDeletedIsReportedAndStaysListed)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may remove files from every folder";
    writeFile("landscapes/hills/engine/sky.txt", "sky");
    // Read and execute only: sky.txt can be seen but not unlinked from engine, so the removal
    // cannot finish.
    fs::permissions("landscapes/hills/engine", fs::perms::owner_read | fs::perms::owner_exec);
    manager.show();
    select("hills");
    dialogs.confirmAnswer = true;
    manager.deleteClicked();
    // Permissions come back right after the call so the temporary directory can be removed at
    // teardown.
    fs::permissions("landscapes/hills/engine", fs::perms::owner_all);
    EXPECT_EQ(dialogs.messages, QStringList{"information: Can't delete landscape!"});
    EXPECT_TRUE(fs::exists("landscapes/hills/engine/sky.txt"));
    EXPECT_EQ(listed(), (QStringList{"Alps", "hills"}));
}

TEST_F(LoadGUITest, EditAndDoubleClickChooseTheSelectedLandscape)
{
    manager.show();
    select("hills");
    // Edit accepts the dialog with the selected name.
    manager.editClicked();
    EXPECT_EQ(manager.selectedLandscape(), "hills");
    EXPECT_EQ(manager.result(), QDialog::Accepted);

    LoadGUI second;
    second.show();
    QListWidgetItem* alps = second.landscapesList->item(0);
    second.landscapesList->setCurrentItem(alps);
    // Emitting the list's signal acts as a double click; waitFor gives the close time to happen
    // through the event loop.
    emit second.landscapesList->itemDoubleClicked(alps);
    ASSERT_TRUE(waitFor([&] { return !second.isVisible(); }));
    EXPECT_EQ(second.selectedLandscape(), "Alps");

    LoadGUI closed;
    closed.show();
    // A rejected dialog leaves the selection null.
    closed.reject();
    EXPECT_TRUE(closed.selectedLandscape().isNull());
}

TEST_F(LoadGUITest, PreviewShowsTheMinimapOrTheHeightmapWithItsSize)
{
    // The minimap is 512 by 256 and the heightmap 1024 square; "both" gets the two, "heights" only
    // the heightmap.
    Image minimap;
    ASSERT_TRUE(minimap.create(512, 256, 24));
    Image heightmap;
    ASSERT_TRUE(heightmap.create(1024, 1024, 8));
    fs::create_directories("landscapes/both/engine");
    fs::create_directories("landscapes/heights/engine");
    ASSERT_TRUE(minimap.save("landscapes/both/engine/minimap.jpg", Image::Format::Jpeg));
    ASSERT_TRUE(heightmap.save("landscapes/both/engine/heightmap.png", Image::Format::Png));
    ASSERT_TRUE(heightmap.save("landscapes/heights/engine/heightmap.png", Image::Format::Png));
    writeFile("landscapes/hills/engine/minimap.jpg", "not a picture");
    manager.show();

    struct Case
    {
        QString name, length, width;
        bool picture;
    };
    // Length is the picture's height and width its width, taken from the minimap when there is
    // one: "both" shows 256px by 512px despite its 1024 heightmap. A minimap.jpg that is no
    // picture and a heightmap only as text both give "-" and "<error>".
    const Case cases[] = {
        {"both", "256px", "512px", true},
        {"heights", "1024px", "1024px", true},
        {"hills", "-", "-", false},
        {"Alps", "-", "-", false},
    };
    for (const Case& c : cases) {
        select(c.name);
        EXPECT_EQ(manager.length->text(), c.length) << c.name.toStdString();
        EXPECT_EQ(manager.width->text(), c.width) << c.name.toStdString();
        EXPECT_EQ(manager.hMapPreview->pixmap().isNull(), !c.picture) << c.name.toStdString();
        EXPECT_EQ(manager.hMapPreview->text(), c.picture ? "" : "<error>");
    }
}

} // namespace
