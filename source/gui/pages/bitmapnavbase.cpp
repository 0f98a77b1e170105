/*
 * Builds the navigator's widgets: a square display label, a column of five checkable tool buttons
 * and the mini map label. It then gives them their texts and connects each button's toggled signal
 * to a virtual slot that BitmapNav overrides. The slots in this class only log a warning.
 */
#include "gui/pages/bitmapnavbase.h"

#include "gui/formplacement.h"

#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QtDebug>

BitmapNavBase::BitmapNavBase(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name ? name : "BitmapNavBase");
    resize(308, 268);

    // Its width sets BitmapNav's fitScale, and its size is the part of the zoomed picture that is
    // shown.
    display = placeWidget<QLabel>(this, "display", 0, 0, 256, 256);
    display->setFrameShape(QFrame::NoFrame);
    display->setMargin(0);
    // No scaling and top-left alignment make each display pixel a pixel of the painted pixmap,
    // which picturePixel relies on.
    display->setScaledContents(false);
    display->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without tracking, move events come only while a button is held, which are the drags
    // BitmapNav acts on.
    display->setMouseTracking(false);

    handButton = addToolButton("handButton", "hand", 0);
    zoomButton = addToolButton("zoomButton", "zoom", 25);
    unZoomButton = addToolButton("unZoomButton", "unzoom", 50);
    penButton = addToolButton("penButton", "pen", 75);
    rubberButton = addToolButton("rubberButton", "rubber", 100);

    miniMap = placeWidget<QLabel>(this, "miniMap", 260, 230, 26, 26);
    miniMap->setCursor(Qt::ArrowCursor);
    miniMap->setScaledContents(false);
    miniMap->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Runs after all widgets exist, since it sets their texts.
    languageChange();

    // Connected to toggled rather than clicked, so the slot also runs when BitmapNav checks or
    // unchecks a button from code, which its tool switching relies on.
    connect(handButton, &QToolButton::toggled, this, &BitmapNavBase::toggleHandButton);
    connect(zoomButton, &QToolButton::toggled, this, &BitmapNavBase::toggleZoomButton);
    connect(unZoomButton, &QToolButton::toggled, this, &BitmapNavBase::toggleUnZoomButton);
    connect(penButton, &QToolButton::toggled, this, &BitmapNavBase::togglePenButton);
    connect(rubberButton, &QToolButton::toggled, this, &BitmapNavBase::toggleRubberButton);
}

QToolButton* BitmapNavBase::addToolButton(const char* name, const char* icon, int y)
{
    auto* button = placeWidget<QToolButton>(this, name, 260, y, 20, 20);
    // Checkable, so a button stays down while its tool is active.
    button->setCheckable(true);
    // The icon name picks a file from the program's resources.
    button->setIcon(QIcon(QString(":/guipictures/%1.png").arg(icon)));
    button->setIconSize(QSize(17, 17));
    return button;
}

void BitmapNavBase::languageChange()
{
    setWindowTitle(tr("BitmapNav"));
    handButton->setToolTip(tr("Move"));
    handButton->setWhatsThis(tr("Goes into scroll mode."));
    zoomButton->setToolTip(tr("Zoom"));
    zoomButton->setWhatsThis(tr("Zooms in with a click on the preview."));
    unZoomButton->setToolTip(tr("UnZoom"));
    unZoomButton->setWhatsThis(tr("Zooms out with a click on the preview."));
    penButton->setToolTip(tr("Pen"));
    penButton->setWhatsThis(tr("A pen to manually set positions by clicking on the preview."));
    rubberButton->setToolTip(tr("Rubber"));
    rubberButton->setWhatsThis(tr("A rubber to delete positions by clicking on the preview."));
    miniMap->setWhatsThis(tr("Shows the whole picture; the frame marks the part shown in the "
                             "preview. Click or drag in it to move the preview there."));
}

void BitmapNavBase::toggleHandButton(bool)
{
    qWarning("BitmapNavBase::toggleHandButton(bool): Not implemented yet!");
}

void BitmapNavBase::togglePenButton(bool)
{
    qWarning("BitmapNavBase::togglePenButton(bool): Not implemented yet!");
}

void BitmapNavBase::toggleRubberButton(bool)
{
    qWarning("BitmapNavBase::toggleRubberButton(bool): Not implemented yet!");
}

void BitmapNavBase::toggleUnZoomButton(bool)
{
    qWarning("BitmapNavBase::toggleUnZoomButton(bool): Not implemented yet!");
}

void BitmapNavBase::toggleZoomButton(bool)
{
    qWarning("BitmapNavBase::toggleZoomButton(bool): Not implemented yet!");
}
