/*
 * Tests the texture page by driving its buttons, sliders and scripted dialogs, then checking the
 * texture list, the records, the files under the landscape folder and the host's tab lock. Each
 * test gets a fresh temporary folder with a 64 by 64 heightmap that rises from west to east and
 * two plain pictures to import. The page is built on a recording host and pointed at that
 * landscape before any test shows it. Most tests add textures through the file and name dialogs
 * first, and wait for the preview or generation pass to end before checking what it wrote.
 */
#include "gui/pages/texturegui.h"

#include "engine/recordinglog.h"
#include "gui/namecheck.h"
#include "gui/pages/coolslider.h"
#include "gui/pages/maskimportgui.h"
#include "recordinghost.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"
#include "support/testheightmap.h"
#include "support/writefaultscope.h"
#include "windowscript.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

// The page with its state in reach.
class TextureProbe : public TextureGUI
{
public:
    using TextureGUI::heightmap;
    using TextureGUI::previewImage;
    using TextureGUI::progress;
    using TextureGUI::selectedTexture;
    using TextureGUI::textureGenerator;
    using TextureGUI::TextureGUI;
    using TextureGUI::textures;
    using TextureGUI::tilesPerSide;
};

const char* const landscape = "landscapes/Ground";

Image loadPicture(const std::string& path)
{
    Image picture;
    picture.load(path);
    return picture;
}

// Fills a side by side, 24-bit picture with one colour and saves it as PNG. The default side of 16
// keeps imported textures small and easy to tell from the 256 pixel defaults the page makes.
void writePicture(const std::string& path, ImageColor colour, int side = 16)
{
    Image picture;
    picture.create(side, side, 24);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixelColor(x, y, colour);
    picture.save(path, Image::Format::Png);
}

class TextureGUITest : public testing::Test
{
protected:
    // Folders and files are made relative to the temporary directory, which the directory member
    // enters before this body runs. The config turns expert mode on, and setLandscapePath gets a
    // "./" prefix, which is why saved-file messages below start with "./landscapes/".
    TextureGUITest()
    {
        fs::create_directories(std::string(landscape) + "/engine");
        fs::create_directory("guifiles");
        fs::create_directory("pictures");
        std::ofstream("guifiles/config.txt", std::ios::binary) << "<expert>1</expert>\r\n";
        // Low in the west, high in the east: 0 to 252 metres.
        writeHeightmap(std::string(landscape) + "/engine", 64, [](int x, int) { return x * 4; });
        writePicture("pictures/grass.tex.png", {40, 160, 40, 255});
        writePicture("pictures/rock.png", {120, 120, 120, 255});
        page = std::make_unique<TextureProbe>(host);
        page->setLandscapePath(QString("./") + landscape);
    }

    std::string file(const std::string& name) const { return std::string(landscape) + "/" + name; }

    // True once neither a preview nor a generation runs. The 20 second default only bounds the
    // wait; tests assert on the result so that a stuck pass fails the test instead of hanging it.
    bool waitForIdle(int milliseconds = 20000)
    {
        return waitFor([&] { return !page->isPreviewing() && !page->isGenerating(); },
                       milliseconds);
    }

    // Adds a texture from the picture under the typed name.
    void add(const QString& picture, const QString& name)
    {
        // The answers must be set before the click, because addClicked asks for the picture first
        // and the name second, taking each from the scripted dialogs.
        dialogs.openAnswer = "pictures/" + picture;
        dialogs.textAnswers = {name};
        page->addClicked();
    }

    QStringList rows() const
    {
        QStringList names;
        for (int i = 0; i < page->textureList->count(); ++i)
            names << page->textureList->item(i)->text();
        return names;
    }

    void writeTextureFile(const std::string& text)
    {
        std::ofstream(file("texture.txt"), std::ios::binary) << text;
    }

    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
    RecordingHost host;
    std::unique_ptr<TextureProbe> page;
};

// Adding "Grass" after "grass" shows that name checks tell case apart, and that each new texture
// goes to row 0 and becomes the selected one.
TEST_F(TextureGUITest, AnAddedTextureGoesOnTopWithItsPictureAndAWhiteMask)
{
    page->show();
    EXPECT_FALSE(page->generateButton->isEnabled());
    EXPECT_FALSE(page->heightSlider->isVisible());
    add("grass.tex.png", "grass");
    // The open dialog starts in the texture library folder, and the name question offers the
    // picture's base name with its last extension cut: "grass.tex.png" gives "grass".
    EXPECT_EQ(dialogs.askedFolder, "./groundtextures/");
    EXPECT_EQ(dialogs.textQuestions, QStringList{"Name of texture? | grass"});
    add("rock.png", "Grass");
    EXPECT_EQ(rows(), (QStringList{"Grass", "grass"}));
    EXPECT_EQ(page->selectedTexture, 0);
    EXPECT_EQ(page->textureList->currentRow(), 0);
    EXPECT_TRUE(page->heightSlider->isVisible());
    EXPECT_TRUE(page->maskGroup->isVisible());
    EXPECT_TRUE(page->generateButton->isEnabled());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The picture is stored as JPEG, so the grey 120 of rock.png is only checked within 2.
    const Image picture = loadPicture(file("textures/Grass.jpg"));
    EXPECT_EQ(picture.width(), 16);
    EXPECT_NEAR(picture.pixelColor(3, 3).r, 120, 2);
    const Image mask = loadPicture(file("textures/Grass_mask.png"));
    // The mask is made white and 256 by 256, whatever the size of the 16 pixel picture.
    EXPECT_EQ(mask.width(), 256);
    EXPECT_EQ(mask.height(), 256);
    EXPECT_EQ(mask.pixelGray(100, 100), 255);
    const TextureRecord& top = page->textures[0];
    EXPECT_EQ(top.lowestHeight, 0);
    EXPECT_EQ(top.highestHeight, 3000);
    EXPECT_EQ(top.steepestSlope, 90);
    EXPECT_EQ(top.smoothness, 50);
    // Adding starts a preview that locks the host's tabs; they are only enabled again once that
    // pass has ended.
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.tabsEnabled());

    // Leaving the page writes texture.txt in list order, top row first, with CRLF line ends and
    // every field of each record.
    page->hide();
    EXPECT_EQ(readFileBytes(file("texture.txt")),
              "<resolution>256</resolution>\r\n<textures>\r\n<0>\r\n<name>Grass</name>\r\n"
              "<lowestHeight>0</lowestHeight>\r\n<highestHeight>3000</highestHeight>\r\n"
              "<flattestSlope>0</flattestSlope>\r\n<steepestSlope>90</steepestSlope>\r\n"
              "<smoothness>50</smoothness>\r\n</0>\r\n<1>\r\n<name>grass</name>\r\n"
              "<lowestHeight>0</lowestHeight>\r\n<highestHeight>3000</highestHeight>\r\n"
              "<flattestSlope>0</flattestSlope>\r\n<steepestSlope>90</steepestSlope>\r\n"
              "<smoothness>50</smoothness>\r\n</1>\r\n</textures>\r\n");
}

// The cases run in order on one page, so state builds up: the first four find an empty list, grass
// and rock are then added, and every later rename or move acts on the selected top row, rock.
TEST_F(TextureGUITest, EveryRefusalShowsItsMessageAndChangesNothing)
{
    page->show();
    const QString select = "Please select a texture in the list first!";
    const QString duplicate = "Texture with this name already exists!\nPlease choose another name.";
    struct Case
    {
        const char* name;
        std::function<void()> act;
        QString message;
    };
    const Case cases[] = {
        {"remove without rows", [&] { page->removeClicked(); }, select},
        {"rename without rows", [&] { page->renameClicked(); }, select},
        {"up without rows", [&] { page->upClicked(); }, select},
        {"down without rows", [&] { page->downClicked(); }, select},
        {"add empty", [&] { add("grass.tex.png", ""); }, "You must enter a name"},
        {"add grass", [&] { add("grass.tex.png", "grass"); }, ""},
        {"add rock", [&] { add("rock.png", "rock"); }, ""},
        {"add duplicate", [&] { add("rock.png", "grass"); }, duplicate},
        {"add unsafe", [&] { add("rock.png", "../stolen"); }, NameCheck::refusalText()},
        {"add control", [&] { add("rock.png", "a\nb"); }, NameCheck::refusalText()},
        {"rename empty",
         [&] {
             dialogs.textAnswers = {QString()};
             page->renameClicked();
         },
         "You must enter a name!"},
        {"rename duplicate",
         [&] {
             dialogs.textAnswers = {QString("grass")};
             page->renameClicked();
         },
         duplicate},
        {"rename unsafe",
         [&] {
             dialogs.textAnswers = {QString("-x")};
             page->renameClicked();
         },
         NameCheck::refusalText()},
        {"rename without picture",
         [&] {
             // Moving rock.jpg out of the texture folder makes the rename fail; it is moved back
             // after the call so the later cases still find it.
             fs::rename(file("textures/rock.jpg"), "rock.jpg");
             dialogs.textAnswers = {QString("stone")};
             page->renameClicked();
             fs::rename("rock.jpg", file("textures/rock.jpg"));
         },
         "Can't rename texture!"},
        {"rename onto a stray mask",
         [&] {
             // A file already under the new mask name blocks the rename. The final folder listing
             // shows that rock.jpg kept its name too, and the stray file is removed again before
             // the next case.
             std::ofstream(file("textures/stone_mask.png")) << "stray";
             dialogs.textAnswers = {QString("stone")};
             page->renameClicked();
             fs::remove(file("textures/stone_mask.png"));
         },
         "Can't rename mask of texture!"},
        {"up on the first row", [&] { page->upClicked(); }, ""},
        {"unselected",
         [&] {
             page->textureList->clearSelection();
             page->downClicked();
         },
         select},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        c.act();
        // An empty message means the action must raise no box at all; otherwise exactly one
        // information box with that text is expected.
        const QStringList expected =
            c.message.isEmpty() ? QStringList() : QStringList{"information: " + c.message};
        EXPECT_EQ(dialogs.messages, expected) << c.name;
    }
    EXPECT_EQ(rows(), (QStringList{"rock", "grass"}));
    EXPECT_EQ(page->textures[0].name, "rock");
    // Nothing was written outside the texture folder, and every record still has its files.
    EXPECT_FALSE(fs::exists(std::string(landscape) + "/stolen.jpg"));
    // Exactly four files must be left: the two failed adds, the five failed renames and the moves
    // created, renamed or removed nothing in the texture folder.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(file("textures")))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{"grass.jpg", "grass_mask.png", "rock.jpg", "rock_mask.png"}));
    ASSERT_TRUE(waitForIdle());
}

TEST_F(TextureGUITest, RenameMovesBothFilesAndRemoveAsksFirst)
{
    page->show();
    add("grass.tex.png", "grass");
    add("rock.png", "rock");
    // Rows are rock then grass, so row 1 picks grass, and the rename question offers the current
    // name.
    page->textureList->setCurrentRow(1);
    dialogs.textAnswers = {QString("meadow")};
    page->renameClicked();
    EXPECT_EQ(dialogs.textQuestions.last(), "New name of texture? | grass");
    EXPECT_EQ(rows(), (QStringList{"rock", "meadow"}));
    EXPECT_TRUE(fs::exists(file("textures/meadow.jpg")));
    EXPECT_TRUE(fs::exists(file("textures/meadow_mask.png")));
    EXPECT_FALSE(fs::exists(file("textures/grass.jpg")));

    // With the confirmation refused, nothing is removed: both rows and both files stay.
    dialogs.confirmAnswer = false;
    page->removeClicked();
    EXPECT_EQ(dialogs.confirmQuestions, QStringList{"Delete texture \"meadow\"?"});
    EXPECT_EQ(rows().size(), 2);
    // Removing the last of several selects the new last one.
    dialogs.confirmAnswer = true;
    page->removeClicked();
    EXPECT_EQ(rows(), QStringList{"rock"});
    EXPECT_EQ(page->selectedTexture, 0);
    EXPECT_FALSE(fs::exists(file("textures/meadow.jpg")));
    EXPECT_FALSE(fs::exists(file("textures/meadow_mask.png")));
    // Removing the only one empties the list and hides the texture's controls.
    page->removeClicked();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(page->selectedTexture, -1);
    // Every control that belongs to one texture is hidden once no texture is left, and generation
    // is disabled.
    for (QWidget* widget : std::initializer_list<QWidget*>{page->heightSlider, page->slopeSlider,
                                                           page->smoothnessSlider,
                                                           page->textureGroup, page->maskGroup})
        EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
    EXPECT_FALSE(page->generateButton->isEnabled());
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.tabsEnabled());
}

TEST_F(TextureGUITest, MovingSwapsRecordsAndStopsAtTheEnds)
{
    page->show();
    add("grass.tex.png", "grass");
    add("rock.png", "rock");
    // Value 0 of the height slider is the selected record's lowest height; rock is on row 0 and
    // gets 7.
    page->heightSlider->setValue(0, 7);
    // Moving down swaps rock with grass, the selection follows it to row 1, and the slider still
    // shows rock's 7, so the value moved with its record.
    page->downClicked();
    EXPECT_EQ(rows(), (QStringList{"grass", "rock"}));
    EXPECT_EQ(page->selectedTexture, 1);
    EXPECT_EQ(page->textures[1].lowestHeight, 7);
    EXPECT_EQ(page->heightSlider->value(0), 7);
    // Down on the last row and the second up on the first row do nothing and show no message.
    page->downClicked();
    page->upClicked();
    page->upClicked();
    EXPECT_EQ(rows(), (QStringList{"rock", "grass"}));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_TRUE(waitForIdle());
}

// A texture.txt written by hand checks how stored records are read. Records 0 to 2 give three
// grass rows, record 3 and the nameless record 4 after it are dropped with a log line each, and
// record 5 is rock, which has no picture on disk.
TEST_F(TextureGUITest, TheStoredListIsReadWithItsDefaultsAndUnusableNamesSkipped)
{
    RecordingLog log;
    fs::create_directories(file("textures"));
    writePicture(file("textures/grass.jpg"), {40, 160, 40, 255});
    // Where the unusable name would lead.
    writePicture("landscapes/secret.jpg", {1, 2, 3, 255});
    const std::string secret = readFileBytes("landscapes/secret.jpg");
    writeTextureFile("<resolution>300</resolution>\r\n<textures>\r\n"
                     "<0>\r\n<name>grass</name>\r\n<highestHeight>5000</highestHeight>\r\n</0>\r\n"
                     "<1>\r\n<lowestHeight>100</lowestHeight>\r\n</1>\r\n"
                     "<2>\r\n<smoothness>30</smoothness>\r\n</2>\r\n"
                     "<3>\r\n<name>../../secret</name>\r\n</3>\r\n"
                     "<4>\r\n<smoothness>20</smoothness>\r\n</4>\r\n"
                     "<5>\r\n<name>rock</name>\r\n<smoothness>10</smoothness>\r\n</5>\r\n"
                     "</textures>\r\n");
    page->show();
    // The stored resolution of 300 shows as index 2, while the file written on leaving starts with
    // 256.
    EXPECT_EQ(page->resolution->currentIndex(), 2);
    // An element without a name is the previous one's; those after the unusable name too.
    EXPECT_EQ(rows(), (QStringList{"grass", "grass", "grass", "rock"}));
    EXPECT_EQ(page->textures[1].lowestHeight, 100);
    EXPECT_EQ(page->textures[2].smoothness, 30);
    EXPECT_EQ(page->textures[0].texture.width(), 16);
    // Rock has no stored picture, so it gets a 256 pixel picture and a white mask in memory, and
    // the mask file is not written while the list is read.
    EXPECT_EQ(page->textures[3].texture.width(), 256);
    EXPECT_EQ(page->textures[3].mask.pixelGray(0, 0), 255);
    EXPECT_FALSE(fs::exists(file("textures/rock_mask.png")));
    // The slider keeps the stored height within its range.
    EXPECT_EQ(page->selectedTexture, 0);
    EXPECT_EQ(page->textures[0].highestHeight, 3000);
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_NE(log.lines[0].text.find("../../secret"), std::string::npos);

    // Removing or renaming one of several records of the same name keeps the files the others
    // use; a mask that was never written is written under the new name.
    dialogs.confirmAnswer = true;
    // Row 0 is the first grass record; removing it keeps grass.jpg because the two other grass
    // records still use it.
    page->removeClicked();
    EXPECT_TRUE(fs::exists(file("textures/grass.jpg")));
    dialogs.textAnswers = {QString("meadow")};
    // The new top row is renamed meadow. The picture is copied, since grass.jpg is still there
    // afterwards, and the white mask that was never saved is written as meadow_mask.png.
    page->renameClicked();
    EXPECT_EQ(rows(), (QStringList{"meadow", "grass", "rock"}));
    EXPECT_EQ(loadPicture(file("textures/meadow.jpg")).width(), 16);
    EXPECT_EQ(loadPicture(file("textures/meadow_mask.png")).pixelGray(0, 0), 255);
    EXPECT_TRUE(fs::exists(file("textures/grass.jpg")));
    // Row 1 is the last record named grass, so removing it deletes grass.jpg.
    page->textureList->setCurrentRow(1);
    page->removeClicked();
    EXPECT_FALSE(fs::exists(file("textures/grass.jpg")));
    EXPECT_EQ(rows(), (QStringList{"meadow", "rock"}));
    ASSERT_TRUE(waitForIdle());
    page->hide();
    const std::string written = readFileBytes(file("texture.txt"));
    EXPECT_EQ(written.substr(0, 30), "<resolution>256</resolution>\r\n");
    EXPECT_EQ(written.find("secret"), std::string::npos);
    EXPECT_EQ(readFileBytes("landscapes/secret.jpg"), secret);
    EXPECT_FALSE(fs::exists("landscapes/secret_mask.png"));
}

// The loop sets the top of the height band to 100, 120, 140, 160, 180 and 200 while a pass may
// still run; only the last values must stay in the record.
TEST_F(TextureGUITest, APreviewShowsTheTextureInRedAndSlidersMovedDuringItAreKept)
{
    page->show();
    add("grass.tex.png", "grass");
    // Moved while passes run: each move waits for the running pass and starts a new one.
    for (int value = 100; value <= 200; value += 20) {
        page->heightSlider->setValue(1, value);
        page->smoothnessSlider->setValue(0, 0);
        EXPECT_TRUE(page->isPreviewing());
        EXPECT_FALSE(host.tabsEnabled());
    }
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.tabsEnabled());
    const TextureRecord& record = page->textures[0];
    EXPECT_EQ(record.highestHeight, 200);
    EXPECT_EQ(record.smoothness, 0);
    // A smoothness of 0 leaves no fade at the edge of the height band.
    EXPECT_EQ(record.heightFade, 0);
    // Low ground (west) lies within the band, high ground (east) outside.
    EXPECT_GE(page->previewImage.alpha(2, 10), 250);
    EXPECT_EQ(page->previewImage.alpha(60, 10), 0);
}

TEST_F(TextureGUITest, ANewPictureAndAnInvertedMaskAreSavedAndTheMaskIsPreviewed)
{
    page->show();
    add("grass.tex.png", "grass");
    // Importing a new picture replaces the selected texture's picture both on disk and in memory;
    // the JPEG copy is checked within 2 because it is lossy, and the record exactly.
    dialogs.openAnswer = "pictures/rock.png";
    page->importTextureClicked();
    EXPECT_NEAR(loadPicture(file("textures/grass.jpg")).pixelColor(1, 1).g, 120, 2);
    EXPECT_EQ(page->textures[0].texture.pixelColor(1, 1).g, 120);

    WindowScript script;
    // The mask import window is modal, so its answer is scripted before the click: it inverts the
    // first source, which turns the white mask black, and confirms.
    script.answerModal([](QWidget* window) {
        auto* dialog = qobject_cast<MaskImportGUI*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), "maskImportGUI");
        dialog->source1InvertButton->click();
        dialog->okButton->click();
    });
    script.start();
    page->importMaskClicked();
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(loadPicture(file("textures/grass_mask.png")).pixelGray(10, 10), 0);
    EXPECT_TRUE(page->isPreviewing());
    ASSERT_TRUE(waitForIdle());
    // A black mask keeps the texture away everywhere.
    EXPECT_EQ(page->previewImage.alpha(2, 10), 0);
    // Resetting the mask writes it white again and starts a new preview, so the texture shows on
    // low ground once more.
    page->resetMaskClicked();
    EXPECT_EQ(loadPicture(file("textures/grass_mask.png")).pixelGray(10, 10), 255);
    ASSERT_TRUE(waitForIdle());
    EXPECT_GE(page->previewImage.alpha(2, 10), 250);
}

// With smoothness 50, the default for a new texture, the preview pass gives the record a height
// fade of 249 and a slope fade of 14 for the generators.
TEST_F(TextureGUITest, SmoothnessFiftyGivesTheGeneratorsFades)
{
    page->show();
    add("grass.tex.png", "grass");
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(page->textures[0].heightFade, 249);
    EXPECT_EQ(page->textures[0].slopeFade, 14);
}

TEST_F(TextureGUITest, AFinishedGenerationWritesTilesAndTheMinimap)
{
    page->show();
    add("grass.tex.png", "grass");
    // Resolution index 0 on the 64 pixel heightmap gives 2 tiles per side, each 64 pixels wide,
    // and a 64 pixel minimap.
    page->resolution->setCurrentIndex(0);
    page->generateClicked();
    EXPECT_TRUE(page->isGenerating());
    // During generation the list and mask group are disabled, while the detail group stays usable.
    EXPECT_FALSE(page->textureList->isEnabled());
    EXPECT_FALSE(page->maskGroup->isEnabled());
    EXPECT_TRUE(page->detailGroup->isEnabled());
    EXPECT_FALSE(host.tabsEnabled());
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.tabsEnabled());
    EXPECT_TRUE(page->textureList->isEnabled());
    EXPECT_EQ(page->progress, 100);
    EXPECT_EQ(page->progressBar->value(), 100);
    EXPECT_EQ(page->tilesPerSide, 2);
    for (const char* tile : {"terrain_0_0", "terrain_1_1", "terrain_tmp_1_0"})
        EXPECT_EQ(loadPicture(file("engine/textures/") + tile + ".jpg").width(), 64) << tile;
    const Image minimap = loadPicture(file("engine/minimap.jpg"));
    EXPECT_EQ(minimap.width(), 64);
    // The only texture is the grass picture with green 160, so the minimap is mostly green; 12
    // allows for JPEG and shading.
    EXPECT_NEAR(minimap.pixelColor(10, 10).g, 160, 12);
}

TEST_F(TextureGUITest, ACancelledGenerationWritesNoMinimap)
{
    page->show();
    add("grass.tex.png", "grass");
    // Index 4 is a large resolution, so the generation is still running when cancel comes straight
    // after the start.
    page->resolution->setCurrentIndex(4);
    page->generateClicked();
    page->cancelClicked();
    EXPECT_FALSE(page->isGenerating());
    EXPECT_FALSE(page->textureGenerator.isRunning());
    EXPECT_LT(page->progress, 100);
    // The bar shows the progress reached, but never below 0.
    EXPECT_EQ(page->progressBar->value(), std::max(0, int(page->progress)));
    EXPECT_TRUE(host.tabsEnabled());
    EXPECT_TRUE(page->generateButton->isVisible());
    EXPECT_FALSE(fs::exists(file("engine/minimap.jpg")));
}

TEST_F(TextureGUITest, AGenerationThatCannotWriteStopsAndNamesTheFirstFile)
{
    page->show();
    add("grass.tex.png", "grass");
    page->resolution->setCurrentIndex(0);
    // The add's preview must end first, so that the write faults below only hit the generation.
    ASSERT_TRUE(waitForIdle());
    const std::string textures = file("engine/textures/");
    for (const char* name : {"terrain_tmp_0_0.jpg", "terrain_0_0.jpg"})
        std::ofstream(textures + name, std::ios::binary) << "old tile";
    std::ofstream(file("engine/minimap.jpg"), std::ios::binary) << "old minimap";
    // Each disk fault must stop the generation at its first file, terrain_tmp_0_0.jpg, leave the
    // old tiles and minimap as they were, write no later tile and show one failed-save message
    // that names that file with the fault's reason.
    for (const DiskFault& c : diskFaults) {
        dialogs.messages.clear();
        {
            const WriteFaultScope scope(c.fault);
            page->generateClicked();
            ASSERT_TRUE(waitForIdle()) << c.what;
        }
        EXPECT_LT(page->progressBar->value(), 100) << c.what;
        EXPECT_TRUE(page->generateButton->isVisible()) << c.what;
        EXPECT_TRUE(host.tabsEnabled()) << c.what;
        EXPECT_EQ(dialogs.messages, QStringList{ScriptedDialogs::failedSave(
                                        "landscapes/Ground/engine/textures/terrain_tmp_0_0.jpg: " +
                                        QString(c.reason))})
            << c.what;
        for (const char* name : {"terrain_tmp_0_0.jpg", "terrain_0_0.jpg"})
            EXPECT_EQ(readFileBytes(textures + name), "old tile") << c.what << ": " << name;
        EXPECT_FALSE(fs::exists(textures + "terrain_tmp_1_0.jpg")) << c.what;
        EXPECT_EQ(readFileBytes(file("engine/minimap.jpg")), "old minimap") << c.what;
    }
}

// Told when the generation ends, or, while the window is minimised, when the user leaves the page.
TEST_F(TextureGUITest, AMinimapThatCannotBeWrittenIsNamed)
{
    const QStringList told{
        ScriptedDialogs::failedSave("./landscapes/Ground/engine/minimap.jpg: Is a directory")};
    // A folder under the minimap's name makes every minimap write fail with "Is a directory",
    // while the tiles are still written.
    fs::create_directories(file("engine/minimap.jpg"));
    page->show();
    add("grass.tex.png", "grass");
    page->resolution->setCurrentIndex(0);
    // Shown, the failure is told as soon as generation ends. Minimised, nothing is told then, and
    // the final hide, with the window no longer minimised, tells it exactly once.
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "shown");
        dialogs.messages.clear();
        host.minimised = minimised;
        page->generateClicked();
        ASSERT_TRUE(waitForIdle());
        EXPECT_TRUE(fs::exists(file("engine/textures/terrain_1_1.jpg")));
        EXPECT_EQ(dialogs.messages, minimised ? QStringList() : told);
    }
    host.minimised = false;
    page->hide();
    EXPECT_EQ(dialogs.messages, told);
}

TEST_F(TextureGUITest, ADetailMapIsCorrectedTowardMiddleGrey)
{
    // The values fit 127 minus the picture's mean, cut toward zero: 127 - 200.6 = -73.6 gives -73,
    // and 127 - 100.5 = 26.5 gives 26.
    EXPECT_EQ(TextureGUI::detailBrightness(200.6f), -73);
    EXPECT_EQ(TextureGUI::detailBrightness(100.5f), 26);
    EXPECT_EQ(TextureGUI::detailBrightness(127.0f), 0);
    page->show();
    writePicture("pictures/bright.png", {200, 210, 190, 255}, 32);
    dialogs.openAnswer = "pictures/bright.png";
    page->importDetailClicked();
    EXPECT_EQ(dialogs.askedFolder, "./detailmaps/");
    // An imported detail map is saved as grey and shifted so that its mean lies within 2 of 127,
    // here from a bright picture averaging 200.
    const Image detail = loadPicture(file("engine/detailmap.jpg"));
    EXPECT_TRUE(detail.isGrayScale());
    EXPECT_NEAR(detail.mean(), 127, 2);
    page->resetDetailClicked();
    EXPECT_FALSE(fs::exists(file("engine/detailmap.jpg")));
}

TEST_F(TextureGUITest, MinimisingKeepsTheHeightmapAndLeavingFreesIt)
{
    page->show();
    add("grass.tex.png", "grass");
    // Leaving the page while the host is minimised stops the preview and writes the settings, but
    // keeps the heightmap loaded; a normal leave frees it.
    host.minimised = true;
    page->hide();
    EXPECT_FALSE(page->isPreviewing());
    EXPECT_NE(page->heightmap, nullptr);
    EXPECT_TRUE(fs::exists(file("texture.txt")));
    host.minimised = false;
    page->show();
    page->hide();
    EXPECT_EQ(page->heightmap, nullptr);
    EXPECT_TRUE(host.tabsEnabled());
}

TEST_F(TextureGUITest, ALandscapeWithoutHeightmapGetsOne)
{
    // Without a heightmap, showing the page writes a 256 pixel one, and the tile count per side
    // becomes 8.
    fs::remove(file("engine/heightmap.png"));
    page->show();
    EXPECT_EQ(loadPicture(file("engine/heightmap.png")).width(), 256);
    EXPECT_EQ(page->tilesPerSide, 8);
}

TEST_F(TextureGUITest, AnUnusableHeightmapStartsNoPass)
{
    // A black 16 pixel heightmap is refused with one message when the page is shown; after that,
    // adding a texture starts no preview and generation cannot start.
    writePicture(file("engine/heightmap.png"), {0, 0, 0, 255}, 16);
    page->show();
    EXPECT_EQ(dialogs.messages.size(), 1);
    add("grass.tex.png", "grass");
    EXPECT_FALSE(page->isPreviewing());
    EXPECT_FALSE(page->generateButton->isEnabled());
    page->generateClicked();
    EXPECT_FALSE(page->isGenerating());
}

} // namespace
