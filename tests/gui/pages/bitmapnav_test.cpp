/*
 * Exercises the picture navigator by sending mouse and wheel events to its display and overview
 * labels, then reading the picture pixels it reports through positionWithPenClicked and
 * positionWithRubberClicked. A 256 picture fits the display at one picture pixel per display
 * pixel, and each zoom step doubles the scale, two steps reaching the limit of four. So each
 * expected pixel is the view's top left plus the position divided by the zoom. The fixture copies
 * the cursor files into a temporary directory and shows the widget. The tool buttons are
 * exclusive, and they are enabled or disabled as the zoom limits are reached.
 */
#include "gui/pages/bitmapnav.h"
#include "support/temporarydirectory.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The colour the overview uses for the frame around the visible part.
const QColor frameColour(0, 255, 255);

// A picture whose pixel (x, y) has red x and green y, scaled down to 0..255.
QImage gradient(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / (side - 1), y * 255 / (side - 1), 0));
    return picture;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPointF position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The position is local to the widget; the global one is derived from it.
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget, QPointF position, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, position, button, button);
    // The release reports no button still held, as a real one would.
    sendMouse(widget, QEvent::MouseButtonRelease, position, button, Qt::NoButton);
}

void dragBy(QWidget* widget, QPoint from, QPoint to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The move changes no button but reports the left one held, which the hand tool needs in order
    // to scroll.
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void wheel(QWidget* widget, QPointF position, int delta)
{
    // Only the vertical angle delta is set: 120 is one notch, positive zooming in and negative
    // zooming out.
    QWheelEvent event(position, widget->mapToGlobal(position), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

class BitmapNavTest : public testing::Test
{
protected:
    BitmapNavTest()
    {
        // Members are built before this body, so the cursor files arrive after nav exists; the
        // bitmap cursors the tests get show they are read later, and the last test, which copies
        // nothing, gets the arrow.
        fs::copy(fs::path(QUORVANT_RUN_DIRECTORY) / "guifiles", "guifiles");
        nav.show();
    }

    // The picture pixel a pen click at the display position reports.
    QPoint penPixel(QPoint position)
    {
        // Checking the pen switches any other tool off.
        if (!nav.penButton->isChecked())
            nav.penButton->setChecked(true);
        QSignalSpy clicked(&nav, &BitmapNav::positionWithPenClicked);
        click(nav.display, position);
        // (-1, -1) means no signal or more than one, so such a click fails the comparison.
        return clicked.count() == 1 ? clicked[0][0].toPoint() : QPoint(-1, -1);
    }

    // Grabbing paints the widget, which hands the labels their pictures.
    QImage shownDisplay()
    {
        nav.grab();
        return nav.display->pixmap().toImage();
    }

    QImage shownOverview()
    {
        nav.grab();
        return nav.miniMap->pixmap().toImage();
    }

    void expectZoomButtons(bool zoom, bool unZoom)
    {
        EXPECT_EQ(nav.zoomButton->isEnabled(), zoom);
        EXPECT_EQ(nav.unZoomButton->isEnabled(), unZoom);
        // The hand tool is enabled exactly when unzooming is, that is, when there is a hidden part
        // to scroll to.
        EXPECT_EQ(nav.handButton->isEnabled(), unZoom);
    }

    TemporaryDirectory directory;
    BitmapNav nav{nullptr, "bitmapNavContainer"};
};

TEST_F(BitmapNavTest, PenClicksGiveThePicturePixelAtEveryZoomAndScroll)
{
    nav.setBitmap(gradient(1024));
    // A 1024 picture fits the 256 display at four picture pixels per display pixel: (10, 20) gives
    // (40, 80).
    EXPECT_EQ(penPixel({10, 20}), QPoint(40, 80));
    wheel(nav.display, {0, 0}, 120);
    wheel(nav.display, {0, 0}, 120);
    // Two notches reach one-to-one with the top left still at (0, 0); each drag by (-150, -50)
    // moves the view by (150, 50), so (10, 20) gives (310, 120).
    nav.handButton->setChecked(true);
    dragBy(nav.display, {250, 150}, {100, 100});
    dragBy(nav.display, {250, 150}, {100, 100});
    EXPECT_EQ(penPixel({10, 20}), QPoint(310, 120));

    QSignalSpy rubbed(&nav, &BitmapNav::positionWithRubberClicked);
    nav.rubberButton->setChecked(true);
    // The rubber reports right-button clicks with the same mapping.
    click(nav.display, {10, 20}, Qt::RightButton);
    ASSERT_EQ(rubbed.count(), 1);
    EXPECT_EQ(rubbed[0][0].toPoint(), QPoint(310, 120));
}

TEST_F(BitmapNavTest, ZoomingToTheLimitsDropsTheToolsThatCanGoNoFurther)
{
    nav.setBitmap(gradient(256));
    // At the fitted view only zooming in is possible.
    expectZoomButtons(true, false);
    nav.zoomButton->setChecked(true);
    EXPECT_EQ(nav.display->cursor().shape(), Qt::BitmapCursor);
    // The first zoom click reaches two and the tool stays checked.
    click(nav.display, {128, 128});
    expectZoomButtons(true, true);
    EXPECT_TRUE(nav.zoomButton->isChecked());
    // The second reaches four, which disables the button and drops the tool.
    click(nav.display, {128, 128});
    expectZoomButtons(false, true);
    EXPECT_FALSE(nav.zoomButton->isChecked());
    EXPECT_EQ(nav.display->cursor().shape(), Qt::ArrowCursor);
    // A wheel turn at the limit changes nothing: a pen click still maps at zoom 4.
    wheel(nav.display, {0, 0}, 120);
    const QPoint atFour = penPixel({8, 8});
    // At four the 64 pixel view centred on (128, 128) starts at 96, and 8 / 4 adds 2.
    EXPECT_EQ(atFour, QPoint(96 + 2, 96 + 2));

    nav.handButton->setChecked(true);
    EXPECT_FALSE(nav.penButton->isChecked());
    // One notch out still leaves room to scroll, so the hand stays; the next returns to the fitted
    // view and drops it.
    wheel(nav.display, {0, 0}, -120);
    EXPECT_TRUE(nav.handButton->isChecked());
    wheel(nav.display, {0, 0}, -120);
    expectZoomButtons(true, false);
    EXPECT_FALSE(nav.handButton->isChecked());
    EXPECT_EQ(nav.display->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(penPixel({8, 8}), QPoint(8, 8));

    nav.zoomButton->setChecked(true);
    click(nav.display, {0, 0});
    // Checking unzoom switches zoom off, and one unzoom click back at the fitted view disables and
    // unchecks it.
    nav.unZoomButton->setChecked(true);
    EXPECT_FALSE(nav.zoomButton->isChecked());
    click(nav.display, {0, 0});
    expectZoomButtons(true, false);
    EXPECT_FALSE(nav.unZoomButton->isChecked());
}

TEST_F(BitmapNavTest, ScrollingStopsAtThePictureEdges)
{
    nav.setBitmap(gradient(256));
    nav.zoomButton->setChecked(true);
    click(nav.display, {250, 250}); // would centre (250, 250); the view stops at the corner
    // At two the view is 128 wide; centring on 250 would start it at 186, so it is held at 128.
    EXPECT_EQ(penPixel({0, 0}), QPoint(128, 128));
    // Display pixel (255, 255) shows picture pixel (255, 255); the bounds allow for scaling.
    const QColor corner = shownDisplay().pixelColor(255, 255);
    EXPECT_GE(corner.red(), 253);
    EXPECT_GE(corner.green(), 253);

    nav.handButton->setChecked(true);
    dragBy(nav.display, {0, 0}, {300, 100}); // beyond the left edge
    // 300 display pixels are 150 picture pixels left and 100 are 50 up: x from 128 is held at 0
    // and y becomes 78.
    EXPECT_EQ(penPixel({0, 0}), QPoint(0, 78));
    // penPixel switched to the pen, so the hand is checked again.
    nav.handButton->setChecked(true);
    dragBy(nav.display, {0, 0}, {0, 200});
    // Another 100 up would take y to -22, which is held at 0.
    EXPECT_EQ(penPixel({0, 0}), QPoint(0, 0));
    const QColor origin = shownDisplay().pixelColor(0, 0);
    EXPECT_LE(origin.red(), 1);
    EXPECT_LE(origin.green(), 1);

    // Moves with a modifier or another button do not scroll.
    nav.handButton->setChecked(true);
    sendMouse(nav.display, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(nav.display, QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::LeftButton,
              Qt::ShiftModifier);
    sendMouse(nav.display, QEvent::MouseMove, {0, 0}, Qt::NoButton,
              Qt::LeftButton | Qt::RightButton);
    // Scrolling would have moved the view by 50 pixels each way; it stays at the origin.
    EXPECT_EQ(penPixel({0, 0}), QPoint(0, 0));
}

TEST_F(BitmapNavTest, TheOverviewCentresTheViewOnThePointedPixel)
{
    nav.setBitmap(gradient(256));
    wheel(nav.display, {0, 0}, 120);
    click(nav.miniMap, {13, 13}); // picture pixel 128
    // At two the 128 wide view is centred on 128, so it starts at 64.
    EXPECT_EQ(penPixel({0, 0}), QPoint(64, 64));
    click(nav.miniMap, {0, 0}, Qt::RightButton);
    // A right click on the overview leaves the view where it was.
    EXPECT_EQ(penPixel({0, 0}), QPoint(64, 64));
    // A move with the left button held centres on 256, which is held at 128; with the right button
    // it does nothing.
    sendMouse(nav.miniMap, QEvent::MouseMove, {26, 26}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(penPixel({0, 0}), QPoint(128, 128));
    sendMouse(nav.miniMap, QEvent::MouseMove, {0, 0}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(penPixel({0, 0}), QPoint(128, 128));
}

TEST_F(BitmapNavTest, TheOverviewFramesTheVisiblePart)
{
    struct FrameCase
    {
        int wheelTurns, side; // the frame's side from the overview's top left
    };
    nav.setBitmap(gradient(256));
    // At the fitted view the frame fills the 26 by 26 overview; two notches at (0, 0) show a 64
    // pixel corner, about 6.5 overview pixels, drawn as 6.
    for (const FrameCase& c : {FrameCase{0, 26}, FrameCase{2, 6}}) {
        SCOPED_TRACE(c.side);
        for (int turn = 0; turn < c.wheelTurns; ++turn)
            wheel(nav.display, {0, 0}, 120);
        const QImage overview = shownOverview();
        ASSERT_EQ(overview.size(), QSize(26, 26));
        const int last = c.side - 1;
        for (int i = 0; i < c.side; ++i) {
            EXPECT_EQ(overview.pixelColor(i, 0), frameColour);
            EXPECT_EQ(overview.pixelColor(i, last), frameColour);
            EXPECT_EQ(overview.pixelColor(0, i), frameColour);
            EXPECT_EQ(overview.pixelColor(last, i), frameColour);
        }
        // Inside the frame the picture shows through.
        EXPECT_NE(overview.pixelColor(last / 2, last / 2), frameColour);
        if (c.side < 26) {
            EXPECT_NE(overview.pixelColor(c.side, 0), frameColour);
        }
    }
}

TEST_F(BitmapNavTest, APictureNarrowerThanTheDisplayShowsBlackBesideIt)
{
    QImage wide(512, 128, QImage::Format_RGB32);
    wide.fill(Qt::white);
    nav.setBitmap(wide); // fitted to 256 x 64
    const QImage display = shownDisplay();
    EXPECT_EQ(display.pixelColor(10, 10), QColor(Qt::white));
    // Display row 100 lies below the 64 picture rows and is black.
    EXPECT_EQ(display.pixelColor(10, 100), QColor(Qt::black));
    // The overview keeps the proportions: 26 by 6.
    EXPECT_EQ(shownOverview().size(), QSize(26, 6));
    // Pen positions below the picture are reported as they are.
    EXPECT_EQ(penPixel({10, 100}), QPoint(20, 200));
}

TEST_F(BitmapNavTest, AnEmptyPictureClearsTheDisplayAndTheOverviewAtEveryZoom)
{
    for (int zoomSteps : {0, 1, 2}) {
        SCOPED_TRACE(zoomSteps);
        nav.setBitmap(gradient(512));
        for (int step = 0; step < zoomSteps; ++step)
            wheel(nav.display, {128, 128}, 120);
        // Something must show before clearing, or the black checks would prove nothing.
        ASSERT_NE(shownDisplay().pixelColor(200, 200), QColor(Qt::black));
        nav.setBitmap(QImage());
        const QImage display = shownDisplay();
        for (const QPoint point : {QPoint(0, 0), QPoint(10, 10), QPoint(200, 200)})
            EXPECT_EQ(display.pixelColor(point), QColor(Qt::black));
        EXPECT_TRUE(shownOverview().isNull());
        // Zooming and unzooming an empty display stays empty.
        wheel(nav.display, {128, 128}, -120);
        EXPECT_EQ(shownDisplay().pixelColor(200, 200), QColor(Qt::black));
        // Unzooms to the limit so the next round starts from the fitted view.
        while (nav.unZoomButton->isEnabled())
            wheel(nav.display, {128, 128}, -120);
    }
}

// A pointer to one of BitmapNav's buttons, so one list of cases works on nav, and the hot spot its
// cursor must have.
struct CursorCase
{
    QToolButton* BitmapNav::*button;
    QPoint hotSpot;
};

TEST_F(BitmapNavTest, EachToolShowsItsCursorAndSwitchesTheOthersOff)
{
    nav.setBitmap(gradient(256));
    wheel(nav.display, {0, 0}, 120); // enables the hand and unzoom buttons
    const std::vector<CursorCase> cases = {
        {&BitmapNav::handButton, {8, 8}},    {&BitmapNav::zoomButton, {6, 6}},
        {&BitmapNav::unZoomButton, {6, 6}},  {&BitmapNav::penButton, {1, 14}},
        {&BitmapNav::rubberButton, {3, 13}},
    };
    for (const CursorCase& c : cases) {
        QToolButton* button = nav.*c.button;
        SCOPED_TRACE(button->objectName().toStdString());
        button->setChecked(true);
        const QCursor cursor = nav.display->cursor();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
        EXPECT_EQ(cursor.bitmap().size(), QSize(32, 32));
        // Exactly the button just checked stays checked.
        for (const CursorCase& other : cases)
            EXPECT_EQ((nav.*other.button)->isChecked(), other.button == c.button);
    }
    // Unchecking the last tool leaves the arrow.
    nav.rubberButton->setChecked(false);
    EXPECT_EQ(nav.display->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(BitmapNavTest, DisablingAButtonDropsItsToolAndHidingKeepsIt)
{
    nav.setBitmap(gradient(256));
    wheel(nav.display, {0, 0}, 120);
    nav.handButton->setChecked(true);
    // Disabling a checked button unchecks it and restores the arrow.
    nav.setHandButtonEnable(false);
    EXPECT_FALSE(nav.handButton->isEnabled());
    EXPECT_FALSE(nav.handButton->isChecked());
    EXPECT_EQ(nav.display->cursor().shape(), Qt::ArrowCursor);

    QSignalSpy clicked(&nav, &BitmapNav::positionWithPenClicked);
    nav.penButton->setChecked(true);
    // A hidden pen stays active and still reports clicks; only disabling it stops them.
    nav.setPenButtonVisible(false);
    EXPECT_TRUE(nav.penButton->isHidden());
    click(nav.display, {4, 4});
    EXPECT_EQ(clicked.count(), 1);
    nav.setPenButtonEnable(false);
    click(nav.display, {4, 4});
    EXPECT_EQ(clicked.count(), 1);
    nav.setPenButtonVisible(true);
    nav.setPenButtonEnable(true);
    EXPECT_TRUE(nav.penButton->isVisibleTo(&nav));
    EXPECT_TRUE(nav.penButton->isEnabled());
}

TEST(BitmapNav, MissingCursorFilesGiveTheArrowAndTheFormItsDefaults)
{
    // Nothing is copied here, so the cursor files are missing.
    TemporaryDirectory directory;
    BitmapNav nav;
    EXPECT_EQ(nav.objectName(), "BitmapNavBase");
    EXPECT_EQ(nav.size(), QSize(308, 268));
    EXPECT_EQ(nav.handButton->toolTip(), "Move");
    // The zoom icon does not depend on those files.
    EXPECT_FALSE(nav.zoomButton->icon().isNull());
    nav.penButton->setChecked(true);
    EXPECT_EQ(nav.display->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
