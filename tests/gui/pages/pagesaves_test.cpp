// Every editor page's save on leaving: files that cannot be written are logged and told once per
// save, and a page settings file that exists but cannot be read leaves the engine files derived
// from it as they were.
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

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const QString landscape = "./landscapes/Saved";

// The environment page's shadow preview, ending at once.
class IdleGenerator : public GeneratorThread
{
public:
    ~IdleGenerator() override { endPass(); }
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
    void run() override {}
};

struct PageCase
{
    const char* settingsFile;
    // The engine files the page writes from its settings.
    std::vector<std::string> engineFiles;
    std::function<std::unique_ptr<QWidget>(PageHost&)> make;
    // Moves values the engine files hold away from their defaults.
    std::function<void(QWidget&)> change;
};

template <typename Page> std::unique_ptr<QWidget> makePage(PageHost& host)
{
    auto page = std::make_unique<Page>(host);
    page->setLandscapePath(landscape);
    return page;
}

template <typename Page>
std::function<void(QWidget&)> setSlider(CoolSlider* Page::*slider, int marker, int value)
{
    return [=](QWidget& page) { (static_cast<Page&>(page).*slider)->setValue(marker, value); };
}

const std::vector<PageCase> pageCases = {
    {"topografie.txt",
     {"engine/heightmap.txt"},
     makePage<TopografieGUI>,
     setSlider<TopografieGUI>(&TopografieGUI::heightSlider, 1, 2200)},
    {"water.txt",
     {"engine/water.txt", "engine/sea.txt"},
     makePage<WaterGUI>,
     setSlider<WaterGUI>(&WaterGUI::heightSlider, 0, 358)},
    {"texture.txt", {}, makePage<TextureGUI>, [](QWidget&) {}},
    {"objects.txt", {}, makePage<ObjectsGUI>, [](QWidget&) {}},
    {"clouds.txt",
     {"engine/clouds.txt"},
     makePage<CloudsGUI>,
     setSlider<CloudsGUI>(&CloudsGUI::cumulusDensitySlider, 0, 40)},
    {"enviroment.txt",
     {"engine/sky.txt", "engine/heightbasedfog.txt", "engine/dust.txt"},
     [](PageHost& host) -> std::unique_ptr<QWidget> {
         auto page = std::make_unique<EnviromentGUI>(
             host, std::make_unique<LightmapWorkerOf<IdleGenerator>>());
         page->setLandscapePath(landscape);
         return page;
     },
     setSlider<EnviromentGUI>(&EnviromentGUI::fogSlider, 1, 1800)},
};

std::string inLandscape(const std::string& name)
{
    return landscape.toStdString() + "/" + name;
}

class PageSavesTest : public testing::Test
{
protected:
    PageSavesTest()
    {
        fs::create_directories(inLandscape("engine"));
        fs::create_directory("guifiles");
        std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
    }
    ~PageSavesTest() override { AtomicFileWriter::injectFault(std::nullopt); }

    // The page shown, with values away from their defaults.
    std::unique_ptr<QWidget> showChanged(const PageCase& c)
    {
        std::unique_ptr<QWidget> page = c.make(host);
        page->show();
        c.change(*page);
        return page;
    }

    TemporaryDirectory directory;
    RecordingHost host;
    ScriptedDialogs dialogs;
};

TEST_F(PageSavesTest, AFailedSaveIsToldOnceNamingEachFileAndWhy)
{
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(c.settingsFile);
        const std::unique_ptr<QWidget> page = showChanged(c);
        dialogs.messages.clear();
        AtomicFileWriter::injectFault(AtomicFileWriter::Fault{AtomicFileWriter::Stage::Rename});
        page->hide();
        AtomicFileWriter::injectFault(std::nullopt);

        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join("; ").toStdString();
        const QString& message = dialogs.messages[0];
        EXPECT_TRUE(message.startsWith("information: Can't save the landscape!\nThese files could "
                                       "not be written:\n"))
            << message.toStdString();
        std::vector<std::string> named = {c.settingsFile};
        named.insert(named.end(), c.engineFiles.begin(), c.engineFiles.end());
        for (const std::string& name : named) {
            EXPECT_TRUE(message.contains(QString::fromStdString(inLandscape(name)) +
                                         ": Input/output error"))
                << message.toStdString();
            EXPECT_FALSE(fs::exists(inLandscape(name))) << name;
        }
    }
}

TEST_F(PageSavesTest, AnUnreadableSettingsFileLeavesTheEngineFilesAsTheyWere)
{
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(c.settingsFile);
        const std::unique_ptr<QWidget> page = showChanged(c);
        page->hide();
        std::map<std::string, std::string> engineFiles;
        for (const std::string& name : c.engineFiles)
            engineFiles[name] = readFileBytes(inLandscape(name));

        fs::remove(inLandscape(c.settingsFile));
        fs::create_directory(inLandscape(c.settingsFile));
        dialogs.messages.clear();
        page->show();
        const QStringList shown = dialogs.messages;
        page->hide();
        for (const auto& [name, bytes] : engineFiles)
            EXPECT_EQ(readFileBytes(inLandscape(name)), bytes) << name;

        const QString path = QString::fromStdString(inLandscape(c.settingsFile));
        EXPECT_EQ(
            shown,
            QStringList{"information: The settings file \"" + path + "\" cannot be read.\n" +
                        (c.engineFiles.empty() ? "The page shows its default values."
                                               : "The page shows the values of the landscape's "
                                                 "engine files.")});
        ASSERT_EQ(dialogs.messages.size(), shown.size() + 1);
        EXPECT_TRUE(dialogs.messages.back().contains(path + ": Is a directory"))
            << dialogs.messages.back().toStdString();
        fs::remove(inLandscape(c.settingsFile));
    }
}

TEST_F(PageSavesTest, RangesReadTheWrongWayRoundAreWrittenInOrder)
{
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
        std::ofstream(inLandscape(c.settingsFile), std::ios::binary) << c.settings;
        {
            const std::unique_ptr<QWidget> page = c.make(host);
            page->show();
            page->hide();
        }
        for (const Range& range : c.written) {
            SCOPED_TRACE(std::string(range.file) + " " + range.lowKey);
            SettingsFile file;
            ASSERT_TRUE(file.open(inLandscape(range.file), SettingsFile::ModeRead));
            int low = -1, high = -1;
            EXPECT_TRUE(file.readInt(range.lowKey, &low));
            EXPECT_TRUE(file.readInt(range.highKey, &high));
            EXPECT_EQ(low, range.low);
            EXPECT_EQ(high, range.high);
        }
    }
}

} // namespace
