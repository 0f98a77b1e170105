// The map preview's form: the square display, the five tool buttons and the overview. All
// widgets are owned through the toolkit's parent chain; the slots only warn until a subclass
// implements them.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

class BitmapNavBase : public QWidget
{
    Q_OBJECT

public:
    BitmapNavBase(QWidget* parent = nullptr, const char* name = nullptr,
                  Qt::WindowFlags flags = {});

    QLabel* display;
    QToolButton* handButton;
    QToolButton* zoomButton;
    QToolButton* unZoomButton;
    QToolButton* penButton;
    QToolButton* rubberButton;
    QLabel* miniMap;

public slots:
    virtual void toggleHandButton(bool on);
    virtual void togglePenButton(bool on);
    virtual void toggleRubberButton(bool on);
    virtual void toggleUnZoomButton(bool on);
    virtual void toggleZoomButton(bool on);

private:
    QToolButton* addToolButton(const char* name, const char* icon, int y);
    void languageChange();
};
