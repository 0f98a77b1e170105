/*
 * Drives the objects page through its slots and widgets, inside a landscape folder with an object
 * library beside it. Scripted dialogs supply file, name and confirm answers and record every
 * message, and a recording host captures tab locking. The fixture writes the expert switch, three
 * library objects and a 64 by 64 heightmap before it builds the page, so every test starts from
 * the same files. Most tests show the page, wait until preview and generation are idle, then act
 * and check the list, labels, entries, overlay alpha and files on disk. Hiding or destroying the
 * page writes the placement files.
 */
#include "gui/pages/objectsgui.h"

#include "data/image.h"
#include "gui/namecheck.h"
#include "gui/pages/bitmapnav.h"
#include "gui/pages/coolslider.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "windowscript.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The page with its state in reach.
class ObjectsProbe : public ObjectsGUI
{
public:
    using ObjectsGUI::generator;
    using ObjectsGUI::ObjectsGUI;
    using ObjectsGUI::overlay;
};

// Relative landscape folder. Every fixture path and the page's landscape path are built from it,
// and file() prefixes it.
const char* const landscape = "landscapes/Forest";

// Creates the parent folders first, so any nested path can be written in one call. Binary mode
// keeps the \r\n line ends exactly as given.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Builds one numbered element of objects.txt in the page's tag format, with orgName fixed to tree.
// For example objectElement(0, "Oak", 1, 0) gives <0> ... </0>. In these tests distribution 1
// loads as random and 0 as manual.
std::string objectElement(int index, const std::string& name, int count, int distribution)
{
    const std::string element = std::to_string(index);
    return "<" + element + ">\r\n<name>" + name + "</name>\r\n<orgName>tree</orgName>\r\n" +
           "<count>" + std::to_string(count) + "</count>\r\n<distributionType>" +
           std::to_string(distribution) + "</distributionType>\r\n</" + element + ">\r\n";
}

// Builds a positions.txt body with one numbered element per place, rotation and scale both 1.
// std::to_string prints six decimals, so 10.5f is written as 10.500000.
std::string positionsFile(const std::vector<std::pair<float, float>>& places)
{
    std::string text = "<positions>\r\n";
    for (size_t index = 0; index < places.size(); ++index) {
        const std::string element = std::to_string(index);
        text += "<" + element + ">\r\n<positionX>" + std::to_string(places[index].first) +
                "</positionX>\r\n<positionY>" + std::to_string(places[index].second) +
                "</positionY>\r\n<rotationY>1</rotationY>\r\n<scale>1</scale>\r\n</" + element +
                ">\r\n";
    }
    return text + "</positions>\r\n";
}

// Shared fixture. Each test gets fresh files, fresh dialogs and a fresh host, plus a page already
// pointed at the landscape.
class ObjectsGUITest : public testing::Test
{
public:
    // Writes every file the page reads before the page exists. These are the expert switch, a type
    // 0 tree that has a mesh, a type 1 grass, and a broken object with no type key.
    ObjectsGUITest()
    {
        fs::create_directories(landscape);
        writeFile("guifiles/config.txt", "<expert>1</expert>\r\n");
        writeFile("objects/tree/settings.txt", "<type>0</type>\r\n");
        writeFile("objects/tree/tree.x", "mesh");
        writeFile("objects/grass/settings.txt", "<type>1</type>\r\n");
        writeFile("objects/broken/settings.txt", "<file>a.x</file>\r\n");
        Image map;
        // A 64 by 64 map cleared to one gray level. The preview and place tests rely on this flat
        // map and its size.
        map.create(64, 64, 24);
        map.clear(100);
        fs::create_directories(file("engine"));
        map.save(file("engine/heightmap.png"), Image::Format::Png);
        // The page is built only after the files exist. The ./ prefix is why messages quote paths
        // as ./landscapes/Forest/....
        page = std::make_unique<ObjectsProbe>(host);
        page->setLandscapePath(QString("./") + landscape);
    }

    // Hides a page that is still shown, so its hide-time writing runs while the other members
    // still exist. Members are destroyed in reverse order, so the page goes before the directory.
    ~ObjectsGUITest() override
    {
        if (page && page->isVisible())
            page->hide();
    }

    // Gives a landscape-relative path, e.g. file("objects.txt") is landscapes/Forest/objects.txt.
    static std::string file(const std::string& name) { return std::string(landscape) + "/" + name; }

    // Polls until neither a preview nor a generation runs, with a limit of 20000. It returns false
    // on timeout so callers can assert on it.
    bool waitForIdle()
    {
        return waitFor([&] { return !page->isPreviewing() && !page->isGenerating(); }, 20000);
    }

    // Adds the library object under the name through the page's own Add.
    void add(const std::string& library, const QString& name)
    {
        // The open dialog answers with the library object's settings file and the name question
        // with name. An empty name is passed through, so the empty-name refusal can be reached.
        dialogs.openAnswer = QString::fromStdString("./objects/" + library + "/settings.txt");
        dialogs.textAnswers = {name};
        page->addClicked();
    }

    // Showing starts a preview, so the helper waits for it and fails the test if the page never
    // becomes idle.
    void show()
    {
        page->show();
        ASSERT_TRUE(waitForIdle());
    }

    // Indexes objectEntries(), so index must be below the entry count. Callers assert the count
    // first where it can differ.
    const ObjectEntry& entry(int index) const { return page->objectEntries()[size_t(index)]; }

    // Declared first, so it is constructed before the other members and destroyed after the page.
    TemporaryDirectory directory;
    // Holds queued answers for file, text and confirm dialogs. It also records each message and
    // question the page showed, so tests can compare them.
    ScriptedDialogs dialogs;
    // Records tab lock calls. Its minimised flag is read by the page when it hides.
    RecordingHost host;
    std::unique_ptr<ObjectsProbe> page;
};

// Every case starts from an emptied landscape so names from earlier cases don't collide. Only the
// last message is compared, since one action may show several.
TEST_F(ObjectsGUITest, MessagesOfTheListActions)
{
    struct Case
    {
        const char* what;
        std::function<void(ObjectsGUITest&)> act;
        QString message;
    };
    const Case cases[] = {
        {"rename without a row", [](ObjectsGUITest& t) { t.page->renameClicked(); },
         "information: Please select an object in the list first!"},
        {"remove without a row", [](ObjectsGUITest& t) { t.page->removeClicked(); },
         "information: Please select an object in the list first!"},
        {"edit without a row", [](ObjectsGUITest& t) { t.page->editClicked(); },
         "information: Please select an object in the list first!"},
        {"no type key", [](ObjectsGUITest& t) { t.add("broken", "Broken"); },
         "information: This is not a valid object!\nPlease check the \"settings.txt\""},
        {"empty name", [](ObjectsGUITest& t) { t.add("tree", ""); },
         "information: You must enter a name"},
        {"taken name",
         [](ObjectsGUITest& t) {
             // Only the second add of the same name is refused.
             t.add("tree", "Oak");
             t.add("tree", "Oak");
         },
         "information: Object with this name already exists!\nPlease choose another name."},
        {"folder with files",
         [](ObjectsGUITest& t) {
             // A non-empty folder under the chosen name blocks the add even though no entry uses
             // that name.
             writeFile(file("engine/objects/Oak/old.txt"), "x");
             t.add("tree", "Oak");
         },
         "information: The directory \"./landscapes/Forest/engine/objects/Oak\" already "
         "exists!\nPlease delete it and try again, or choose another name."},
        {"rename to nothing",
         [](ObjectsGUITest& t) {
             t.add("tree", "Oak");
             // An empty answer to the rename question.
             t.dialogs.textAnswers = {QString()};
             t.page->renameClicked();
         },
         "information: You must enter a name!"},
        {"rename to a taken name",
         [](ObjectsGUITest& t) {
             t.add("tree", "Oak");
             t.add("tree", "Pine");
             t.dialogs.textAnswers = {QString("Oak")};
             t.page->renameClicked();
         },
         "information: Object with this name already exists!\nPlease choose another name."},
        {"settings gone when edited",
         [](ObjectsGUITest& t) {
             t.add("tree", "Oak");
             // With the copied settings gone, edit has no file to open in an editor.
             fs::remove(file("engine/objects/Oak/settings.txt"));
             t.page->editClicked();
         },
         "critical Error: Unable to open a \"settings.txt\". Ensure that you have a text editor "
         "installed."},
        {"settings gone when imported",
         [](ObjectsGUITest& t) {
             t.add("tree", "Oak");
             // The settings file goes but its folder stays. The chosen path then points into an
             // existing library folder that has no file.
             fs::remove("objects/grass/settings.txt");
             fs::create_directories("objects/grass");
             t.dialogs.openAnswer = "./objects/grass/settings.txt";
             t.page->importObjectClicked();
         },
         "information: Can't load \"settings.txt\"!\nYou shouldn't ignore this."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The grass settings are rewritten each pass because the last case deletes them.
        fs::remove_all(landscape);
        fs::create_directories(file("engine"));
        writeFile("objects/grass/settings.txt", "<type>1</type>\r\n");
        show();
        // Drops messages from loading, so back() is the action's own message.
        dialogs.messages.clear();
        test.act(*this);
        ASSERT_FALSE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.messages.back(), test.message);
        page->hide();
    }
}

// Walks one session of adding, selecting, renaming and removing, checking list, labels, folders
// and masks at each step.
TEST_F(ObjectsGUITest, AddsSelectsRenamesAndRemovesObjects)
{
    show();
    EXPECT_TRUE(page->infoGroup->isHidden());
    EXPECT_TRUE(fs::exists(file("engine/heightmap.png")));
    // A cancelled file dialog or name question changes nothing.
    page->addClicked();
    dialogs.openAnswer = "./objects/tree/settings.txt";
    page->addClicked();
    EXPECT_EQ(page->objectList->count(), 0);
    EXPECT_EQ(dialogs.textQuestions.value(0), "Name of object? | tree");

    // Each add selects its new row, so after three adds row 2 (Pine, a tree) is current.
    add("tree", "Oak");
    add("grass", "Grass");
    add("tree", "Pine");
    ASSERT_EQ(page->objectList->count(), 3);
    EXPECT_TRUE(fs::exists(file("engine/objects/Oak/tree.x")));
    // Each object gets a mask in the landscape's objects folder, named after the object.
    EXPECT_TRUE(fs::exists(file("objects/Oak_mask.png")));
    EXPECT_FALSE(page->infoGroup->isHidden());
    EXPECT_EQ(page->selectedEntry(), 2);
    EXPECT_EQ(page->orgNameLabel->text(), "tree");
    EXPECT_EQ(page->typeTextLabel->text(), "static");

    // Grass has type 1. Its type label reads dynamic, its count label shows a single fixed
    // character instead of a number, and generate and distribution are disabled.
    page->objectList->setCurrentRow(1);
    EXPECT_EQ(page->typeTextLabel->text(), "dynamic");
    EXPECT_EQ(page->countTextLabel->text(), QString(QChar(0x221E)));
    EXPECT_FALSE(page->generateButton->isEnabled());
    EXPECT_FALSE(page->distributionGroup->isEnabled());

    // Renaming to the same name passes the name test; the folder and the mask follow a new one.
    dialogs.textAnswers = {QString("Grass"), QString("Meadow")};
    // The first answer renames Grass to Grass, which passes because the taken name is its own. The
    // second moves folder and mask to Meadow.
    page->renameClicked();
    page->renameClicked();
    EXPECT_EQ(page->objectList->item(1)->text(), "Meadow");
    EXPECT_TRUE(fs::exists(file("engine/objects/Meadow/settings.txt")));
    EXPECT_TRUE(fs::exists(file("objects/Meadow_mask.png")));
    EXPECT_FALSE(fs::exists(file("engine/objects/Grass")));

    // Answering No keeps the object; removing the middle one selects the one moving up, and a
    // temporary file a crashed save left in its folder goes with it.
    writeFile(file("engine/objects/Meadow/.positions.txt.tmp4242-0"), "half a save");
    // The confirm answer is not yet true, so the removal is declined and all three rows stay.
    page->removeClicked();
    EXPECT_EQ(page->objectList->count(), 3);
    dialogs.confirmAnswer = true;
    page->removeClicked();
    EXPECT_EQ(dialogs.confirmQuestions.back(), "Delete object \"Meadow\"?");
    EXPECT_FALSE(fs::exists(file("engine/objects/Meadow")));
    EXPECT_FALSE(fs::exists(file("objects/Meadow_mask.png")));
    ASSERT_EQ(page->objectList->count(), 2);
    EXPECT_EQ(page->objectList->currentRow(), 1);
    EXPECT_EQ(entry(page->selectedEntry()).name, "Pine");
    // Removing the last row selects the one above it. Removing the only row left selects nothing
    // and hides the detail groups.
    page->removeClicked();
    EXPECT_EQ(page->objectList->currentRow(), 0);
    page->removeClicked();
    EXPECT_EQ(page->selectedEntry(), -1);
    EXPECT_TRUE(page->infoGroup->isHidden());
    EXPECT_TRUE(page->randomGroup->isHidden());
    EXPECT_TRUE(page->distributionGroup->isHidden());
}

// Alternates objects.txt between empty and one object across showings, including two object
// showings in a row. Each showing must rebuild the list and set the controls' visibility from it.
TEST_F(ObjectsGUITest, TheControlsFollowTheListOnEveryShowing)
{
    const std::string withObject =
        "<objects>\r\n" + objectElement(0, "Oak", 0, 1) + "</objects>\r\n";
    writeFile(file("engine/objects/Oak/settings.txt"), "<type>0</type>\r\n");
    struct Case
    {
        const char* objects;
        bool shown;
    };
    const Case cases[] = {{"", false},
                          {withObject.c_str(), true},
                          {"", false},
                          {withObject.c_str(), true},
                          {withObject.c_str(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        // Rewritten before each showing, so each show rereads it.
        writeFile(file("objects.txt"), c.objects);
        show();
        for (QWidget* controls : std::initializer_list<QWidget*>{
                 page->infoGroup, page->randomGroup, page->distributionGroup, page->generateButton,
                 page->maskGroup, page->heightSlider})
            EXPECT_EQ(controls->isVisible(), c.shown) << controls->objectName().toStdString();
        page->hide();
    }
}

TEST_F(ObjectsGUITest, NamesThatLeaveTheObjectsFolderAreRefusedOrSkipped)
{
    writeFile("landscapes/keep.txt", "keep");
    writeFile(file("outside/keep.txt"), "keep");
    // A link in place of an object's folder is removed as a link, never followed.
    fs::create_directories(file("engine/objects"));
    // Link points at a folder outside engine/objects that holds keep.txt.
    fs::create_directory_symlink(fs::absolute(file("outside")), file("engine/objects/Link"));
    // Of the three stored names only Link loads. The two that climb out of the objects folder are
    // skipped without a message.
    writeFile(file("objects.txt"), "<objects>\r\n" + objectElement(0, "../..", 0, 1) +
                                       objectElement(1, "..", 0, 1) +
                                       objectElement(2, "Link", 0, 1) + "</objects>\r\n");
    show();
    ASSERT_EQ(page->objectList->count(), 1);
    EXPECT_EQ(page->objectList->item(0)->text(), "Link");

    // Each refused name is tried both as a new object and as a rename of Link. Only the first 40
    // characters of the message are compared.
    for (const QString& name : {QString("../.."), QString(".."), QString("a/b")}) {
        add("tree", name);
        EXPECT_EQ(dialogs.messages.back().left(40),
                  ("information: " + NameCheck::refusalText()).left(40));
        dialogs.textAnswers = {name};
        page->renameClicked();
    }
    EXPECT_EQ(page->objectList->count(), 1);
    EXPECT_EQ(page->objectList->item(0)->text(), "Link");

    dialogs.confirmAnswer = true;
    // Removing Link must remove only the link. The checks after it show that the target's file,
    // the file above the landscape and the heightmap all survive.
    page->removeClicked();
    EXPECT_EQ(page->objectList->count(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(file("engine/objects/Link"))));
    EXPECT_TRUE(fs::exists(file("outside/keep.txt")));
    EXPECT_TRUE(fs::exists("landscapes/keep.txt"));
    EXPECT_TRUE(fs::exists(file("engine/heightmap.png")));
}

// An element without a name takes the name of the one before it, as in a hand-edited file.
TEST_F(ObjectsGUITest, EntriesSharingANameKeepTheirFolderAndMaskWhenOneGoes)
{
    struct Case
    {
        int row;
        bool rename;
    };
    const Case cases[] = {{0, false}, {1, false}, {0, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + (c.rename ? " renamed" : " removed"));
        fs::remove_all(landscape);
        writeFile(file("engine/objects/Oak/settings.txt"), "<type>0</type>\r\n");
        writeFile(file("engine/objects/Oak/tree.x"), "mesh");
        // Oak's folder and mask exist once. Element 1 has only a count, so it loads as a second
        // entry sharing Oak's name, folder and mask.
        writeFile(file("engine/objects/Oak/positions.txt"), positionsFile({{3, 4}}));
        Image mask;
        mask.create(8, 8, 24);
        fs::create_directories(file("objects"));
        mask.save(file("objects/Oak_mask.png"), Image::Format::Png);
        writeFile(file("objects.txt"), "<objects>\r\n" + objectElement(0, "Oak", 1, 0) +
                                           "<1>\r\n<count>1</count>\r\n</1>\r\n</objects>\r\n");
        show();
        ASSERT_EQ(page->objectList->count(), 2);
        // Either row is removed or renamed to Pine. The shared files stay for the other entry, and
        // a rename copies them to Pine rather than moving them.
        page->objectList->setCurrentRow(c.row);
        dialogs.confirmAnswer = true;
        dialogs.textAnswers = {QString("Pine")};
        if (c.rename)
            page->renameClicked();
        else
            page->removeClicked();
        for (const char* kept : {"engine/objects/Oak/settings.txt", "engine/objects/Oak/tree.x",
                                 "engine/objects/Oak/positions.txt", "objects/Oak_mask.png"})
            EXPECT_TRUE(fs::exists(file(kept))) << kept;
        EXPECT_EQ(fs::exists(file("engine/objects/Pine/tree.x")), c.rename);
        EXPECT_EQ(fs::exists(file("objects/Pine_mask.png")), c.rename);
        EXPECT_EQ(page->objectList->count(), c.rename ? 2 : 1);
        // No case may show any message.
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
        page->hide();
    }
}

// Import refuses a settings file inside the object's own folder. A library file replaces the
// folder content but keeps the places already read.
TEST_F(ObjectsGUITest, ImportReplacesTheFolderButNotFromItself)
{
    show();
    add("tree", "Oak");
    // Two places are written so the count after import shows they were read.
    writeFile(file("engine/objects/Oak/positions.txt"), positionsFile({{3, 4}, {5, 6}}));

    // The object's own folder, or one inside it, would be deleted before it is copied.
    writeFile(file("engine/objects/Oak/inner/settings.txt"), "<type>0</type>\r\n");
    for (const char* own :
         {"engine/objects/Oak/settings.txt", "engine/objects/Oak/inner/settings.txt"}) {
        // The first path lies directly in Oak's folder, the second in a subfolder of it.
        dialogs.openAnswer = QString("./") + landscape + "/" + own;
        page->importObjectClicked();
        EXPECT_EQ(dialogs.messages.back(),
                  "information: An object can't be imported from its own folder!");
    }
    EXPECT_TRUE(fs::exists(file("engine/objects/Oak/tree.x")));
    EXPECT_TRUE(fs::exists(file("engine/objects/Oak/positions.txt")));

    // Importing grass empties Oak's folder, mesh and leftover temporary file included. The entry
    // then takes grass's orgName and type 1 and is marked modified.
    writeFile(file("engine/objects/Oak/.positions.txt.tmp4242-0"), "half a save");
    dialogs.openAnswer = "./objects/grass/settings.txt";
    page->importObjectClicked();
    EXPECT_FALSE(fs::exists(file("engine/objects/Oak/tree.x")));
    EXPECT_FALSE(fs::exists(file("engine/objects/Oak/.positions.txt.tmp4242-0")));
    EXPECT_EQ(entry(0).orgName, "grass");
    EXPECT_EQ(entry(0).type, 1);
    EXPECT_EQ(page->typeTextLabel->text(), "dynamic");
    EXPECT_EQ(entry(0).count, 2) << "the places were read before the folder went";
    EXPECT_TRUE(entry(0).modified);
}

// Oak and Elm are random entries whose stored counts are 1500 and 700.
TEST_F(ObjectsGUITest, RandomEntryWithAStoredCountSwitchedToManualReadsItsPlaces)
{
    writeFile(file("engine/objects/Oak/settings.txt"), "<type>0</type>\r\n");
    writeFile(file("engine/objects/Oak/positions.txt"), positionsFile({{3, 4}, {10.5f, 20.5f}}));
    writeFile(file("engine/objects/Elm/settings.txt"), "<type>0</type>\r\n");
    writeFile(file("objects.txt"), "<objects>\r\n" + objectElement(0, "Oak", 1500, 1) +
                                       objectElement(1, "Elm", 700, 1) + "</objects>\r\n");
    show();
    EXPECT_EQ(page->countTextLabel->text(), "1500");
    // Switching to manual replaces the stored count with the places in positions.txt and marks
    // their pixels opaque.
    page->manualDistribution->click();
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(entry(0).count, 2);
    EXPECT_EQ(page->countTextLabel->text(), "2");
    // Place (10.5, 20.5) lands in pixel (10, 20) and (3, 4) in pixel (3, 4). The neighbouring
    // pixel (4, 4) stays transparent.
    EXPECT_EQ(page->overlay.alpha(10, 20), 255);
    EXPECT_EQ(page->overlay.alpha(3, 4), 255);
    EXPECT_EQ(page->overlay.alpha(4, 4), 0);

    // Without a file there are no places.
    page->objectList->setCurrentRow(1);
    // Elm has no positions.txt, so its count of 700 drops to 0.
    page->manualDistribution->click();
    EXPECT_EQ(entry(1).count, 0);
    EXPECT_EQ(page->countTextLabel->text(), "0");
}

TEST_F(ObjectsGUITest, PenRubberAndClear)
{
    show();
    add("tree", "Oak");
    page->manualDistribution->click();
    ASSERT_TRUE(waitForIdle());
    // The last column and the last row take no object; row 0 of the point is the top.
    page->newManualPosition(QPoint(63, 10));
    page->newManualPosition(QPoint(10, 0));
    page->newManualPosition(QPoint(-1, 10));
    EXPECT_EQ(entry(0).count, 0);
    // Point row 63 becomes place y in [0, 1), the first row, so only that range of the place is
    // checked.
    page->newManualPosition(QPoint(10, 63));
    ASSERT_EQ(entry(0).count, 1);
    const ObjectPosition placed = entry(0).positions[0];
    EXPECT_GE(placed.x, 10);
    EXPECT_LT(placed.x, 11);
    EXPECT_GE(placed.y, 0);
    EXPECT_LT(placed.y, 1);
    EXPECT_EQ(placed.scale, 1.0f);
    EXPECT_EQ(page->countTextLabel->text(), "1");
    EXPECT_EQ(page->overlay.alpha(10, 0), 255);

    // Two places in one pixel: removing one leaves the pixel red.
    page->newManualPosition(QPoint(10, 63));
    page->deleteManualPosition(QPoint(10, 63));
    EXPECT_EQ(entry(0).count, 1);
    EXPECT_EQ(page->overlay.alpha(10, 0), 255);
    // Ten samples away is in reach, farther is not.
    const float x = entry(0).positions[0].x;
    const float y = entry(0).positions[0].y;
    // Twelve samples right of the place is beyond the reach of ten, so nothing is removed.
    page->deleteManualPosition(QPoint(int(x) + 12, 63 - int(y)));
    EXPECT_EQ(entry(0).count, 1);
    // The place is moved by hand to (20, 0). The rubber at point (30, 63) is then exactly ten
    // samples away and in reach.
    ObjectEntry& writable = const_cast<ObjectEntry&>(entry(0));
    writable.positions[0].x = 20;
    writable.positions[0].y = 0;
    page->deleteManualPosition(QPoint(30, 63));
    EXPECT_EQ(entry(0).count, 0);
    EXPECT_EQ(page->overlay.alpha(20, 0), 0);

    page->newManualPosition(QPoint(5, 5));
    // Clear asks first. No keeps the one place, Yes drops every place.
    dialogs.confirmAnswer = false;
    page->clearButton->click();
    EXPECT_EQ(entry(0).count, 1);
    dialogs.confirmAnswer = true;
    page->clearButton->click();
    EXPECT_EQ(entry(0).count, 0);
    EXPECT_EQ(page->countTextLabel->text(), "0");
}

TEST_F(ObjectsGUITest, PreviewRestartsWithNewValuesAndLocksTheTabs)
{
    show();
    add("tree", "Oak");
    EXPECT_TRUE(page->randomDistribution->isChecked());
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.tabsEnabled());
    // The preview locked the tabs and unlocked them again once it ended.
    EXPECT_FALSE(host.lockCalls.empty());
    // The whole map lies in the bands: every sample is red with the density's alpha.
    EXPECT_EQ(page->overlay.alpha(5, 5), uint8_t(0.5 * 255));
    // Two changes follow each other while a preview may run. The page must end with the newest
    // values and an unlocked tab bar.
    page->densitySlider->setValue(0, 100);
    page->heightSlider->setValue(1, page->heightSlider->minimum());
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(entry(0).density, 100);
    EXPECT_TRUE(host.tabsEnabled());
}

// Only modified entries get written on hide. Manual entries get numbered places, and dynamic ones
// get a scale range and a probability image.
TEST_F(ObjectsGUITest, HideWritesPlacementFiles)
{
    // Still is a stored random object that is never edited, so its positions file must stay as
    // written.
    writeFile(file("engine/objects/Still/settings.txt"), "<type>0</type>\r\n");
    writeFile(file("engine/objects/Still/positions.txt"), "untouched");
    writeFile(file("objects.txt"),
              "<objects>\r\n" + objectElement(0, "Still", 3, 1) + "</objects>\r\n");
    // A map of 256 samples gets the generator's full number of tries.
    Image map;
    map.create(256, 256, 24);
    map.clear(100);
    map.save(file("engine/heightmap.png"), Image::Format::Png);
    show();
    add("tree", "Oak");
    add("grass", "Grass");
    ASSERT_TRUE(waitForIdle());
    page->objectList->setCurrentRow(1);
    // Generation runs in the background, and the list stays disabled until it ends.
    page->generateButton->click();
    ASSERT_TRUE(page->isGenerating());
    EXPECT_FALSE(page->objectList->isEnabled());
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(page->objectList->isEnabled());
    EXPECT_TRUE(entry(1).modified);
    const int count = entry(1).count;
    EXPECT_GT(count, 0);
    // Selecting Grass starts a preview, which is waited for before hiding.
    page->objectList->setCurrentRow(2);
    ASSERT_TRUE(waitForIdle());

    page->hide();

    EXPECT_EQ(readFileBytes(file("engine/objects/Still/positions.txt")), "untouched");
    const std::string oak = readFileBytes(file("engine/objects/Oak/positions.txt"));
    // Oak's places are numbered 0 to count - 1, so element count - 1 exists and element count does
    // not.
    EXPECT_NE(oak.find("<" + std::to_string(count - 1) + ">"), std::string::npos);
    EXPECT_EQ(oak.find("<" + std::to_string(count) + ">"), std::string::npos);
    // Grass, being dynamic, gets only its scale range. Its probability image has the heightmap's
    // 256 width, with gray near half for the default density.
    EXPECT_EQ(readFileBytes(file("engine/objects/Grass/positions.txt")),
              "<minimalScale>0.8</minimalScale>\r\n<maximalScale>1.2</maximalScale>\r\n");
    Image probability;
    ASSERT_TRUE(probability.load(file("engine/objects/Grass/positions.jpg")));
    EXPECT_EQ(probability.width(), 256);
    EXPECT_NEAR(probability.pixelGray(5, 5), 127, 2);
    // objects.txt names Grass with its library orgName and stores Oak's generated count.
    const std::string objects = readFileBytes(file("objects.txt"));
    EXPECT_NE(objects.find("<name>Grass</name>\r\n<orgName>grass</orgName>"), std::string::npos);
    EXPECT_NE(objects.find("<count>" + std::to_string(count) + "</count>"), std::string::npos);
}

TEST_F(ObjectsGUITest, PlacesOutsideASmallerMapAreDroppedAndAMinimisedPageSavesAtTheEnd)
{
    writeFile(file("engine/objects/Hut/settings.txt"), "<type>0</type>\r\n");
    // Of five stored places on the 64 sample map, x 70, x 63 and y -0.5 fall outside. Only the
    // places at x 5 and x 62.9 remain.
    writeFile(file("engine/objects/Hut/positions.txt"),
              positionsFile({{70, 5}, {5, 5}, {62.9f, 1}, {63, 1}, {5, -0.5f}}));
    writeFile(file("objects.txt"),
              "<objects>\r\n" + objectElement(0, "Hut", 5, 0) + "</objects>\r\n");
    show();
    // Distribution 0 loads as manual.
    EXPECT_TRUE(page->manualDistribution->isChecked());
    ASSERT_EQ(entry(0).count, 2);
    EXPECT_EQ(entry(0).positions[0].x, 62.9f);
    EXPECT_EQ(entry(0).positions[1].x, 5.0f);
    // A new place makes Hut modified with three places.
    page->newManualPosition(QPoint(30, 30));
    const std::string stored = readFileBytes(file("engine/objects/Hut/positions.txt"));
    // With the host minimised, hide writes nothing and keeps the list loaded.
    host.minimised = true;
    page->hide();
    EXPECT_EQ(readFileBytes(file("engine/objects/Hut/positions.txt")), stored);
    EXPECT_EQ(page->objectList->count(), 1);
    // Destroying the page writes the three places, numbered 0 to 2.
    page.reset();
    const std::string written = readFileBytes(file("engine/objects/Hut/positions.txt"));
    EXPECT_NE(written.find("<2>"), std::string::npos);
    EXPECT_EQ(written.find("<3>"), std::string::npos);
}

TEST_F(ObjectsGUITest, WithoutTheExpertSwitchTheExpertControlsHide)
{
    // Without config.txt the expert switch is off.
    fs::remove("guifiles/config.txt");
    show();
    add("tree", "Oak");
    EXPECT_TRUE(page->editButton->isHidden());
    EXPECT_TRUE(page->distributionGroup->isHidden());
    EXPECT_TRUE(page->scaleSlider->isHidden());
    EXPECT_TRUE(page->maskGroup->isHidden());
}

} // namespace
