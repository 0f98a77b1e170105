/*
 * Tests how GUIHelpers saves, opens and converts images, with ScriptedDialogs answering the
 * dialogs. Each test sets answers on a ScriptedDialogs object that is alive while the helper runs:
 * the save choice, the quality, the overwrite reply and the file to open. It then checks what was
 * asked, which messages appeared and which files are on disk. TemporaryDirectory gives each test
 * its own folder, so the relative file names it writes and reads stay inside that folder. The last
 * test instead drives the real HelperDialogs through the Qt event loop, answering each modal
 * dialog from a zero-delay timer.
 */
#include "gui/guihelpers.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Makes a 24-bit picture whose red rises by 15 per column and green by 30 per row, with blue fixed
// at 100. At the default 16 by 8 size the largest values are 225 and 210, so nothing wraps. Wider
// pictures wrap through the uint8_t cast: at x = 20, 300 is stored as 44.
Image colourPicture(int width = 16, int height = 8)
{
    Image picture;
    picture.create(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, {uint8_t(x * 15), uint8_t(y * 30), 100});
    return picture;
}

// Makes an 8-bit picture whose grey value equals the column index, so column 3 reads back as 3. At
// side 256 the columns run from 0 to 255 without wrapping.
Image greyPicture(int side)
{
    Image picture;
    picture.create(side, side, 8);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixelColor(x, y, {uint8_t(x), uint8_t(x), uint8_t(x)});
    return picture;
}

// Filter indexes 1 to 11 pick the offered filters in order. Index 0 and index 12 fall outside that
// range and produce the invalid-extension warning.
HelperDialogs::SaveChoice choice(const char* name, int filterIndex)
{
    return {QString(name), filterIndex};
}

// Saves a copy at the given quality as a reference JPEG and returns its bytes, so saveImage's
// output can be compared with it byte for byte. The copy leaves the const source picture
// untouched. The reference file is written into the current folder.
std::string savedWithQuality(const Image& picture, int quality)
{
    Image copy = picture;
    copy.setJpegQuality(quality);
    copy.save("reference.jpg", Image::Format::Jpeg);
    return readFileBytes("reference.jpg");
}

} // namespace

struct SaveCase
{
    // Index of the chosen filter, starting at 1.
    int filterIndex;
    // Name as typed into the save dialog.
    const char* typed;
    // File name expected on disk after the extension rule is applied.
    const char* written;
    int questions; // quality questions asked
    int side;      // width of the written picture
};

TEST(GUIHelpersImages, SaveImageAppendsTheFilterExtensionAndWritesItsFormat)
{
    // The typed extension is kept only when it already matches the filter's own extension,
    // whatever its case: shot.JPG and map.PNG stay as typed. A different extension gets the
    // filter's one appended: shot.png becomes shot.png.jpg. So does the other JPEG spelling,
    // giving map.jpeg.jpg. Only filters 2 and 5 ask for a quality. The icon filter writes a
    // 32-pixel-wide file from the 16-pixel picture.
    const std::vector<SaveCase> cases = {
        {1, "map", "map.bmp", 0, 16},           {2, "shot.JPG", "shot.JPG", 1, 16},
        {2, "shot", "shot.jpg", 1, 16},         {2, "shot.png", "shot.png.jpg", 1, 16},
        {2, "map.jpeg", "map.jpeg.jpg", 1, 16}, {3, "map.PNG", "map.PNG", 0, 16},
        {4, "icon", "icon.ico", 0, 32},         {5, "map", "map.tif", 1, 16},
        {6, "map", "map.tga", 0, 16},           {7, "map", "map.pcx", 0, 16},
        {8, "map", "map.jp2", 0, 16},           {9, "map", "map.jpc", 0, 16},
        {10, "map", "map.pnm", 0, 16},          {11, "map", "map.ras", 0, 16},
    };
    const Image picture = colourPicture();
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.written);
        // A fresh folder for each case means no target file exists yet, which is why no overwrite
        // question is expected.
        TemporaryDirectory directory;
        ScriptedDialogs dialogs;
        dialogs.saveAnswer = choice(c.typed, c.filterIndex);
        dialogs.qualityAnswer = 80;
        // The caller's name, not the typed one, is what the dialog proposes.
        ASSERT_TRUE(GUIHelpers::saveImage("heightmap", picture, nullptr));
        EXPECT_EQ(dialogs.proposedName, "heightmap");
        EXPECT_EQ(dialogs.qualityQuestions, c.questions);
        EXPECT_EQ(dialogs.overwriteQuestions, 0);
        EXPECT_EQ(dialogs.messages,
                  QStringList{
                      QString("information: Image successfully saved as\n\"%1\"").arg(c.written)});
        Image loaded;
        ASSERT_TRUE(loaded.load(c.written)) << loaded.lastError();
        EXPECT_EQ(loaded.width(), c.side);
        // The const source keeps its width even after the icon case has written a 32-wide file.
        EXPECT_EQ(picture.width(), 16);
    }
}

TEST(GUIHelpersImages, SaveDialogOffersTheElevenFormatsInOrder)
{
    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
    // With no saveAnswer the scripted save dialog cancels, but it still records the filters it was
    // offered.
    EXPECT_FALSE(GUIHelpers::saveImage("watermask", colourPicture(), nullptr));
    ASSERT_EQ(dialogs.offeredFilters.size(), 11);
    EXPECT_EQ(dialogs.offeredFilters.front(), "Bitmap (*.bmp)");
    // Position 8 in this zero-based list is filter index 9, the one that wrote map.jpc in the
    // table above. The offered list counts from 0 while choices count from 1.
    EXPECT_EQ(dialogs.offeredFilters[8], "JPEG-2000 Code Stream (*.jpc)");
    EXPECT_EQ(dialogs.offeredFilters.back(), "Sun Raster Graphic (*.ras)");
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "cancelling the dialog is silent";
}

TEST(GUIHelpersImages, JpegQualityComesFromTheQuestionAndZeroStoresOne)
{
    TemporaryDirectory directory;
    const Image picture = colourPicture(64, 64);
    for (int quality : {0, 1, 55, 100}) {
        SCOPED_TRACE(quality);
        ScriptedDialogs dialogs;
        dialogs.saveAnswer = choice("shot", 2);
        dialogs.qualityAnswer = quality;
        // shot.jpg stays in the shared folder between iterations, so from the second pass on
        // saving asks whether to replace it.
        dialogs.overwriteAnswer = true;
        ASSERT_TRUE(GUIHelpers::saveImage("shot", picture, nullptr));
        // An answer of 0 must produce exactly the bytes of a quality-1 save. Other answers are
        // used as given.
        EXPECT_EQ(readFileBytes("shot.jpg"), savedWithQuality(picture, quality == 0 ? 1 : quality));
    }
    // Without this check, every quality might write identical bytes, and the byte comparisons
    // above would prove nothing.
    EXPECT_NE(savedWithQuality(picture, 1), savedWithQuality(picture, 90));
}

TEST(GUIHelpersImages, GreyPicturesBecomeColourJpegAndSmallIconsWithoutTouchingTheCaller)
{
    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
    const Image grey = greyPicture(256);
    // The JPEG save asks for a quality, so the quality answer must be set beforehand.
    dialogs.qualityAnswer = 90;
    dialogs.saveAnswer = choice("grey", 2);
    ASSERT_TRUE(GUIHelpers::saveImage("grey", grey, nullptr));
    // Filter 4 writes the icon from the same 256-pixel grey picture.
    dialogs.saveAnswer = choice("grey", 4);
    ASSERT_TRUE(GUIHelpers::saveImage("grey", grey, nullptr));
    // Neither save may convert or scale the caller's picture in place.
    EXPECT_TRUE(grey.isGrayScale());
    EXPECT_EQ(grey.width(), 256);

    Image loaded;
    ASSERT_TRUE(loaded.load("grey.jpg"));
    // The grey source reaches the JPEG file as 24-bit colour.
    EXPECT_EQ(loaded.bitsPerPixel(), 24);
    ASSERT_TRUE(loaded.load("grey.ico"));
    // The icon is scaled down from 256 to 32 pixels on both sides.
    EXPECT_EQ(loaded.width(), 32);
    EXPECT_EQ(loaded.height(), 32);
}

TEST(GUIHelpersImages, CancelledOrRefusedSavesWriteNothing)
{
    TemporaryDirectory directory;
    const Image picture = colourPicture();
    {
        ScriptedDialogs dialogs;
        // Filter 5 asks for a quality, but no qualityAnswer is set. Declining that question ends
        // the save quietly, with no file and no message.
        dialogs.saveAnswer = choice("shot", 5);
        EXPECT_FALSE(GUIHelpers::saveImage("shot", picture, nullptr));
        EXPECT_EQ(dialogs.qualityQuestions, 1);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_FALSE(fs::exists("shot.tif"));
    }
    // Both indexes lie outside 1 to 11.
    for (int filterIndex : {0, 12}) {
        ScriptedDialogs dialogs;
        dialogs.saveAnswer = choice("shot", filterIndex);
        EXPECT_FALSE(GUIHelpers::saveImage("shot", picture, nullptr));
        EXPECT_EQ(dialogs.messages, QStringList{"warning: Invalid file extension!"});
    }
    {
        ScriptedDialogs dialogs;
        // A folder named folder.png takes the target path. The name already ends in .png, so
        // nothing is appended and saving fails with a warning rather than an overwrite question.
        fs::create_directory("folder.png");
        dialogs.saveAnswer = choice("folder.png", 3);
        EXPECT_FALSE(GUIHelpers::saveImage("shot", picture, nullptr));
        EXPECT_EQ(dialogs.overwriteQuestions, 0);
        EXPECT_EQ(dialogs.messages, QStringList{"warning: Can't save file!"});
    }
    // Only the blocking folder remains, which shows that none of the refused attempts left a file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1)
        << "nothing but folder.png";
}

TEST(GUIHelpersImages, AnExistingFileIsReplacedOnlyAfterYes)
{
    TemporaryDirectory directory;
    // A file with known contents, used to tell whether the save replaced it.
    std::ofstream("map.png") << "old";
    // False comes first, so the file still holds "old" when true is tried; only then is it
    // replaced.
    for (bool answer : {false, true}) {
        ScriptedDialogs dialogs;
        dialogs.saveAnswer = choice("map", 3);
        dialogs.overwriteAnswer = answer;
        EXPECT_EQ(GUIHelpers::saveImage("map", colourPicture(), nullptr), answer);
        EXPECT_EQ(dialogs.overwriteQuestions, 1);
        EXPECT_EQ(readFileBytes("map.png") == "old", !answer);
    }
    // A root process could write to the read-only file anyway, so the warning below would not
    // appear.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    // With the file read-only, saving warns and returns false without asking the overwrite
    // question at all.
    fs::permissions("map.png", fs::perms::owner_read, fs::perm_options::replace);
    ScriptedDialogs dialogs;
    dialogs.saveAnswer = choice("map", 3);
    EXPECT_FALSE(GUIHelpers::saveImage("map", colourPicture(), nullptr));
    EXPECT_EQ(dialogs.overwriteQuestions, 0);
    EXPECT_EQ(dialogs.messages, QStringList{"warning: Existing file is read only!"});
}

TEST(GUIHelpersImages, OpenImageChangesThePictureAndPathOnlyOnSuccess)
{
    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
    colourPicture(5, 7).save("good.png", Image::Format::Png);
    std::ofstream("broken.png") << "no picture";
    Image picture = colourPicture();
    QString path = "unchanged";

    // With no openAnswer the open dialog cancels. It still records the folder and filter it was
    // asked to use.
    EXPECT_FALSE(GUIHelpers::openImage("./groundtextures/", picture, nullptr, &path));
    EXPECT_EQ(dialogs.askedFolder, "./groundtextures/");
    EXPECT_TRUE(dialogs.askedFilter.startsWith("Images (*.bmp *.gif *.jpg"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // The file exists but holds no image, so loading fails. The caller's picture and path must
    // stay as they were.
    dialogs.openAnswer = "broken.png";
    EXPECT_FALSE(GUIHelpers::openImage(".", picture, nullptr, &path));
    EXPECT_EQ(dialogs.messages, QStringList{"information: Can't open file!"});
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(picture.width(), 16);

    dialogs.openAnswer = "good.png";
    // On success both the picture and the path are replaced.
    EXPECT_TRUE(GUIHelpers::openImage(".", picture, nullptr, &path));
    EXPECT_EQ(path, "good.png");
    EXPECT_EQ(picture.width(), 5);
    EXPECT_EQ(picture.height(), 7);
    // The path argument can be left out.
    EXPECT_TRUE(GUIHelpers::openImage(".", picture, nullptr));
}

TEST(GUIHelpersImages, ToQImagePutsTheTopRowFirstAndIsOpaque)
{
    Image colour;
    colour.create(3, 2, 24);
    colour.alphaCreate();
    for (int x = 0; x < 3; ++x) {
        // Row 0 is black and fully transparent; row 1 is white except for the last pixel.
        colour.setPixelColor(x, 0, {0, 0, 0, 0}, true);
        colour.setPixelColor(x, 1, {255, 255, 255});
    }
    colour.setPixelColor(2, 1, {10, 20, 30});
    // Image row 1 becomes QImage row 0, and every alpha becomes 255. The transparent black row
    // therefore reads back as opaque black at y = 1.
    const QImage converted = GUIHelpers::toQImage(colour);
    ASSERT_EQ(converted.size(), QSize(3, 2));
    EXPECT_EQ(converted.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(converted.pixel(2, 0), qRgb(10, 20, 30));
    EXPECT_EQ(converted.pixel(0, 1), qRgba(0, 0, 0, 255));

    const Image grey = greyPicture(4);
    const QImage greyConverted = GUIHelpers::toQImage(grey);
    // Grey value 3 at column 3 is expanded into three equal colour channels.
    EXPECT_EQ(greyConverted.pixel(3, 0), qRgb(3, 3, 3));
    // An empty Image converts to a null QImage rather than a zero-sized one.
    EXPECT_TRUE(GUIHelpers::toQImage(Image()).isNull());
}

// The toolkit's own questions, answered by keys as a user would.
TEST(GUIHelpersImages, ToolkitQuestionsStartAtSeventyFiveAndDefaultToNo)
{
    QString seenName;
    int seenValue = -1;
    // With a zero delay the lambda runs only once the modal dialog's own event loop is spinning,
    // so the dialog is the active modal widget by then.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no quality dialog";
            return;
        }
        seenName = dialog->objectName();
        seenValue = dialog->intValue();
        EXPECT_EQ(dialog->intMaximum(), 100);
        EXPECT_EQ(dialog->intMinimum(), 0);
        // Accepting 0 shows that compressionQuality passes 0 through unchanged. saveImage is the
        // one that turns it into 1, as an earlier test shows.
        dialog->setIntValue(0);
        dialog->accept();
    });
    HelperDialogs toolkit;
    EXPECT_EQ(toolkit.compressionQuality(nullptr), 0);
    EXPECT_EQ(seenName, "CompressionInput");
    EXPECT_EQ(seenValue, 75);

    // Return activates the message box's default button. compressionQuality returning false
    // therefore shows that the default answer is No.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        if (!qobject_cast<QMessageBox*>(box)) {
            ADD_FAILURE() << "no overwrite question";
            return;
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    });
    EXPECT_FALSE(toolkit.confirmOverwrite(nullptr));
}
