// The map preview of the editor pages: shows a picture in a square display, zooms it up to four
// times, scrolls it, shows an overview with a frame around the visible part and offers the hand,
// zoom, unzoom, pen and rubber tools. Pen and rubber only report the clicked picture pixel.
// Owned by its parent widget; GUI thread only.
#pragma once

#include "gui/pages/bitmapnavbase.h"

#include <QImage>
#include <QPoint>

#include <array>

class BitmapNav : public BitmapNavBase
{
    Q_OBJECT

public:
    BitmapNav(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    // Zoom factor, scroll position and tool stay; an empty picture changes nothing.
    void setBitmap(QImage image);

public slots:
    void toggleHandButton(bool on) override;
    void togglePenButton(bool on) override;
    void toggleRubberButton(bool on) override;
    void toggleUnZoomButton(bool on) override;
    void toggleZoomButton(bool on) override;
    void setHandButtonVisible(bool visible);
    void setZoomButtonVisible(bool visible);
    void setUnZoomButtonVisible(bool visible);
    void setPenButtonVisible(bool visible);
    void setRubberButtonVisible(bool visible);
    // Disabling a button also switches its tool off.
    void setHandButtonEnable(bool enable);
    void setZoomButtonEnable(bool enable);
    void setUnZoomButtonEnable(bool enable);
    void setPenButtonEnable(bool enable);
    void setRubberButtonEnable(bool enable);

signals:
    // The picture pixel clicked, row 0 being the top row of the shown picture.
    void positionWithPenClicked(QPoint position);
    void positionWithRubberClicked(QPoint position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum Tool
    {
        noTool = 0,
        handTool = 1,
        zoomTool = 2,
        unZoomTool = 3,
        penTool = 4,
        rubberTool = 5
    };

    void switchTool(int newTool, bool on);
    void setButtonEnable(QToolButton* button, bool enable);
    void dropTool();
    bool displayEvent(QEvent* event);
    bool overviewEvent(QEvent* event);
    QPoint picturePixel(QPointF displayPosition) const;
    void zoom(QPoint centre, bool in);
    void rebuildZoomedImage();
    void clampScroll();
    void markChanged();
    QImage overviewWithFrame() const;

    QImage sourceImage;
    QImage zoomedImage;
    QImage overviewImage;
    bool viewClean = true;
    int scrollX = 0;
    int scrollY = 0;
    int dragX = 0;
    int dragY = 0;
    float overviewScale = 0.1f;
    int zoomFactor = 1;
    float fitScale = 1.0f;
    int tool = noTool;
    // The tool buttons in the order of their tool numbers, from hand to rubber.
    std::array<QToolButton*, 5> toolButtons;
};
