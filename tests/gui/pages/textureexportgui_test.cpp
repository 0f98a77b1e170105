/*
 * Tests the texture export dialog. It reads JPEG tiles named terrain_tmp_x_y.jpg for the plain
 * kind and terrain_x_y.jpg for the shadowed kind. The tiles are laid in a grid with row 0 at the
 * bottom, each scaled to the picture side divided by the tiles per side, and missing tiles are
 * white. The dialog asks for a file name through ScriptedDialogs and writes the picture. Tile
 * counts that cannot fill the picture are refused before anything is asked or written.
 */
#include "gui/pages/textureexportgui.h"
#include "gui/windowflags.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Relative to the temporary directory and ending in a slash, because tile names are appended to it
// directly.
constexpr const char* tileFolder = "landscapes/Hills/engine/textures/";
// The colours are far apart in every case, so JPEG loss within the tolerance of near cannot make
// one look like another.
const ImageColor red{220, 20, 20}, green{20, 200, 20}, blue{20, 20, 220}, yellow{230, 230, 20},
    white{255, 255, 255}, black{0, 0, 0};

// Writes a JPEG tile of 64 x 64 pixels: bottom half (rows 0 to 31) one colour, top half another.
void writeTile(const std::string& name, ImageColor bottom, ImageColor top)
{
    Image tile;
    tile.create(64, 64, 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tile.setPixelColor(x, y, y < 32 ? bottom : top);
    // JPEG is lossy, which is why colours are compared with near.
    ASSERT_TRUE(tile.save(tileFolder + name, Image::Format::Jpeg));
}

bool near(ImageColor actual, ImageColor expected)
{
    // Each channel may differ by at most 12 to absorb JPEG loss.
    return std::abs(actual.r - expected.r) <= 12 && std::abs(actual.g - expected.g) <= 12 &&
           std::abs(actual.b - expected.b) <= 12;
}

class TextureExportGUITest : public testing::Test
{
protected:
    TextureExportGUITest() { fs::create_directories(tileFolder); }

    std::unique_ptr<TextureExportGUI> open(int tilesPerSide, int type)
    {
        // tilesPerSide sets the grid. type picks the starting kind: 0 shows the plain kind and 1
        // the shadowed one.
        return std::make_unique<TextureExportGUI>(
            nullptr, "textureExportGUI", true, windowflags::dialog, tileFolder, tilesPerSide, type);
    }

    // Exports at the resolution item into "out.png"; the written picture, empty when none.
    Image exported(TextureExportGUI& dialog, int resolutionItem)
    {
        // Any earlier output is removed, so an export that writes nothing yields an invalid
        // picture.
        fs::remove("out.png");
        dialogs.saveAnswer = HelperDialogs::SaveChoice{"out.png", 3};
        dialog.resolution->setCurrentIndex(resolutionItem);
        dialog.exportButton->click();
        Image picture;
        // When no file was written, load fails and the picture stays invalid.
        picture.load("out.png");
        return picture;
    }

    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
};

TEST_F(TextureExportGUITest, TilesFillTheirSquaresWithRowZeroAtTheBottom)
{
    writeTile("terrain_tmp_0_0.jpg", red, yellow);
    writeTile("terrain_tmp_1_0.jpg", green, green);
    writeTile("terrain_tmp_0_1.jpg", blue, blue);
    // terrain_1_1.jpg has no tmp part, so the plain kind does not read it.
    writeTile("terrain_1_1.jpg", black, black); // the shadowed kind only
    auto dialog = open(2, 0);
    EXPECT_EQ(dialog->type->currentText(), "Plain terrain texture");
    // Resolution item 0 gives 256 pixels, so each of the 2 x 2 tiles covers 128.
    const Image picture = exported(*dialog, 0);
    EXPECT_EQ(dialogs.proposedName, "terraintexture");
    ASSERT_EQ(picture.width(), 256);
    ASSERT_EQ(picture.height(), 256);
    struct Probe
    {
        int x, y;
        ImageColor colour;
    };
    // (10, 10) falls in the bottom half of tile (0, 0), which is red, and (10, 100) in its top
    // half, which is yellow. x of 138 falls in column 1, which is green. (138, 138) lands on tile
    // (1, 1), which has no plain file, so it is white.
    const std::vector<Probe> probes = {
        {10, 10, red},   {100, 40, red},   {10, 100, yellow}, {138, 10, green},  {250, 120, green},
        {10, 138, blue}, {120, 250, blue}, {138, 138, white}, {250, 250, white},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(testing::Message() << probe.x << ", " << probe.y);
        EXPECT_TRUE(near(picture.pixelColor(probe.x, probe.y), probe.colour));
    }

    // The shadowed kind reads the other files: only tile (1, 1) exists there.
    dialog->type->setCurrentIndex(1);
    // Item 1 gives 512 pixels, so (400, 400) falls in tile (1, 1), which is black.
    const Image shadowed = exported(*dialog, 1);
    ASSERT_EQ(shadowed.width(), 512);
    EXPECT_TRUE(near(shadowed.pixelColor(10, 10), white));
    EXPECT_TRUE(near(shadowed.pixelColor(400, 400), black));
}

TEST_F(TextureExportGUITest, SmallSizesShrinkEveryTile)
{
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
            writeTile("terrain_" + std::to_string(column) + "_" + std::to_string(row) + ".jpg",
                      (column + row) % 2 ? blue : yellow, (column + row) % 2 ? blue : yellow);
    auto dialog = open(16, 1);
    EXPECT_EQ(dialog->type->currentText(), "Terrain texture with shadows");
    const Image picture = exported(*dialog, 0);
    ASSERT_EQ(picture.width(), 256);
    // 16 x 16 pixels per tile, alternating like a chessboard.
    EXPECT_TRUE(near(picture.pixelColor(8, 8), yellow));
    EXPECT_TRUE(near(picture.pixelColor(24, 8), blue));
    EXPECT_TRUE(near(picture.pixelColor(24, 24), yellow));
    // (248, 232) lies in column 15, row 14. The sum 29 is odd, so the tile is blue.
    EXPECT_TRUE(near(picture.pixelColor(248, 232), blue));
}

TEST_F(TextureExportGUITest, ProgressAdvancesPerTileAndEndsAtAHundred)
{
    auto dialog = open(8, 0);
    EXPECT_EQ(dialog->progressBar->value(), 0);
    QSignalSpy progress(dialog->progressBar, &QProgressBar::valueChanged);
    // With 8 x 8 tiles and no files, every square comes out white.
    const Image picture = exported(*dialog, 0); // no tiles at all: white
    std::vector<int> values;                    // after the reset
    // Negative values, such as the one a progress bar reports after a reset, are dropped.
    for (const QList<QVariant>& arguments : progress)
        if (arguments[0].toInt() >= 0)
            values.push_back(arguments[0].toInt());
    ASSERT_GE(values.size(), 4u);
    // Progress is 100 times the tiles done, divided by 64 and cut toward zero. After 1, 2, 3 and 4
    // tiles this gives 100 / 64 = 1, 200 / 64 = 3, 300 / 64 = 4 and 400 / 64 = 6.
    EXPECT_EQ(std::vector<int>(values.begin(), values.begin() + 4), (std::vector<int>{1, 3, 4, 6}));
    EXPECT_EQ(values.back(), 100);
    EXPECT_EQ(dialog->progressBar->value(), 100);
    ASSERT_EQ(picture.width(), 256);
    EXPECT_TRUE(near(picture.pixelColor(0, 0), white));
    EXPECT_TRUE(near(picture.pixelColor(255, 255), white));
}

TEST_F(TextureExportGUITest, ACancelledSaveWritesNothingAndAllowsAnotherExport)
{
    auto dialog = open(2, 0);
    // An empty save answer cancels the file dialog.
    dialogs.saveAnswer.reset();
    dialog->exportButton->click();
    // The file name is still proposed before the cancel.
    EXPECT_EQ(dialogs.proposedName, "terraintexture");
    EXPECT_FALSE(fs::exists("out.png"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // After the cancel, a second export writes a valid picture.
    EXPECT_TRUE(exported(*dialog, 0).isValid());
}

TEST_F(TextureExportGUITest, TileCountsThatCannotFillThePictureAreRefused)
{
    struct RefusalCase
    {
        int tilesPerSide;
        const char* message;
    };
    // Zero and negative counts both read as no tiles. 512 tiles per side cannot fit into the 256
    // pixels of resolution item 0.
    const std::vector<RefusalCase> cases = {
        {0, "information: The landscape has no texture tiles!"},
        {-4, "information: The landscape has no texture tiles!"},
        {512, "information: 512 tiles per side don't fit into 256 x 256 pixels!"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.tilesPerSide);
        dialogs.messages.clear();
        dialogs.proposedName.clear();
        auto dialog = open(c.tilesPerSide, 0);
        dialogs.saveAnswer = HelperDialogs::SaveChoice{"out.png", 3};
        dialog->exportButton->click();
        EXPECT_EQ(dialogs.messages, QStringList{c.message});
        // A refused export never reaches the save dialog, leaves the progress at 0 and writes no
        // file.
        EXPECT_TRUE(dialogs.proposedName.isEmpty());
        EXPECT_EQ(dialog->progressBar->value(), 0);
        EXPECT_FALSE(fs::exists("out.png"));
    }
}

TEST(TextureExportGUIBase, OffersSixSizesAndTwoKinds)
{
    TextureExportGUIBase form;
    EXPECT_EQ(form.objectName(), "TextureExportGUIBase");
    EXPECT_EQ(form.windowTitle(), "Quorvant - Texture export");
    EXPECT_FALSE(form.windowIcon().isNull());
    // Six resolution items, the last being 8192 x 8192, and two kinds.
    EXPECT_EQ(form.resolution->count(), 6);
    EXPECT_EQ(form.resolution->itemText(5), "8192x8192 (201.3MB)");
    EXPECT_EQ(form.type->count(), 2);
    EXPECT_EQ(form.maximumSize(), QSize(300, 100));
}

} // namespace
