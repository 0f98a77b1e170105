/*
 * Shows a picture scaled to the display's width and zoomed by 1, 2 or 4, cut to the display at the
 * scroll offset, beside an overview that fits the mini map and frames the visible part. Event
 * filters on both labels turn wheel turns, clicks and drags into zooming, scrolling or the pen and
 * rubber signals, all in source picture pixels. Changes only clear viewClean and ask for a
 * repaint, and paintEvent then rebuilds both pixmaps once. The tool buttons act as one group
 * through switchTool.
 */
#include "gui/pages/bitmapnav.h"

#include <QBitmap>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Paths of a cursor's picture and mask, and the hot spot, the picture pixel that marks the pointer
// position.
struct ToolCursor
{
    const char* picture;
    const char* mask;
    int hotX, hotY;
};

// By tool number - 1, from hand to rubber.
constexpr ToolCursor toolCursors[] = {
    {"./guifiles/handcursor.bmp", "./guifiles/handcursor_mask.bmp", 8, 8},
    {"./guifiles/zoomcursor.bmp", "./guifiles/zoomcursor_mask.bmp", 6, 6},
    {"./guifiles/unzoomcursor.bmp", "./guifiles/unzoomcursor_mask.bmp", 6, 6},
    {"./guifiles/pencursor.bmp", "./guifiles/pencursor_mask.bmp", 1, 14},
    {"./guifiles/rubbercursor.bmp", "./guifiles/rubbercursor_mask.bmp", 3, 13},
};

// A cursor whose files are missing or do not match is the default arrow.
QCursor loadCursor(const ToolCursor& files)
{
    // QCursor needs both bitmaps loaded and of the same size.
    const QBitmap picture(files.picture);
    const QBitmap mask(files.mask);
    if (picture.isNull() || mask.isNull() || picture.size() != mask.size())
        return QCursor(Qt::ArrowCursor);
    return QCursor(picture, mask, files.hotX, files.hotY);
}

// Exactly the left button and no modifier key, so a drag with Shift or a second button held is
// ignored.
bool onlyLeftButtonHeld(const QMouseEvent& event)
{
    return event.buttons() == Qt::LeftButton && event.modifiers() == Qt::NoModifier;
}

} // namespace

// toolButtons can read the button pointers here because the base constructor has already created
// the buttons.
BitmapNav::BitmapNav(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : BitmapNavBase(parent, name, flags), toolButtons{handButton, zoomButton, unZoomButton,
                                                      penButton, rubberButton}
{
    zoomButton->setEnabled(true);
    penButton->setEnabled(true);
    rubberButton->setEnabled(true);
    // At zoom 1 there is nothing to scroll or zoom out of.
    unZoomButton->setEnabled(false);
    handButton->setEnabled(false);
    display->installEventFilter(this);
    miniMap->installEventFilter(this);
}

void BitmapNav::setBitmap(QImage image)
{
    sourceImage = std::move(image);
    if (sourceImage.isNull()) {
        // A page without a usable map shows nothing rather than the map it showed before.
        zoomedImage = QImage();
        overviewImage = QImage();
        markChanged();
        return;
    }
    const int w = sourceImage.width();
    const int h = sourceImage.height();
    // Makes the picture exactly as wide as the display at zoom 1, with a 512-pixel-wide picture in
    // a 256-pixel display giving 0.5. The height uses the same factor.
    fitScale = float(display->width()) / float(w);
    rebuildZoomedImage();
    // Fits the longer side into the mini map: a 512 by 256 picture in a 26 by 26 map gives 26/512
    // and an overview of 26 by 13.
    overviewScale =
        h < w ? float(miniMap->width()) / float(w) : float(miniMap->height()) / float(h);
    overviewImage = sourceImage.scaled(int(float(w) * overviewScale), int(float(h) * overviewScale),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    markChanged();
}

void BitmapNav::rebuildZoomedImage()
{
    // With fitScale 0.5 and zoom 4, a 512-wide picture becomes 1024 wide.
    const float scale = fitScale * float(zoomFactor);
    zoomedImage = sourceImage.scaled(int(scale * float(sourceImage.width())),
                                     int(scale * float(sourceImage.height())),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void BitmapNav::markChanged()
{
    viewClean = false;
    update();
}

void BitmapNav::paintEvent(QPaintEvent*)
{
    // Repaints caused by anything else keep the labels' current pixmaps.
    if (viewClean)
        return;
    QImage shown(display->size(), QImage::Format_RGB32);
    // Black fills what the zoomed image doesn't cover, such as the space below a wide picture at
    // zoom 1.
    shown.fill(Qt::black);
    // The painter is a temporary, so it finishes before shown becomes a pixmap. Drawing at minus
    // the scroll offset puts the image pixel at the scroll position into the display's top-left
    // corner.
    QPainter(&shown).drawImage(-scrollX, -scrollY, zoomedImage);
    display->setPixmap(QPixmap::fromImage(shown));
    miniMap->setPixmap(QPixmap::fromImage(overviewWithFrame()));
    viewClean = true;
}

QImage BitmapNav::overviewWithFrame() const
{
    QImage framed = overviewImage;
    // k is zoomed pixels per source pixel. Example: fitScale 0.5, zoom 2, overviewScale 26/512 and
    // scrollX 256 give left 13 and a frame 13 pixels wide.
    const float k = float(zoomFactor) * fitScale;
    const int left = int(float(scrollX) * overviewScale / k);
    const int top = int(float(scrollY) * overviewScale / k);
    const int right = left + int(float(display->width()) * overviewScale / k) - 1;
    const int bottom = top + int(float(display->height()) * overviewScale / k) - 1;
    const auto mark = [&framed](int x, int y) {
        if (framed.valid(x, y))
            framed.setPixelColor(x, y, QColor(0, 255, 255));
    };
    for (int x = left; x <= right; ++x) {
        mark(x, top);
        mark(x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        mark(left, y);
        mark(right, y);
    }
    return framed;
}

void BitmapNav::toggleHandButton(bool on)
{
    switchTool(handTool, on);
}

void BitmapNav::toggleZoomButton(bool on)
{
    switchTool(zoomTool, on);
}

void BitmapNav::toggleUnZoomButton(bool on)
{
    switchTool(unZoomTool, on);
}

void BitmapNav::togglePenButton(bool on)
{
    switchTool(penTool, on);
}

void BitmapNav::toggleRubberButton(bool on)
{
    switchTool(rubberTool, on);
}

void BitmapNav::switchTool(int newTool, bool on)
{
    // Unchecking the active button leaves no tool.
    if (!on) {
        dropTool();
        return;
    }
    // Switching the other buttons off runs their slots, which drop their tools first.
    for (int other = handTool; other <= rubberTool; ++other)
        if (other != newTool)
            toolButtons[size_t(other - 1)]->setChecked(false);
    // Set only after the loop, because an unchecked button's slot calls dropTool, which would
    // reset this to noTool.
    tool = newTool;
    display->setCursor(loadCursor(toolCursors[newTool - 1]));
}

void BitmapNav::dropTool()
{
    tool = noTool;
    display->setCursor(Qt::ArrowCursor);
}

// Hiding a button does not uncheck it, so its tool stays active.
void BitmapNav::setHandButtonVisible(bool visible)
{
    handButton->setVisible(visible);
}

void BitmapNav::setZoomButtonVisible(bool visible)
{
    zoomButton->setVisible(visible);
}

void BitmapNav::setUnZoomButtonVisible(bool visible)
{
    unZoomButton->setVisible(visible);
}

void BitmapNav::setPenButtonVisible(bool visible)
{
    penButton->setVisible(visible);
}

void BitmapNav::setRubberButtonVisible(bool visible)
{
    rubberButton->setVisible(visible);
}

void BitmapNav::setHandButtonEnable(bool enable)
{
    setButtonEnable(handButton, enable);
}

void BitmapNav::setZoomButtonEnable(bool enable)
{
    setButtonEnable(zoomButton, enable);
}

void BitmapNav::setUnZoomButtonEnable(bool enable)
{
    setButtonEnable(unZoomButton, enable);
}

void BitmapNav::setPenButtonEnable(bool enable)
{
    setButtonEnable(penButton, enable);
}

void BitmapNav::setRubberButtonEnable(bool enable)
{
    setButtonEnable(rubberButton, enable);
}

void BitmapNav::setButtonEnable(QToolButton* button, bool enable)
{
    button->setEnabled(enable);
    // Unchecking emits toggled, so the tool's slot drops it; enabling the button again leaves it
    // unchecked.
    if (!enable)
        button->setChecked(false);
}

QPoint BitmapNav::picturePixel(QPointF displayPosition) const
{
    // Adds the scroll offset, divides by fitScale and rounds, then divides by the zoom in
    // integers. With fitScale 0.5, zoom 2, scroll 50 and position 100, 150 / 0.5 = 300 and 300 / 2
    // = 150.
    const int x = qRound((float(displayPosition.x()) + float(scrollX)) / fitScale) / zoomFactor;
    const int y = qRound((float(displayPosition.y()) + float(scrollY)) / fitScale) / zoomFactor;
    return {x, y};
}

void BitmapNav::zoom(QPoint centre, bool in)
{
    if (in) {
        // Callers zoom in only while the zoom button is enabled, and it is disabled at 4, so the
        // factor stays 1, 2 or 4.
        zoomFactor *= 2;
        unZoomButton->setEnabled(true);
        handButton->setEnabled(true);
        if (zoomFactor == 4) {
            if (tool == zoomTool) {
                zoomButton->setChecked(false);
                dropTool();
            }
            zoomButton->setEnabled(false);
        }
    } else {
        zoomButton->setEnabled(true);
        zoomFactor /= 2;
        if (zoomFactor == 1) {
            // Hand and unzoom have nothing to do at zoom 1, so whichever is active is switched
            // off.
            if (tool == unZoomTool || tool == handTool) {
                unZoomButton->setChecked(false);
                handButton->setChecked(false);
                dropTool();
            }
            unZoomButton->setEnabled(false);
            handButton->setEnabled(false);
        }
    }
    rebuildZoomedImage();
    // Centres the given source pixel, so fitScale 0.5, centre x 200 and zoom 2 give 100 * 2 - 128
    // = 72 for a 256-wide display.
    scrollX = int(fitScale * float(centre.x())) * zoomFactor - display->width() / 2;
    scrollY = int(fitScale * float(centre.y())) * zoomFactor - display->height() / 2;
    clampScroll();
}

void BitmapNav::clampScroll()
{
    // Keeps the shown part inside the zoomed image when that image is at least as large as the
    // display.
    scrollX = std::max(scrollX, 0);
    scrollY = std::max(scrollY, 0);
    scrollX = std::min(scrollX, zoomedImage.width() - display->width());
    scrollY = std::min(scrollY, zoomedImage.height() - display->height());
}

bool BitmapNav::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == display)
        return displayEvent(event);
    if (watched == miniMap)
        return overviewEvent(event);
    return BitmapNavBase::eventFilter(watched, event);
}

bool BitmapNav::displayEvent(QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint centre = picturePixel(wheel->position());
        // The wheel zooms around the pixel under the pointer whatever the tool, and the buttons'
        // enabled state sets the limits.
        if (wheel->angleDelta().y() > 0) {
            if (zoomButton->isEnabled())
                zoom(centre, true);
        } else if (unZoomButton->isEnabled()) {
            zoom(centre, false);
        }
        markChanged();
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF position = mouse->position();
    // The display has no mouse tracking, so moves arrive only while a button is held.
    if (event->type() == QEvent::MouseMove) {
        if (tool != handTool || !onlyLeftButtonHeld(*mouse))
            return false;
        // The picture follows the pointer, so moving it 10 pixels left raises scrollX by 10.
        scrollX += dragX - int(position.x());
        scrollY += dragY - int(position.y());
        dragX = int(position.x());
        dragY = int(position.y());
        clampScroll();
        markChanged();
        return true;
    }
    switch (tool) {
    case handTool:
        if (mouse->button() != Qt::LeftButton)
            return false;
        dragX = int(position.x());
        dragY = int(position.y());
        return true;
    case zoomTool:
    case unZoomTool:
        // Zoom, unzoom, pen and rubber act on a press of any mouse button.
        zoom(picturePixel(position), tool == zoomTool);
        markChanged();
        return true;
    case penTool:
        emit positionWithPenClicked(picturePixel(position));
        return true;
    case rubberTool:
        emit positionWithRubberClicked(picturePixel(position));
        return true;
    default:
        return false;
    }
}

bool BitmapNav::overviewEvent(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool leftPress =
        event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton;
    const bool leftDrag = event->type() == QEvent::MouseMove && onlyLeftButtonHeld(*mouse);
    if (!leftPress && !leftDrag)
        return false;
    // Turns a mini map pixel into a source pixel, then into a zoomed position centred in the
    // display. With overviewScale 26/512, x 13 gives source 256; with zoom 2 and fitScale 0.5,
    // scrollX becomes 256 - 128 = 128.
    const int pictureX = int(float(mouse->position().x()) / overviewScale);
    const int pictureY = int(float(mouse->position().y()) / overviewScale);
    scrollX = int(float(pictureX * zoomFactor) * fitScale) - display->width() / 2;
    scrollY = int(float(pictureY * zoomFactor) * fitScale) - display->height() / 2;
    clampScroll();
    markChanged();
    return true;
}
