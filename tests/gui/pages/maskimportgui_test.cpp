/*
 * Tests MaskImportGUI, a dialog that combines two grey source masks with a chosen operator into a
 * result mask. The tests drive it through its buttons and combo box, while ScriptedDialogs answers
 * the file questions and collects messages. Helpers build uniformly filled pictures and read back
 * a single grey value, so each expectation is one number. The cases cover the default result size,
 * each operator, colour and oversized imports, inverting and resetting, failed imports, the ways
 * of leaving, and sources that cannot be combined.
 */
#include "gui/pages/maskimportgui.h"
#include "gui/windowflags.h"
#include "scripteddialogs.h"
#include "support/temporarydirectory.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Creates a width by height picture of the given depth and sets every pixel to colour.
Image filled(int width, int height, int bitsPerPixel, ImageColor colour)
{
    Image picture;
    picture.create(width, height, bitsPerPixel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelColor(x, y, colour);
    return picture;
}

Image grey(int width, int height, uint8_t value)
{
    return filled(width, height, 8, {value, value, value});
}

// The picture's grey values, or -1 when they differ from pixel to pixel.
int uniformGrey(const Image& picture)
{
    // Compares each pixel with the top-left one; the first mismatch ends the scan.
    const int first = picture.pixelGray(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelGray(x, y) != first)
                return -1;
    return first;
}

class MaskImportGUITest : public testing::Test
{
protected:
    std::unique_ptr<MaskImportGUI> open(const Image& mask)
    {
        return std::make_unique<MaskImportGUI>(nullptr, "maskImportGUI", true, windowflags::dialog,
                                               mask);
    }

    // Writes the picture as PNG and answers the next file question with it.
    void offerFile(const Image& picture, const char* name)
    {
        ASSERT_TRUE(picture.save(name, Image::Format::Png));
        dialogs.openAnswer = name;
    }

    void choose(MaskImportGUI& dialog, int item)
    {
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand to make the dialog recombine.
        dialog.combinationOperator->setCurrentIndex(item);
        emit dialog.combinationOperator->activated(item);
    }

    TemporaryDirectory directory;
    ScriptedDialogs dialogs;
};

TEST_F(MaskImportGUITest, OkAtOnceGivesTheMaskAtLeastAtTheDefaultSize)
{
    auto dialog = open(grey(128, 128, 77));
    EXPECT_EQ(dialog->windowTitle(), "Quorvant - Import mask");
    EXPECT_EQ(dialog->combinationOperator->currentText(), "And");
    EXPECT_FALSE(dialog->resultView->pixmap().isNull());
    EXPECT_TRUE(dialog->cancelled);
    dialog->okButton->click();
    EXPECT_FALSE(dialog->cancelled);
    // The 128 by 128 mask is widened to 256 by 256 in the result, and its grey 77 is kept.
    EXPECT_EQ(dialog->result.width(), 256);
    EXPECT_EQ(dialog->result.height(), 256);
    EXPECT_EQ(uniformGrey(dialog->result), 77);
    EXPECT_EQ(dialog->source1.width(), 128); // the sources keep their sizes
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(MaskImportGUITest, EachOperatorCombinesTheTwoSources)
{
    struct OperatorCase
    {
        int item;
        int expected;
    };
    // 172 = 10101100 and 102 = 01100110.
    const std::vector<OperatorCase> cases = {
        {0, 255}, {1, 70}, {2, 36}, {3, 238}, {4, 202},
    };
    // With 172 and 102, item 0 adds and clips 274 to 255, item 1 subtracts to 70, item 2 ands to
    // 00100100 = 36, item 3 ors to 11101110 = 238, and item 4 xors to 11001010 = 202.
    auto dialog = open(grey(256, 256, 172));
    offerFile(grey(256, 256, 102), "second.png");
    dialog->source2ImportButton->click();
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(c.item);
        choose(*dialog, c.item);
        EXPECT_EQ(uniformGrey(dialog->result), c.expected);
    }
}

TEST_F(MaskImportGUITest, AWhiteSecondSourceAddsToWhiteAndSubtractsToBlack)
{
    auto dialog = open(grey(64, 64, 90));
    // Without an import the second source is white, so adding gives 255 and subtracting 90 - 255
    // clips to 0.
    choose(*dialog, 0);
    EXPECT_EQ(uniformGrey(dialog->result), 255);
    choose(*dialog, 1);
    EXPECT_EQ(uniformGrey(dialog->result), 0);
}

TEST_F(MaskImportGUITest, AnImportedColourPictureTurnsGreyAndWidensTheResult)
{
    auto dialog = open(grey(256, 256, 255));
    offerFile(filled(512, 128, 24, {200, 100, 50}), "colour.png");
    dialog->source2ImportButton->click();
    EXPECT_EQ(dialogs.askedFolder, ".");
    EXPECT_TRUE(dialog->source2.isGrayScale());
    EXPECT_EQ(dialog->source2.width(), 512);
    EXPECT_EQ(dialog->source2.height(), 128);
    // The weights 306, 601 and 117 sum to 1024, so the shift scales back to 0..255: (61200 + 60100
    // + 5850) >> 10 = 127150 >> 10 = 124.
    EXPECT_EQ(uniformGrey(dialog->source2), (306 * 200 + 601 * 100 + 117 * 50) >> 10);
    // The result takes the larger width and the larger height of the two sources, 512 and 256, and
    // white And 124 gives 124.
    EXPECT_EQ(dialog->result.width(), 512);
    EXPECT_EQ(dialog->result.height(), 256);
    EXPECT_EQ(uniformGrey(dialog->result), 124);
}

TEST_F(MaskImportGUITest, InvertingTwiceRestoresTheSource)
{
    Image mask;
    mask.create(32, 16, 8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            mask.setPixelColor(x, y, {uint8_t(x * 8), uint8_t(x * 8), uint8_t(x * 8)});
    auto dialog = open(mask);
    dialog->source1InvertButton->click();
    // Pixel (3, 5) holds x * 8 = 24, so inverted it is 231.
    EXPECT_EQ(dialog->source1.pixelGray(3, 5), 255 - 24);
    dialog->source1InvertButton->click();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(dialog->source1.pixelGray(x, y), mask.pixelGray(x, y));

    dialog->source2InvertButton->click(); // white becomes black: And gives black
    EXPECT_EQ(uniformGrey(dialog->result), 0);
    dialog->source2ResetButton->click();
    // After both resets source1 is white and 256 wide, and with the white second source the result
    // is 255.
    dialog->source1ResetButton->click();
    EXPECT_EQ(uniformGrey(dialog->result), 255);
    EXPECT_EQ(dialog->source1.width(), 256);
}

TEST_F(MaskImportGUITest, AFailedOrCancelledImportChangesNothing)
{
    auto dialog = open(grey(256, 256, 60));
    // An empty answer to the file question is a cancelled import, which reports nothing.
    dialogs.openAnswer.clear();
    dialog->source1ImportButton->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());

    std::ofstream("broken.png") << "not a picture";
    dialogs.openAnswer = "broken.png";
    dialog->source1ImportButton->click();
    EXPECT_EQ(dialogs.messages, QStringList{"information: Can't open file!"});
    EXPECT_EQ(uniformGrey(dialog->source1), 60);
    EXPECT_EQ(uniformGrey(dialog->result), 60);
}

TEST_F(MaskImportGUITest, CancelEscapeAndCloseLeaveTheDialogCancelled)
{
    using Leave = std::function<void(MaskImportGUI&)>;
    const std::vector<Leave> ways = {
        [](MaskImportGUI& dialog) { dialog.cancelButton->click(); },
        [](MaskImportGUI& dialog) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &escape);
        },
        [](MaskImportGUI& dialog) { dialog.close(); },
    };
    for (const Leave& leave : ways) {
        // A fresh dialog for each way out, with a source inverted first, so that each way leaves
        // after an edit.
        auto dialog = open(grey(256, 256, 60));
        dialog->show();
        dialog->source1InvertButton->click();
        leave(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(dialog->cancelled);
    }
}

TEST_F(MaskImportGUITest, SourcesThatCannotBeCombinedAreReportedAndKeepTheResult)
{
    auto empty = open(Image());
    // An empty source makes the combination fail as soon as the dialog opens; OK then reports that
    // there is no result and leaves the dialog cancelled.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("information: The masks can't be combined"));
    empty->okButton->click();
    EXPECT_EQ(dialogs.messages.last(), "information: There is no result mask to take.");
    EXPECT_TRUE(empty->cancelled);
    empty->source1ResetButton->click(); // a usable source makes a result again
    empty->okButton->click();
    EXPECT_FALSE(empty->cancelled);

    // 16384 x 16384 pixels are more than a picture may hold.
    dialogs.messages.clear();
    // A maximumSide by 1 source gives a result of maximumSide by 256, since the result is at least
    // 256 high.
    auto large = open(grey(Image::maximumSide, 1, 200));
    ASSERT_EQ(large->result.height(), 256);
    offerFile(grey(1, Image::maximumSide, 100), "tall.png");
    large->source2ImportButton->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("information: The masks can't be combined"));
    EXPECT_EQ(large->result.width(), Image::maximumSide);
    EXPECT_EQ(large->result.height(), 256);
}

} // namespace
