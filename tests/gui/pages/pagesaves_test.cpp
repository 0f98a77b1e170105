// Every editor page's save on leaving: files that cannot be written are logged and told once per
// save, a page settings file that gives the page none of its values (unreadable, empty, damaged,
// or missing beside the engine files) leaves it and the files derived from it as they were until
// the user edits a value, and files shared between landscapes by links stay links.
#include "data/atomicfilewriter.h"
#include "data/settingsfile.h"
#include "generators/generatorthread.h"
#include "gui/pages/cloudsgui.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/enviromentgui.h"
#include "gui/pages/lightmapworker.h"
#include "gui/pages/objectsgui.h"
#include "gui/pages/texturegui.h"
#include "gui/pages/topografiegui.h"
#include "gui/pages/watergui.h"

#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QHideEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A relative folder that every page is pointed at; inLandscape builds each checked path below it.
const QString landscape = "./landscapes/Saved";

// The environment page's shadow preview, ending at once.
class IdleGenerator : public GeneratorThread
{
public:
    // The destructor calls endPass, so a pass begun by either start method is closed before the
    // generator is destroyed.
    ~IdleGenerator() override { endPass(); }
    // All arguments are ignored, and the pass runs an empty function.
    void startPreview(Terrain*, Image*, float, float, float)
    {
        startPass([] {});
    }
    void startGenerate(HWND, Terrain*, std::atomic<int>*, std::atomic<int>*, Image*,
                       const std::string&, const std::string&, bool, bool, int, int)
    {
        startPass([] {});
    }

protected:
    // run does no work, so the environment page never waits on a real shadow computation.
    void run() override {}
};

// Describes one editor page for every test in this file: its settings file, the engine files it
// derives, how to build it and how to move one of its values.
struct PageCase
{
    // The name is relative to the landscape folder, for example "water.txt".
    const char* settingsFile;
    // The engine files the page writes from its settings.
    std::vector<std::string> engineFiles;
    // Builds the page and points it at the landscape.
    std::function<std::unique_ptr<QWidget>(PageHost&)> make;
    // Moves a value the engine files hold away from its default.
    struct Change
    {
        // The default change does nothing. The texture and objects pages therefore use an empty
        // change and are saved with the values they read.
        std::function<void(QWidget&)> apply = [](QWidget&) {};
        // Whether the page shows the changed value.
        std::function<bool(QWidget&)> shown = [](QWidget&) { return true; };
    } change;
};

// Returns the page as a QWidget, so all pages fit the same PageCase::make signature.
template <typename Page> std::unique_ptr<QWidget> makePage(PageHost& host)
{
    auto page = std::make_unique<Page>(host);
    page->setLandscapePath(landscape);
    return page;
}

// Takes a pointer to the page's member that holds a CoolSlider pointer. apply sets the slider's
// marker to the value, and shown checks that the marker reads it back. For example, the water case
// sets marker 0 of heightSlider to 358.
template <typename Page>
PageCase::Change setSlider(CoolSlider* Page::*slider, int marker, int value)
{
    return {
        [=](QWidget& page) { (static_cast<Page&>(page).*slider)->setValue(marker, value); },
        [=](QWidget& page) { return (static_cast<Page&>(page).*slider)->value(marker) == value; }};
}

// Six pages. Texture and objects have no engine files and no change. The environment page is last,
// which the range test relies on through pageCases.back().
const std::vector<PageCase> pageCases = {
    {"topografie.txt",
     {"engine/heightmap.txt"},
     makePage<TopografieGUI>,
     setSlider<TopografieGUI>(&TopografieGUI::heightSlider, 1, 2200)},
    {"water.txt",
     {"engine/water.txt", "engine/sea.txt"},
     makePage<WaterGUI>,
     setSlider<WaterGUI>(&WaterGUI::heightSlider, 0, 358)},
    {"texture.txt", {}, makePage<TextureGUI>, {}},
    {"objects.txt", {}, makePage<ObjectsGUI>, {}},
    {"clouds.txt",
     {"engine/clouds.txt"},
     makePage<CloudsGUI>,
     setSlider<CloudsGUI>(&CloudsGUI::cumulusDensitySlider, 0, 40)},
    {"enviroment.txt",
     {"engine/sky.txt", "engine/heightbasedfog.txt", "engine/dust.txt"},
     [](PageHost& host) -> std::unique_ptr<QWidget> {
         // Built with a lightmap worker running IdleGenerator, so its shadow preview ends at once
         // instead of computing.
         auto page = std::make_unique<EnviromentGUI>(
             host, std::make_unique<LightmapWorkerOf<IdleGenerator>>());
         page->setLandscapePath(landscape);
         return page;
     },
     setSlider<EnviromentGUI>(&EnviromentGUI::fogSlider, 1, 1800)},
};

// For example, "engine/water.txt" gives "./landscapes/Saved/engine/water.txt".
std::string inLandscape(const std::string& name)
{
    return landscape.toStdString() + "/" + name;
}

class PageSavesTest : public testing::Test
{
protected:
    // The temporary directory is a member declared before the others, so it already exists when
    // this body creates the engine folder and writes guifiles/config.txt with expert set to 1.
    PageSavesTest()
    {
        fs::create_directories(inLandscape("engine"));
        fs::create_directory("guifiles");
        std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
    }
    // Clears any injected fault, so a test that fails midway cannot leave later writes failing.
    ~PageSavesTest() override { AtomicFileWriter::injectFault(std::nullopt); }

    // The page shown, with values away from their defaults.
    std::unique_ptr<QWidget> showChanged(const PageCase& c)
    {
        // The change is applied after show, so values the page loads when it is shown cannot
        // overwrite it.
        std::unique_ptr<QWidget> page = c.make(host);
        page->show();
        c.change.apply(*page);
        return page;
    }

    // Declared first, so it is constructed before host and dialogs and destroyed after them.
    TemporaryDirectory directory;
    RecordingHost host;
    ScriptedDialogs dialogs;
};

TEST_F(PageSavesTest, AFailedSaveIsToldOnceNamingEachFileAndWhy)
{
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(c.settingsFile);
        const std::unique_ptr<QWidget> page = showChanged(c);
        // Drops whatever showing the page reported, so only the save's message is counted.
        dialogs.messages.clear();
        // Every atomic write now fails at its final rename, so the save that the hide triggers
        // fails for each file it writes.
        AtomicFileWriter::injectFault(AtomicFileWriter::Fault{AtomicFileWriter::Stage::Rename});
        page->hide();
        // The fault is cleared right after the hide, so only that one save fails.
        AtomicFileWriter::injectFault(std::nullopt);

        // Several files fail, yet exactly one message is shown for the save.
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join("; ").toStdString();
        const QString& message = dialogs.messages[0];
        EXPECT_TRUE(message.startsWith("information: Can't save the landscape!\nThese files could "
                                       "not be written:\n"))
            << message.toStdString();
        // For example, the water case expects water.txt, engine/water.txt and engine/sea.txt to be
        // named.
        std::vector<std::string> named = {c.settingsFile};
        named.insert(named.end(), c.engineFiles.begin(), c.engineFiles.end());
        for (const std::string& name : named) {
            // Each failed file is listed by its full landscape path, followed by the text of the
            // error the rename gave.
            EXPECT_TRUE(message.contains(QString::fromStdString(inLandscape(name)) +
                                         ": Input/output error"))
                << message.toStdString();
            // A failed rename leaves no file at the target, because nothing was there before in
            // the fresh directory.
            EXPECT_FALSE(fs::exists(inLandscape(name))) << name;
        }
    }
}

TEST_F(PageSavesTest, AHideAfterTheLeavingWritesNothing)
{
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(c.settingsFile);
        const std::unique_ptr<QWidget> page = showChanged(c);
        // The first hide saves; the settings file is then removed, so any second save would show
        // up as the file reappearing.
        page->hide();
        fs::remove(inLandscape(c.settingsFile));
        QHideEvent again;
        // A second hide event is sent directly, without a real show in between.
        QCoreApplication::sendEvent(page.get(), &again);
        // The page saves only once per leaving, so the removed file stays gone.
        EXPECT_FALSE(fs::exists(inLandscape(c.settingsFile)));
    }
}

// 2 KB of bytes from a fixed seed.
std::string randomBytes()
{
    // The fixed seed gives the same 2 KB on every run, so failures can be reproduced.
    std::mt19937 generator(49);
    std::string bytes(2048, '\0');
    // Keeps the low byte of each 32-bit output.
    for (char& byte : bytes)
        byte = char(generator() & 0xff);
    return bytes;
}

TEST_F(PageSavesTest, ASettingsFileThatGivesNothingChangesNoFile)
{
    // File writes the bytes as they are. Unreadable writes them and then removes read permission.
    // Folder puts a directory at the path. Missing leaves nothing there.
    enum class Kind
    {
        File,
        Unreadable,
        Folder,
        Missing,
    };
    struct Damage
    {
        const char* name;
        Kind kind;
        std::string bytes;
    };
    // "other keys only" is well formed, but none of its keys give the page a value.
    const Damage damages[] = {
        {"0 bytes", Kind::File, ""},
        {"unreadable", Kind::Unreadable, "<seaHeight>12</seaHeight>\r\n"},
        {"a folder", Kind::Folder, ""},
        {"random bytes", Kind::File, randomBytes()},
        {"other keys only", Kind::File,
         "<seaLevel>-1e9</seaLevel>\r\n<cloudLayer>abc</cloudLayer>\r\n<list><0><name>x</name>"
         "</0></list>\r\n"},
        {"missing beside the engine files", Kind::Missing, ""},
    };
    // What the objects page derived from its list.
    fs::create_directories(inLandscape("engine/objects/tree"));
    for (const PageCase& c : pageCases) {
        const std::string path = inLandscape(c.settingsFile);
        std::map<std::string, std::string> engineFiles;
        {
            // The page is shown, changed and hidden inside this block, so the engine files hold
            // the changed values and the page is destroyed before their bytes are captured.
            const std::unique_ptr<QWidget> page = showChanged(c);
            page->hide();
            for (const std::string& name : c.engineFiles)
                engineFiles[name] = readFileBytes(inLandscape(name));
        }
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(c.settingsFile) + ": " + d.name);
            // Nothing derives from the texture page's file: without it, a landscape is new.
            if (d.kind == Kind::Missing && c.engineFiles.empty() &&
                std::string(c.settingsFile) != "objects.txt")
                continue;
            // Root reads every file.
            if (d.kind == Kind::Unreadable && ::geteuid() == 0)
                continue;
            // remove_all clears whatever the previous case left, whether a file or a folder.
            fs::remove_all(path);
            if (d.kind == Kind::Folder)
                fs::create_directory(path);
            else if (d.kind != Kind::Missing)
                std::ofstream(path, std::ios::binary) << d.bytes;
            // With only owner_write, the file cannot be opened for reading by anyone but root,
            // which is why root skips this case.
            if (d.kind == Kind::Unreadable)
                fs::permissions(path, fs::perms::owner_write);

            dialogs.messages.clear();
            const std::unique_ptr<QWidget> page = c.make(host);
            page->show();
            // Even with a useless settings file, the page shows the changed value. For example,
            // the water page shows 358 on marker 0, read back from engine/water.txt. Pages without
            // engine files use the default shown, which is always true.
            EXPECT_TRUE(c.change.shown(*page));
            // This hide would save, and the checks below show that it changes no file.
            page->hide();

            // The wording depends on whether the page has engine files. For example, clouds is
            // told it shows the engine files' values, while texture is told it shows its defaults.
            const QString told = "information: The settings file \"" +
                                 QString::fromStdString(path) + "\" cannot be read.\n" +
                                 (c.engineFiles.empty() ? "The page shows its default values."
                                                        : "The page shows the values of the "
                                                          "landscape's engine files.");
            // A missing settings file gives no message; every other damage gives exactly one.
            EXPECT_EQ(dialogs.messages,
                      d.kind == Kind::Missing ? QStringList{} : QStringList{told});
            // The engine files are compared byte for byte with their contents before the damage.
            for (const auto& [name, bytes] : engineFiles)
                EXPECT_EQ(readFileBytes(inLandscape(name)), bytes) << name;
            // Read permission is restored so that readFileBytes and the next remove_all can open
            // the file.
            if (d.kind == Kind::Unreadable)
                fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
            // The damaged settings file stays as it was: a folder stays a folder, a missing file
            // stays missing, and written bytes stay unchanged.
            EXPECT_EQ(fs::is_directory(path), d.kind == Kind::Folder);
            EXPECT_EQ(fs::exists(path), d.kind != Kind::Missing);
            if (d.kind == Kind::File || d.kind == Kind::Unreadable) {
                EXPECT_EQ(readFileBytes(path), d.bytes);
            }
        }
        // Removes this page's damaged settings file, so none is left behind for the following page
        // cases.
        fs::remove_all(path);
    }
}

TEST_F(PageSavesTest, AnEditAfterAnEmptySettingsFileWritesThePageAndItsEngineFiles)
{
    for (const PageCase& c : pageCases) {
        // Texture and objects are skipped, because they have no engine files to check.
        if (c.engineFiles.empty())
            continue;
        SCOPED_TRACE(c.settingsFile);
        // Creates a settings file of 0 bytes, which gives the page nothing.
        std::ofstream(inLandscape(c.settingsFile), std::ios::binary).flush();
        // Here the change is made by the user after loading the empty file, unlike in the previous
        // test.
        const std::unique_ptr<QWidget> page = showChanged(c);
        page->hide();
        // After an edit, the save writes both the settings file and every engine file, so an empty
        // file blocks saving only until something is edited.
        EXPECT_NE(readFileBytes(inLandscape(c.settingsFile)), "");
        for (const std::string& name : c.engineFiles)
            EXPECT_NE(readFileBytes(inLandscape(name)), "") << name;
    }
}

TEST_F(PageSavesTest, RangesReadTheWrongWayRoundAreWrittenInOrder)
{
    // The file and keys of one range, with the low and high values expected after the save puts
    // them in order.
    struct Range
    {
        const char* file;
        const char* lowKey;
        const char* highKey;
        int low;
        int high;
    };
    struct Case
    {
        std::function<std::unique_ptr<QWidget>(PageHost&)> make;
        const char* settingsFile;
        std::string settings;
        std::vector<Range> written;
    };
    // Every settings text has each range's low value above its high value. For example,
    // lowestHeight 2000 and highestHeight 300 must be written back as 300 and 2000. The
    // environment page's engine files use other key names, such as lowerLayer and higherLayer in
    // heightbasedfog.txt.
    const Case cases[] = {
        {makePage<TopografieGUI>,
         "topografie.txt",
         "<lowestHeight>2000</lowestHeight><highestHeight>300</highestHeight>"
         "<bottomBorder>70</bottomBorder><middleBorder>20</middleBorder>",
         {{"topografie.txt", "lowestHeight", "highestHeight", 300, 2000},
          {"topografie.txt", "bottomBorder", "middleBorder", 20, 70},
          {"engine/heightmap.txt", "lowestHeight", "highestHeight", 300, 2000}}},
        {pageCases.back().make,
         "enviroment.txt",
         "<fogLowerLayer>1500</fogLowerLayer><fogHigherLayer>600</fogHigherLayer>"
         "<dustStart>150</dustStart><dustEnd>40</dustEnd>",
         {{"enviroment.txt", "fogLowerLayer", "fogHigherLayer", 600, 1500},
          {"enviroment.txt", "dustStart", "dustEnd", 40, 150},
          {"engine/heightbasedfog.txt", "lowerLayer", "higherLayer", 600, 1500},
          {"engine/dust.txt", "start", "end", 40, 150}}},
        {makePage<TextureGUI>,
         "texture.txt",
         "<textures><0><name>grass</name><lowestHeight>800</lowestHeight>"
         "<highestHeight>100</highestHeight><flattestSlope>60</flattestSlope>"
         "<steepestSlope>10</steepestSlope></0></textures>",
         {{"texture.txt", "lowestHeight", "highestHeight", 100, 800},
          {"texture.txt", "flattestSlope", "steepestSlope", 10, 60}}},
        {makePage<ObjectsGUI>,
         "objects.txt",
         "<objects><0><name>tree</name><orgName>tree</orgName><lowestHeight>900</lowestHeight>"
         "<highestHeight>200</highestHeight><flattestSlope>40</flattestSlope>"
         "<steepestSlope>5</steepestSlope><minimalScale>150</minimalScale>"
         "<maximalScale>50</maximalScale></0></objects>",
         {{"objects.txt", "lowestHeight", "highestHeight", 200, 900},
          {"objects.txt", "flattestSlope", "steepestSlope", 5, 40},
          {"objects.txt", "minimalScale", "maximalScale", 50, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settingsFile);
        // The settings file is written before the page is built, so the page reads the reversed
        // ranges when it is shown.
        std::ofstream(inLandscape(c.settingsFile), std::ios::binary) << c.settings;
        {
            // The page is destroyed at the end of this block, before any file is read back.
            const std::unique_ptr<QWidget> page = c.make(host);
            page->show();
            // There is no edit, so the reordered ranges come from a save of what was read.
            page->hide();
        }
        for (const Range& range : c.written) {
            SCOPED_TRACE(std::string(range.file) + " " + range.lowKey);
            SettingsFile file;
            ASSERT_TRUE(file.open(inLandscape(range.file), SettingsFile::ModeRead));
            // Starting at -1 makes a key that cannot be read fail the value checks as well as
            // readInt.
            int low = -1, high = -1;
            EXPECT_TRUE(file.readInt(range.lowKey, &low));
            EXPECT_TRUE(file.readInt(range.highKey, &high));
            EXPECT_EQ(low, range.low);
            EXPECT_EQ(high, range.high);
        }
    }
}

} // namespace

TEST_F(PageSavesTest, FilesSharedByLinksStayLinksAndTheirTargetsGetTheSave)
{
    fs::create_directory("shared");
    // "/" becomes "_", so "water.txt" and "engine/water.txt" get targets of their own.
    const auto sharedPath = [](std::string name) {
        std::replace(name.begin(), name.end(), '/', '_');
        // The target is made absolute because a relative symlink target would be resolved against
        // the link's own folder, not the working directory.
        return fs::absolute("shared") / name;
    };
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(c.settingsFile);
        // The first save makes every settings and engine file exist, so each one can then be moved
        // and linked.
        showChanged(c)->hide();
        std::vector<std::string> names = {c.settingsFile};
        names.insert(names.end(), c.engineFiles.begin(), c.engineFiles.end());
        std::map<std::string, std::string> saved;
        for (const std::string& name : names) {
            const fs::path shared = sharedPath(name);
            saved[name] = readFileBytes(inLandscape(name));
            // Each file is moved into the shared folder, and a symlink to it is put back at its
            // old path.
            fs::rename(inLandscape(name), shared);
            fs::create_symlink(shared, inLandscape(name));
        }
        // Shown and hidden with no change, so the save writes the same values again.
        const std::unique_ptr<QWidget> page = c.make(host);
        page->show();
        page->hide();
        for (const std::string& name : names) {
            // The save leaves each link in place instead of replacing it with a regular file.
            EXPECT_TRUE(fs::is_symlink(inLandscape(name))) << name;
            // The shared target holds the same content as the first save.
            EXPECT_EQ(readFileBytes(sharedPath(name)), saved[name]) << name;
        }
    }
    // No page reports anything across all the linked saves.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("; ").toStdString();
}
